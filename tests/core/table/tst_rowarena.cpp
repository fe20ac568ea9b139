// Rows built in slabs: they read back as written, copies and changed rows stand on their own,
// and a slab's memory goes back to the system with its last row, the unused tail at once.
#include "core/table/RowArena.h"
#include "core/table/RowSlab.h"

#include <QTest>

#include <array>
#include <cstring>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds `count` rows whose name is "row <n>" and whose city is "Köln".
std::vector<AddressRecord> buildRows(RowArena &arena, int count) {
    std::vector<AddressRecord> rows;
    for (int n = 0; n < count; ++n) {
        const QByteArray name = "row " + QByteArray::number(n);
        const QByteArray city = "K\xC3\xB6ln";
        char *text = arena.reserve(size_t(name.size() + city.size()));
        std::memcpy(text, name.constData(), size_t(name.size()));
        std::memcpy(text + name.size(), city.constData(), size_t(city.size()));
        AddressRecord::CellEnds ends{};
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            ends[size_t(c)] = quint32(c < AddressRecord::Name   ? 0
                                      : c < AddressRecord::City ? name.size()
                                                                : name.size() + city.size());
        rows.push_back(arena.commit(ends));
    }
    return rows;
}

} // namespace

class TestRowArena : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsReadBackAndOwnTheirCopies();
    void slabsGoWithTheirLastRow();
    void rowsWithExtrasReadBack();
};

void TestRowArena::rowsWithExtrasReadBack() {
    std::vector<AddressRecord> rows;
    RowArena arena;
    const QByteArray name = "Anna";
    const QByteArray extras = "BayernK-17";
    for (int n = 0; n < 3; ++n) {
        // Row 1 has only empty extras, which cost nothing; rows 0 and 2 a region and two cells.
        const bool empty = n == 1;
        char *text =
            arena.reserve(size_t(name.size()) + RowArena::extrasOffset(3) + size_t(extras.size()));
        std::memcpy(text, name.constData(), size_t(name.size()));
        AddressRecord::CellEnds ends{};
        ends.fill(quint32(name.size()));
        ends[0] = 0;
        if (!empty)
            std::memcpy(text + name.size() + RowArena::extrasOffset(3), extras.constData(),
                        size_t(extras.size()));
        const std::array<quint32, 3> extraEnds =
            empty ? std::array<quint32, 3>{} : std::array<quint32, 3>{6, 6, 10};
        rows.push_back(arena.commit(ends, extraEnds));
    }
    for (int n : {0, 2}) {
        QCOMPARE(rows[size_t(n)].cell(AddressRecord::Name), u"Anna"_s);
        QCOMPARE(rows[size_t(n)].region(), u"Bayern"_s);
        QCOMPARE(rows[size_t(n)].carriedCells(), (QStringList{QString(), u"K-17"_s}));
    }
    QCOMPARE(rows[1].carriedCount(), 0);
    QCOMPARE(rows[1], (AddressRecord{QString(), u"Anna"_s}));
    AddressRecord copy = rows[2];
    rows.clear();
    QCOMPARE(copy.carried(1), u"K-17"_s);
}

void TestRowArena::rowsReadBackAndOwnTheirCopies() {
    std::vector<AddressRecord> rows;
    AddressRecord copy;
    {
        RowArena arena;
        rows = buildRows(arena, 20000); // more than the first slab holds
    }
    QCOMPARE(rows[0].cell(AddressRecord::Name), u"row 0"_s);
    QCOMPARE(rows[19999].cell(AddressRecord::Name), u"row 19999"_s);
    QCOMPARE(rows[12345].cell(AddressRecord::City), u"Köln"_s);
    QVERIFY(rows[12345].cell(AddressRecord::Street).isEmpty());

    copy = rows[7];
    rows[7].setCell(AddressRecord::Latitude, u"51.5"_s);
    QCOMPARE(rows[7].cell(AddressRecord::Latitude), u"51.5"_s);
    QCOMPARE(rows[7].cell(AddressRecord::City), u"Köln"_s);
    QVERIFY(copy.cell(AddressRecord::Latitude).isEmpty());
    rows.clear();
    QCOMPARE(copy.cell(AddressRecord::Name), u"row 7"_s);
}

void TestRowArena::slabsGoWithTheirLastRow() {
    const size_t before = RowSlab::mappedBytes();
    std::vector<AddressRecord> rows;
    {
        RowArena arena(qint64(64) << 20); // expects far more than it gets
        rows = buildRows(arena, 100);
        QVERIFY(RowSlab::mappedBytes() - before >= size_t(64) << 20);
    }
    // The tail no row reached is returned when the arena is done.
    QVERIFY(RowSlab::mappedBytes() - before < size_t(64) << 10);

    for (size_t r = 1; r < rows.size(); ++r)
        rows[r].setCell(AddressRecord::Name, u"changed"_s); // now on their own
    QVERIFY(RowSlab::mappedBytes() > before);
    rows.erase(rows.begin() + 1, rows.end());
    QVERIFY(RowSlab::mappedBytes() > before); // the first row still holds its slab
    rows.clear();
    QCOMPARE(RowSlab::mappedBytes(), before);
}

QTEST_GUILESS_MAIN(TestRowArena)
#include "tst_rowarena.moc"
