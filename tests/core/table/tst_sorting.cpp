// The column sorter without a GUI: the number reading, the text keys, the date conversions and
// the order of rows, checked against a plain recursive quicksort that compares cell texts.
#include "core/table/ColumnSorter.h"

#include <QList>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

using namespace Qt::Literals::StringLiterals;
using ColumnSorter::KeyKind;

namespace {

// The number column holds each row's original index, so rows with equal keys stay distinguishable.
// City takes text keys and Latitude numeric keys.
constexpr int IdColumn = AddressRecord::Number;
constexpr int TextColumn = AddressRecord::City;
constexpr int NumberColumn = AddressRecord::Latitude;

// The sort as first written: swaps whole rows, reads the cell at every comparison and sorts both
// sides of a partition by calls.
struct RecursiveSort {
    // Sorted in place, so each test hands over a copy of its table.
    std::vector<AddressRecord> &rows;
    int column;
    KeyKind kind;
    // First index of each range partitioned, in call order.
    QList<int> steps;

    // Text keys compare case-insensitively. Number keys go through numberFromText, so texts it
    // cannot read count as 0 and tie with each other and with "0".
    int compare(const AddressRecord &a, const AddressRecord &b) const {
        if (kind == KeyKind::Text)
            return a.cell(column).compare(b.cell(column), Qt::CaseInsensitive);
        const double x = ColumnSorter::numberFromText(a.cell(column));
        const double y = ColumnSorter::numberFromText(b.cell(column));
        return x < y ? -1 : (y < x ? 1 : 0);
    }

    // Sorts rows first..last in place, ascending when d is 1. With d = -1, i starts at last and j
    // at first and they walk toward each other, so smaller keys collect at the end and the range
    // comes out descending.
    void sort(int first, int last, int d) {
        steps.append(first);
        int i = d == 1 ? first : last;
        int j = d == 1 ? last : first;
        const int i0 = i;
        const int j0 = j;
        // The pivot is copied because the swaps below move rows. Its position is the middle
        // rounded up: first 0 and last 3 give index 2.
        const AddressRecord pivot = rows[size_t((first + last + 1) / 2)];
        while (d * i <= d * j) {
            while (compare(rows[size_t(i)], pivot) < 0)
                i += d;
            while (compare(rows[size_t(j)], pivot) > 0)
                j -= d;
            // Rows equal to the pivot are swapped too, and both indices step past them, so runs of
            // equal keys split near the middle.
            if (d * i <= d * j) {
                std::swap(rows[size_t(i)], rows[size_t(j)]);
                i += d;
                j -= d;
            }
        }
        // Each side is sorted only if it holds at least two rows. min and max turn the
        // direction-relative bounds back into first ≤ last. Recursing on both sides lets the depth
        // grow by one for each row split off.
        if (d * i0 < d * j)
            sort(std::min(i0, j), std::max(i0, j), d);
        if (d * i < d * j0)
            sort(std::min(i, j0), std::max(i, j0), d);
    }
};

// FewKeys gives many ties, ManyKeys few, Sorted and Reversed presorted input, and AllEqual keys
// that all compare equal.
enum class Pattern { FewKeys, ManyKeys, Sorted, Reversed, AllEqual };

// Contains variants differing only in case, accented letters and an empty text, so that many pairs
// tie under case-insensitive comparison.
const QStringList TextPool = {u"Berlin"_s, u"berlin"_s, u"BERLIN"_s,  u"Bonn"_s,   u"Köln"_s,
                              u"KÖLN"_s,   u""_s,       u"Zürich"_s,  u"zürich"_s, u"Ägypten"_s,
                              u"ärger"_s,  u"Straße"_s, u"STRASSE"_s, u"a"_s,      u"A b"_s};
// Mixes texts numberFromText reads as 0 ("error", "-", "", "-0", "0") with " 3" and "3", which
// read as the same number.
const QStringList NumberPool = {u"error"_s, u"Error"_s, u"data"_s, u"-"_s,  u""_s,
                                u"-0.5"_s,  u"0.5"_s,   u"2"_s,    u"10"_s, u"1e3"_s,
                                u"-0"_s,    u"0"_s,     u" 3"_s,   u"3"_s,  u"51.1656910"_s};

// Builds one key. ManyKeys draws a base-36 text or a number from about -1e6 to 1e6 with three
// decimals. Sorted and Reversed use the row's rank: with 4 rows, row 1 reversed has rank 3, giving
// "k0000003" or "0.75", and the zero padding makes text order follow rank order.
QString cellFor(KeyKind kind, Pattern pattern, int row, int rows, QRandomGenerator &random) {
    switch (pattern) {
    case Pattern::FewKeys: {
        const QStringList &pool = kind == KeyKind::Text ? TextPool : NumberPool;
        return pool[random.bounded(int(pool.size()))];
    }
    case Pattern::ManyKeys:
        return kind == KeyKind::Text ? QString::number(random.bounded(1000000), 36)
                                     : QString::number(random.bounded(2e6) - 1e6, 'f', 3);
    case Pattern::Sorted:
    case Pattern::Reversed: {
        const int rank = pattern == Pattern::Sorted ? row : rows - row;
        return kind == KeyKind::Text ? u"k%1"_s.arg(rank, 7, 10, QChar(u'0'))
                                     : QString::number(rank * 0.25);
    }
    case Pattern::AllEqual:
        // Both texts of each pair compare equal: "same" and "SAME" ignoring case, and "data" and
        // "0" as 0.
        return kind == KeyKind::Text ? (row % 2 ? u"same"_s : u"SAME"_s)
                                     : (row % 2 ? u"data"_s : u"0"_s);
    }
    return {};
}

// The fixed seed makes each call repeat the same table. Only the id and key cells are filled.
std::vector<AddressRecord> makeTable(KeyKind kind, Pattern pattern, int rows, quint32 seed) {
    QRandomGenerator random(seed);
    const int column = kind == KeyKind::Text ? TextColumn : NumberColumn;
    std::vector<AddressRecord> table(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        table[size_t(r)].setCell(IdColumn, QString::number(r));
        table[size_t(r)].setCell(column, cellFor(kind, pattern, r, rows, random));
    }
    return table;
}

// Keys in the order the sorter must leave them: each key not after the next one.
int compareKeys(KeyKind kind, QStringView a, QStringView b) {
    if (kind == KeyKind::Text)
        return a.compare(b, Qt::CaseInsensitive);
    const double x = ColumnSorter::numberFromText(a);
    const double y = ColumnSorter::numberFromText(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Reduces a comparison result of any size to -1, 0 or 1, so that two comparisons can be matched.
int sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

class TestSorting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberFromText_data();
    void numberFromText();
    void textKeyOrdersLikeCaseInsensitiveComparison();
    void dates_data();
    void dates();
    void sameRowsAsRecursiveSort_data();
    void sameRowsAsRecursiveSort();
    void largeTablesComeOutOrdered_data();
    void largeTablesComeOutOrdered();
    void unluckyOrderKeepsStackShallow_data();
    void unluckyOrderKeepsStackShallow();
    void rejectsBadArguments();
};

// Only a leading decimal number after blanks is read, and it ends at the first character that
// cannot continue it. A comma is no decimal point, texts without a leading digit or point-digit
// read 0, and results beyond the double range become ±infinity or 0. 401 digits scaled by e-400
// must still give exactly 1.
void TestSorting::numberFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("record number") << u"10"_s << 10.0;
    QTest::newRow("coordinate") << u"51.1656910"_s << 51.1656910;
    QTest::newRow("negative") << u"-0.5"_s << -0.5;
    QTest::newRow("plus sign") << u"+4"_s << 4.0;
    QTest::newRow("no integer part") << u".5"_s << 0.5;
    QTest::newRow("no fraction") << u"5."_s << 5.0;
    QTest::newRow("exponent") << u"1.5E3"_s << 1500.0;
    QTest::newRow("exponent without digits") << u"7e+"_s << 7.0;
    QTest::newRow("leading blanks") << u" \t3"_s << 3.0;
    QTest::newRow("number then text") << u"51.5 N"_s << 51.5;
    QTest::newRow("comma ends the number") << u"1,5"_s << 1.0;
    QTest::newRow("minus zero") << u"-0"_s << 0.0;
    QTest::newRow("error") << u"error"_s << 0.0;
    QTest::newRow("Error") << u"Error"_s << 0.0;
    QTest::newRow("data") << u"data"_s << 0.0;
    QTest::newRow("dash") << u"-"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("blank") << u"  "_s << 0.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("exponent alone") << u"e5"_s << 0.0;
    QTest::newRow("nan") << u"nan"_s << 0.0;
    QTest::newRow("inf") << u"inf"_s << 0.0;
    QTest::newRow("hex") << u"0x1A"_s << 0.0;
    QTest::newRow("arabic-indic digits") << u"\u0663"_s << 0.0;
    QTest::newRow("overflow") << u"1e999"_s << inf;
    QTest::newRow("negative overflow") << u"-123456e99999999999999"_s << -inf;
    QTest::newRow("underflow") << u"0.001e-400"_s << 0.0;
    QTest::newRow("long digits") << (u"1"_s + QString(400, u'0') + u"e-400"_s) << 1.0;
}

void TestSorting::numberFromText() {
    QFETCH(QString, text);
    QFETCH(double, number);
    const double read = ColumnSorter::numberFromText(text);
    QCOMPARE(read, number);
    // QCOMPARE accepts -0.0 for 0.0, so the sign bit is checked separately: "-0" must read as
    // positive zero.
    QVERIFY(!std::signbit(read) || number < 0);
}

// textKey must yield keys whose plain comparison has the same sign as QString's case-insensitive
// comparison. Seed 7 fixes 200000 pairs of texts from 0 to 4 code units.
void TestSorting::textKeyOrdersLikeCaseInsensitiveComparison() {
    // Letters with special foldings, surrogate pairs (a Deseret capital and small letter), lone
    // surrogates and the highest code unit, in short texts so that many pairs share prefixes.
    const QList<char16_t> units = {u'a',   u'A',   u'z',   u'Z',   u'0',   u' ',   0x00,   0x7F,
                                   0xE4,   0xC4,   0xDF,   0x1E9E, 0x3A3,  0x3C3,  0x3C2,  0x130,
                                   0x131,  u'i',   0x212A, 0xFB00, 0xFF21, 0xFF41, 0xD801, 0xDC00,
                                   0xDC28, 0xD800, 0xDFFF, 0xFFFF, 0xFFFE, 0xE000};
    QRandomGenerator random(7);
    const auto randomText = [&] {
        QString text;
        const int length = random.bounded(5);
        for (int k = 0; k < length; ++k)
            text.append(QChar(units[random.bounded(int(units.size()))]));
        return text;
    };
    for (int round = 0; round < 200000; ++round) {
        const QString a = randomText();
        const QString b = randomText();
        const int expected = sign(QString::compare(a, b, Qt::CaseInsensitive));
        const int actual = sign(ColumnSorter::textKey(a).compare(ColumnSorter::textKey(b)));
        // On a mismatch, both texts are printed as the hex of their raw UTF-16 units, since many
        // of the units have no printable form.
        if (actual != expected)
            QFAIL(qPrintable(
                u"%1 vs %2: %3 instead of %4"_s
                    .arg(QString::fromLatin1(
                             QByteArray::fromRawData(reinterpret_cast<const char *>(a.utf16()),
                                                     a.size() * 2)
                                 .toHex()),
                         QString::fromLatin1(
                             QByteArray::fromRawData(reinterpret_cast<const char *>(b.utf16()),
                                                     b.size() * 2)
                                 .toHex()))
                    .arg(actual)
                    .arg(expected)));
    }
}

// convertDate reads day.month.year as numbers, as "2e1" = 20 shows, pads them into yearmonthday,
// gives missing fields 0 and ignores a fourth field. reconvertDate takes the first four characters
// as year, the next two as month and the last two as day. That is why "123450101" returns as
// "01.50.1234".
void TestSorting::dates_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QString>("reconverted");
    QTest::newRow("full") << u"24.12.2023"_s << u"20231224"_s << u"24.12.2023"_s;
    QTest::newRow("one-digit day and month") << u"1.2.2024"_s << u"20240201"_s << u"01.02.2024"_s;
    QTest::newRow("two-digit year") << u"31.1.99"_s << u"00990131"_s << u"31.01.0099"_s;
    QTest::newRow("no year") << u"5.7"_s << u"00000705"_s << u"05.07.0000"_s;
    QTest::newRow("day only") << u"9"_s << u"00000009"_s << u"09.00.0000"_s;
    QTest::newRow("not numbers") << u"x.y.z"_s << u"00000000"_s << u"00.00.0000"_s;
    QTest::newRow("extra field ignored") << u"1.2.2024.17"_s << u"20240201"_s << u"01.02.2024"_s;
    QTest::newRow("leading zeros") << u"007.008.02024"_s << u"20240807"_s << u"07.08.2024"_s;
    QTest::newRow("exponent in a field") << u"2e1.1.2024"_s << u"20240120"_s << u"20.01.2024"_s;
    QTest::newRow("five-digit year") << u"1.1.12345"_s << u"123450101"_s << u"01.50.1234"_s;
    QTest::newRow("negative year") << u"2.3.-44"_s << u"-00440302"_s << u"02.40.-004"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestSorting::dates() {
    QFETCH(QString, date);
    QFETCH(QString, converted);
    QFETCH(QString, reconverted);
    QCOMPARE(ColumnSorter::convertDate(date), converted);
    QCOMPARE(ColumnSorter::reconvertDate(converted), reconverted);
    // A text shorter than eight characters reconverts into the same slices: day "23", no month,
    // year "123".
    QCOMPARE(ColumnSorter::reconvertDate(u"123"_s), u"23..123"_s);
}

// Two key kinds, five patterns, six sizes including 1, 2 and 3 rows, and both directions.
void TestSorting::sameRowsAsRecursiveSort_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("direction");
    const QList<std::pair<const char *, Pattern>> patterns = {{"few keys", Pattern::FewKeys},
                                                              {"many keys", Pattern::ManyKeys},
                                                              {"sorted", Pattern::Sorted},
                                                              {"reversed", Pattern::Reversed},
                                                              {"all equal", Pattern::AllEqual}};
    for (const auto &[kindName, kind] :
         {std::pair{"text", KeyKind::Text}, std::pair{"number", KeyKind::Number}})
        for (const auto &[patternName, pattern] : patterns)
            for (int rows : {1, 2, 3, 7, 64, 1500})
                for (int direction : {ColumnSorter::Ascending, ColumnSorter::Descending})
                    QTest::addRow("%s %s %d %s", kindName, patternName, rows,
                                  direction == 1 ? "asc" : "desc")
                        << int(kind) << int(pattern) << rows << direction;
}

void TestSorting::sameRowsAsRecursiveSort() {
    QFETCH(int, kind);
    QFETCH(int, pattern);
    QFETCH(int, rows);
    QFETCH(int, direction);
    const KeyKind keyKind = KeyKind(kind);
    const int column = keyKind == KeyKind::Text ? TextColumn : NumberColumn;
    // The same seed for every case makes the comparison with the reference repeatable.
    const std::vector<AddressRecord> table = makeTable(keyKind, Pattern(pattern), rows, 42);

    // The whole table and an inner range of it.
    const QList<std::pair<int, int>> ranges = {{0, rows - 1}, {rows / 3, rows - 1 - rows / 4}};
    for (const auto &[first, last] : ranges) {
        std::vector<AddressRecord> expected = table;
        RecursiveSort reference{expected, column, keyKind, {}};
        reference.sort(first, last, direction);

        QList<int> steps;
        const std::vector<int> order =
            ColumnSorter::sortedOrder(table, first, last, direction, column, keyKind,
                                      [&](qint32 step) { steps.append(step); });
        QCOMPARE(order.size(), table.size());
        // Rows outside the range must map to themselves, and ties must come out in the reference's
        // order, because the distinct ids make equal keys unequal records.
        for (int p = 0; p < rows; ++p)
            QCOMPARE(table[size_t(order[size_t(p)])], expected[size_t(p)]);

        // Every range of the recursive sort is partitioned once, the whole range first.
        QCOMPARE(steps.value(0), first);
        // Sorting both lists compares only which ranges were partitioned, so the sorter may visit
        // them in any order.
        std::sort(steps.begin(), steps.end());
        std::sort(reference.steps.begin(), reference.steps.end());
        QCOMPARE(steps, reference.steps);
    }
}

void TestSorting::largeTablesComeOutOrdered_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("direction");
    const QList<std::pair<const char *, Pattern>> patterns = {{"few keys", Pattern::FewKeys},
                                                              {"many keys", Pattern::ManyKeys},
                                                              {"sorted", Pattern::Sorted},
                                                              {"reversed", Pattern::Reversed}};
    for (const auto &[kindName, kind] :
         {std::pair{"text", KeyKind::Text}, std::pair{"number", KeyKind::Number}})
        for (const auto &[patternName, pattern] : patterns)
            for (int direction : {ColumnSorter::Ascending, ColumnSorter::Descending})
                QTest::addRow("%s %s %s", kindName, patternName, direction == 1 ? "asc" : "desc")
                    << int(kind) << int(pattern) << direction;
}

void TestSorting::largeTablesComeOutOrdered() {
    QFETCH(int, kind);
    QFETCH(int, pattern);
    QFETCH(int, direction);
    constexpr int Rows = 100000;
    const KeyKind keyKind = KeyKind(kind);
    const int column = keyKind == KeyKind::Text ? TextColumn : NumberColumn;
    // A seed per kind and pattern; AllEqual is left out of these large cases.
    const std::vector<AddressRecord> table =
        makeTable(keyKind, Pattern(pattern), Rows, quint32(kind * 10 + pattern));

    const std::vector<int> order =
        ColumnSorter::sortedOrder(table, 0, Rows - 1, direction, column, keyKind);

    // The order must be a permutation: sorted, it equals 0..Rows-1.
    std::vector<int> sortedOrder = order;
    std::sort(sortedOrder.begin(), sortedOrder.end());
    std::vector<int> identity(static_cast<size_t>(Rows));
    std::iota(identity.begin(), identity.end(), 0);
    QVERIFY(sortedOrder == identity);
    for (int p = 0; p + 1 < Rows; ++p) {
        const int c = compareKeys(keyKind, table[size_t(order[size_t(p)])].cell(column),
                                  table[size_t(order[size_t(p) + 1])].cell(column));
        // A positive product means the pair runs against the requested direction; ties pass.
        if (c * direction > 0)
            QFAIL(qPrintable(u"rows %1 and %2 out of order"_s.arg(p).arg(p + 1)));
    }
}

void TestSorting::unluckyOrderKeepsStackShallow_data() {
    QTest::addColumn<int>("direction");
    QTest::newRow("ascending") << ColumnSorter::Ascending;
    QTest::newRow("descending") << ColumnSorter::Descending;
}

// Keys chosen so that every pivot is the largest key of its range: each partition step splits
// off one row, and a sort that called itself for both sides would nest once per row.
void TestSorting::unluckyOrderKeepsStackShallow() {
    QFETCH(int, direction);
    constexpr int Rows = 100000;
    // Limit in bytes on how far any later step's frame may lie below the first step's frame.
    constexpr std::uintptr_t MaxStackUse = 32 * 1024;
    // Replays the reference partition backwards. In each range, the middle position takes the
    // largest rank left, and the pivot then moves to the far end. With 4 rows ascending, the
    // values come out 0, 2, 3, 1.
    std::vector<int> itemAt(static_cast<size_t>(Rows));
    std::iota(itemAt.begin(), itemAt.end(), 0);
    std::vector<int> value(static_cast<size_t>(Rows));
    int first = 0;
    int last = Rows - 1;
    // Ranks run down to 1; the one row left keeps value 0, so each value 0..Rows-1 occurs once.
    for (int rank = Rows - 1; rank > 0; --rank) {
        const int middle = (first + last + 1) / 2;
        value[size_t(itemAt[size_t(middle)])] = rank;
        // The pivot ends at the far end of the range; the row there takes its place.
        if (direction == ColumnSorter::Ascending)
            std::swap(itemAt[size_t(middle)], itemAt[size_t(last--)]);
        else
            std::swap(itemAt[size_t(middle)], itemAt[size_t(first++)]);
    }
    std::vector<AddressRecord> table(static_cast<size_t>(Rows));
    for (int r = 0; r < Rows; ++r)
        table[size_t(r)].setCell(NumberColumn, QString::number(value[size_t(r)]));

    // How far below the first step's frame any later step's frame lies.
    int steps = 0;
    std::uintptr_t top = 0;
    std::uintptr_t deepest = 0;
    const std::vector<int> order = ColumnSorter::sortedOrder(
        table, 0, Rows - 1, direction, NumberColumn, KeyKind::Number, [&](qint32) {
            // The frame address is a GCC and Clang builtin. The first callback fixes top; min
            // keeps frames above it from wrapping the unsigned difference.
            const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
            top = steps++ == 0 ? frame : top;
            deepest = std::max(deepest, top - std::min(top, frame));
        });
    // Each partition splits off a single row, so Rows-1 steps are needed.
    QCOMPARE(steps, Rows - 1);
    QVERIFY2(deepest < MaxStackUse, qPrintable(QString::number(deepest)));
    // The values are 0..Rows-1 once each, so ascending position p must hold p and descending must
    // hold Rows-1-p.
    for (int p = 0; p < Rows; ++p)
        QCOMPARE(value[size_t(order[size_t(p)])], direction == 1 ? p : Rows - 1 - p);
}

void TestSorting::rejectsBadArguments() {
    const std::vector<AddressRecord> table(3);
    // In order, these reject first after last, last past the three rows, direction 0 and column 9,
    // which lies past the nine cells.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ColumnSorter::sortedOrder(table, 2, 1, 1, 0, KeyKind::Text));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ColumnSorter::sortedOrder(table, 0, 3, 1, 0, KeyKind::Text));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ColumnSorter::sortedOrder(table, 0, 2, 0, 0, KeyKind::Text));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ColumnSorter::sortedOrder(table, 0, 2, 1, 9, KeyKind::Number));
}

QTEST_APPLESS_MAIN(TestSorting)
#include "tst_sorting.moc"
