/*
 * Checks how a geocoding outcome is judged from the coordinate cells an answer writes, how it is
 * described in a row tool tip with a flag for rows that need a look, and how a batch of outcomes
 * is summed into one count line. Each check is data-driven: the _data slot fills a table and the
 * matching slot fetches each row and compares. Outcomes are built through a local helper whose
 * defaults leave every optional field empty.
 */
#include "core/geo/GeocodingCounts.h"
#include "core/geo/GeocodingOutcome.h"
#include "core/store/StoredAnswer.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Kind = GeocodingOutcome::Kind;

// Registers the outcome type with the meta-type system, which QTest needs to hold it, and lists of
// it, in a data column and fetch it back.
Q_DECLARE_METATYPE(GeocodingOutcome)

namespace {

// Left out, the address and location type stay empty, partial is false and storedAt is a null
// time, so the outcome counts as live, not from the store.
GeocodingOutcome outcome(Kind kind, const QString &status, const QString &address = {},
                         const QString &locationType = {}, bool partial = false,
                         const QDateTime &storedAt = {}) {
    GeocodingOutcome out;
    out.kind = kind;
    out.status = status;
    out.formattedAddress = address;
    out.locationType = locationType;
    out.partialMatch = partial;
    out.storedAt = storedAt;
    return out;
}

} // namespace

class TestGeocodingOutcome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromCells_data();
    void fromCells();
    void toolTip_data();
    void toolTip();
    void countLine_data();
    void countLine();
};

// Numbers in both cells are Found and an empty cell gives NoCoordinates; the markers error and
// data count only when both cells hold them, giving NotFound and ZeroCoordinates, while a marker
// beside a number reads as Found.
void TestGeocodingOutcome::fromCells_data() {
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<GeocodingOutcome::Kind>("kind");

    QTest::newRow("coordinates") << u"48.1"_s << u"11.5"_s << Kind::Found;
    QTest::newRow("a place without coordinates") << QString() << QString() << Kind::NoCoordinates;
    QTest::newRow("one coordinate only") << u"48.1"_s << QString() << Kind::NoCoordinates;
    QTest::newRow("error marker") << u"error"_s << u"error"_s << Kind::NotFound;
    QTest::newRow("no-data marker") << u"data"_s << u"data"_s << Kind::ZeroCoordinates;
    QTest::newRow("a marker in one cell only") << u"error"_s << u"11.5"_s << Kind::Found;
}

// Kept and live answers are judged alike: by the cells they write.
void TestGeocodingOutcome::fromCells() {
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    // Only the coordinate cells vary between rows, so the other fields can be checked to pass
    // through unchanged.
    const StoredAnswer answer{
        u"OK"_s, latitude, longitude, u"A"_s, u"ROOFTOP"_s, true, QDateTime::currentDateTimeUtc()};
    const GeocodingOutcome judged = GeocodingOutcome::of(answer);
    QTEST(judged.kind, "kind");
    QCOMPARE(judged.formattedAddress, u"A"_s);
    QVERIFY(judged.partialMatch);
    // Though the answer carries a time, of() yields an outcome not from the store; the tests set
    // storedAt themselves when they want a kept one.
    QVERIFY(!judged.fromStore());
}

// The first tool tip line names the kind, qualified only for Found by a partial match or an
// APPROXIMATE location type; the other lines appear only for fields that are set. needsLook is
// true for a qualifier, not found and zero coordinates.
void TestGeocodingOutcome::toolTip_data() {
    QTest::addColumn<GeocodingOutcome>("outcome");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("needsLook");

    // 59 seconds are cut, not rounded, and the row given this time in UTC shows the same clock
    // time, so store times are shown in local time.
    const QDateTime kept(QDate(2024, 5, 1), QTime(14, 3, 59));
    QTest::newRow("found") << outcome(Kind::Found, u"OK"_s,
                                      u"Hauptstraße 5, 80331 München, Germany"_s, u"ROOFTOP"_s)
                           << u"Found\nStatus: OK\nAddress: Hauptstraße 5, 80331 München, Germany\n"
                              u"Location type: ROOFTOP"_s
                           << false;
    QTest::newRow("found, nothing more said") << outcome(Kind::Found, {}) << u"Found"_s << false;
    QTest::newRow("partial match")
        << outcome(Kind::Found, u"OK"_s, u"Town"_s, u"GEOMETRIC_CENTER"_s, true)
        << u"Found, matching only part of the address\nStatus: OK\nAddress: Town\n"
           u"Location type: GEOMETRIC_CENTER"_s
        << true;
    QTest::newRow("approximate")
        << outcome(Kind::Found, u"OK"_s, {}, u"APPROXIMATE"_s)
        << u"Found, approximate location\nStatus: OK\nLocation type: APPROXIMATE"_s << true;
    QTest::newRow("not found") << outcome(Kind::NotFound, u"ZERO_RESULTS"_s)
                               << u"Not found\nStatus: ZERO_RESULTS"_s << true;
    QTest::newRow("not found, approximate said") // no colour of its own: not found is worse
        << outcome(Kind::NotFound, u"INVALID_REQUEST"_s, {}, u"APPROXIMATE"_s, true)
        << u"Not found\nStatus: INVALID_REQUEST\nLocation type: APPROXIMATE"_s << true;
    QTest::newRow("zero coordinates, from the store")
        << outcome(Kind::ZeroCoordinates, u"OK"_s, u"Germany"_s, u"APPROXIMATE"_s, false,
                   kept.toUTC())
        << u"Without coordinates: the service answered a coordinate of 0\nStatus: OK\n"
           u"Address: Germany\nLocation type: APPROXIMATE\n"
           u"From the answer store, kept 2024-05-01 14:03"_s
        << true;
    QTest::newRow("found, from the store")
        << outcome(Kind::Found, u"OK"_s, {}, {}, false, kept)
        << u"Found\nStatus: OK\nFrom the answer store, kept 2024-05-01 14:03"_s << false;
    QTest::newRow("not asked") << GeocodingOutcome() << u"Not asked"_s << false;
}

void TestGeocodingOutcome::toolTip() {
    QFETCH(GeocodingOutcome, outcome);
    QTEST(outcome.toolTip(), "toolTip");
    QTEST(outcome.needsLook(), "needsLook");
}

void TestGeocodingOutcome::countLine_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<GeocodingOutcome>>("outcomes");
    QTest::addColumn<QString>("line");

    const GeocodingOutcome found = outcome(Kind::Found, u"OK"_s);
    const GeocodingOutcome partial = outcome(Kind::Found, u"OK"_s, {}, {}, true);
    const GeocodingOutcome approximate = outcome(Kind::Found, u"OK"_s, {}, u"APPROXIMATE"_s);
    const GeocodingOutcome notFound = outcome(Kind::NotFound, u"ZERO_RESULTS"_s);
    const GeocodingOutcome zero = outcome(Kind::ZeroCoordinates, u"OK"_s);
    GeocodingOutcome kept = found;
    kept.storedAt = QDateTime::currentDateTimeUtc();
    GeocodingOutcome keptNotFound = notFound;
    keptNotFound.storedAt = kept.storedAt;

    // Worked example: 107 found, 3 partial, 2 approximate, 3 not found, 1 zero, 1 kept not found
    // and 3 kept found make 120. Found is 107+3+2+3 = 115, the partial and approximate ones giving
    // 5 partial; not found is 3+1 = 4; from the store is 3+1 = 4, one still not found.
    QList<GeocodingOutcome> many;
    for (int i = 0; i < 107; ++i)
        many.append(found);
    for (int i = 0; i < 3; ++i)
        many.append(partial);
    for (int i = 0; i < 2; ++i)
        many.append(approximate);
    many.append({notFound, notFound, notFound, zero, keptNotFound, kept, kept, kept});
    QTest::newRow("the worked example")
        << 120 << many
        << u"120 rows: 115 found (5 partial), 4 not found, 1 without coordinates; 4 from the "
           u"answer store, 1 still not found (answer store)"_s;
    QTest::newRow("one row") << 1 << QList<GeocodingOutcome>{found} << u"1 row: 1 found"_s;
    QTest::newRow("nothing found") << 2 << QList<GeocodingOutcome>{notFound, zero}
                                   << u"2 rows: 0 found, 1 not found, 1 without coordinates"_s;
    // Three outcomes for five rows: the 3 not asked cover the default outcome and the two rows
    // that got none.
    QTest::newRow("ended early") << 5 << QList<GeocodingOutcome>{kept, found, GeocodingOutcome()}
                                 << u"5 rows: 2 found, 3 not asked; 1 from the answer store"_s;
    QTest::newRow("all from the store")
        << 2 << QList<GeocodingOutcome>{kept, keptNotFound}
        << u"2 rows: 1 found, 1 not found; 2 from the answer store, 1 still "
           u"not found (answer store)"_s;
    // Found is always written, even as 0; other zero counts and an empty store part are left out.
    QTest::newRow("no rows") << 0 << QList<GeocodingOutcome>{} << u"0 rows: 0 found"_s;
}

void TestGeocodingOutcome::countLine() {
    QFETCH(int, rows);
    QFETCH(QList<GeocodingOutcome>, outcomes);
    // rows is set apart from add(), since fewer outcomes than rows may be added.
    GeocodingCounts counts;
    counts.rows = rows;
    for (const GeocodingOutcome &outcome : outcomes)
        counts.add(outcome);
    QTEST(counts.line(), "line");
}

QTEST_GUILESS_MAIN(TestGeocodingOutcome)
#include "tst_geocodingoutcome.moc"
