/*
 * Checks RowOutcomes, which keeps geocoding outcomes for the rows of an AddressTableModel.
 * followsItsRowsCells records an outcome for one row, replaces the table's rows in a new order,
 * and expects find to locate that outcome by the row's new index only when every cell of that row
 * is unchanged. approximateRows records exact, partial and not-found outcomes, then checks the
 * per-row flags given for the map and the count returned by needingLook. Each call takes the table
 * together with a row index, so the table's current rows decide where an outcome is found.
 */
#include "core/geo/RowOutcomes.h"
#include "core/table/AddressTableModel.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestRowOutcomes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsItsRowsCells_data();
    void followsItsRowsCells();
    void approximateRows();
};

namespace {

// Builds a Found outcome. partialMatch set to true marks it as an approximate find.
GeocodingOutcome found(bool partial) {
    GeocodingOutcome outcome;
    outcome.kind = GeocodingOutcome::Kind::Found;
    outcome.partialMatch = partial;
    return outcome;
}

} // namespace

void TestRowOutcomes::followsItsRowsCells_data() {
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<bool>("kept");

    // The empty third cell matters for the last row below, where a value moves into it.
    const QStringList row{u"1"_s, u"Ann"_s, {}, u"Hauptstraße 1"_s, u"12345"_s, u"München"_s};
    QTest::newRow("the same cells") << row << true;
    QStringList edited = row;
    edited[5] = u"Muenchen"_s;
    QTest::newRow("a cell changed") << edited << false;
    // The same characters in one run, cut at another place between two cells.
    QStringList moved = row;
    // Joined without separators, "12345M" + "ünchen" reads the same as before, so the match must
    // keep cell boundaries.
    moved[4] = u"12345M"_s;
    moved[5] = u"ünchen"_s;
    QTest::newRow("a character moved to the next cell") << moved << false;
    // "Ann" moves from column 1 into the empty column 2, leaving the same non-empty values in the
    // same order, so empty cells must count too.
    QStringList emptied = row;
    emptied[1].clear();
    emptied[2] = u"Ann"_s;
    QTest::newRow("a cell moved to an empty one") << emptied << false;
}

void TestRowOutcomes::followsItsRowsCells() {
    QFETCH(QStringList, later);
    QFETCH(bool, kept);

    AddressTableModel table;
    const auto record = [](const QStringList &cells) {
        AddressRecord row;
        for (int column = 0; column < cells.size(); ++column)
            row.setCell(column, cells[column]);
        return row;
    };
    // A leading row puts the recorded row at index 1, so after the replacement below it sits at
    // index 0.
    table.replaceRows(
        {record({u"0"_s, u"other"_s}),
         record({u"1"_s, u"Ann"_s, {}, u"Hauptstraße 1"_s, u"12345"_s, u"München"_s})});
    RowOutcomes outcomes;
    outcomes.record(table, 1, found(true));
    // Sorted: the outcome goes with the row's cells, not with its place in the table.
    table.replaceRows({record(later), record({u"0"_s, u"other"_s})});
    QCOMPARE(outcomes.find(table, 0) != nullptr, kept);
    // Index 1 now holds the "0 other" row, which never got an outcome.
    QCOMPARE(outcomes.find(table, 1), nullptr);
}

// What the map shows in its second colour: approximate finds only, and nothing at all while no
// outcome needs a look.
void TestRowOutcomes::approximateRows() {
    AddressTableModel table;
    table.replaceRows({AddressRecord{u"1"_s, u"a"_s}, AddressRecord{u"2"_s, u"b"_s},
                       AddressRecord{u"3"_s, u"c"_s}});
    RowOutcomes outcomes;
    // With nothing recorded, the result still has one entry per table row, here 3, all false.
    QCOMPARE(outcomes.approximateRows(table), std::vector<bool>(3, false));
    outcomes.record(table, 0, found(false));
    // An exact find is not approximate, so it sets no flag.
    QCOMPARE(outcomes.approximateRows(table), std::vector<bool>(3, false));
    outcomes.record(table, 2, found(true));
    GeocodingOutcome notFound;
    notFound.kind = GeocodingOutcome::Kind::NotFound;
    outcomes.record(table, 1, notFound);
    QCOMPARE(outcomes.approximateRows(table), (std::vector<bool>{false, false, true}));
    // The partial find in row 2 and the not-found in row 1 both need a look, while the exact find
    // in row 0 does not, which makes 2.
    QCOMPARE(outcomes.needingLook(), 2);
}

QTEST_GUILESS_MAIN(TestRowOutcomes)
#include "tst_rowoutcomes.moc"
