#include "core/geo/GeocodingRows.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The rows a run is handed carry each row's address texts as the row holds them, however the
// texts repeat from one row to the next, come and go, or hold a lone surrogate.
class TestGeocodingRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ofGivesEachRowsTexts() {
        const QString lone = u"K"_s + QChar(0xD800) + u"ln"_s;
        std::vector<AddressRecord> records{
            AddressRecord{u"1"_s, {}, {}, u"Hauptstraße 1"_s, u"01067"_s, u"Dresden"_s, u"DE"_s},
            AddressRecord{u"2"_s, {}, {}, u"Am Markt 2"_s, u"01067"_s, u"Dresden"_s, u"DE"_s},
            AddressRecord{u"3"_s, {}, {}, u"Am Markt 2"_s, {}, {}, u"DE"_s},
            AddressRecord{u"4"_s, {}, {}, {}, u"50667"_s, lone, {}},
            AddressRecord{u"5"_s, {}, {}, u"Ring 5"_s, u"50667"_s, u"Dresden"_s, u"DE"_s},
        };
        records[1].setRegion(u"Sachsen"_s);
        records[4].setRegion(u"Sachsen"_s);
        const QList<qint32> positions{3, 0, 1, 1, 2, 4, 0, 3};

        const QList<GeocodingRow> rows = GeocodingRows::of(records, positions);

        QCOMPARE(rows.size(), positions.size());
        for (qsizetype at = 0; at < rows.size(); ++at) {
            const AddressRecord &record = records[size_t(positions[at])];
            const GeocodingRow &row = rows[at];
            QCOMPARE(row.id, positions[at]);
            QCOMPARE(row.street, record.cell(AddressRecord::Street));
            QCOMPARE(row.zip, record.cell(AddressRecord::Zip));
            QCOMPARE(row.city, record.cell(AddressRecord::City));
            QCOMPARE(row.country, record.cell(AddressRecord::Country));
            QCOMPARE(row.region, record.region());
        }
        QCOMPARE(rows[0].city, lone);
    }
};

QTEST_GUILESS_MAIN(TestGeocodingRows)
#include "tst_geocodingrows.moc"
