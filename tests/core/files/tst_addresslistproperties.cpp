// Random address lists loaded, saved and sorted, against a small reference of the way the table
// worked when its cells were UTF-16 strings: Qt's decoder on the whole text, lines and fields
// split on the decoded text, Qt's encoder for the saved file, and a plain recursive quicksort that
// compares the cell texts. Lists that are not UTF-8 must be refused at their first broken line.
#include "core/files/AddressListReader.h"
#include "core/files/PlacemarkTableWriter.h"
#include "core/table/ColumnSorter.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using Rows = QList<QStringList>;

namespace {

// Number of random lists generated; with the fixed seed below, every run sees the same 300 lists.
constexpr int Lists = 300;
constexpr int MaxLines = 40;
constexpr int MaxFields = 7;
// A UTF-8 byte-order mark. The reference removes it by hand, and only for UTF-8.
constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF", 3);

// The own column names, indexed by column. Entry 0, `#`, can appear in generated headers, but
// `referenceRead` never maps it, because its matching starts at column 1.
const std::array<QStringView, AddressRecord::ColumnCount> Headings{
    u"#",    u"name",    u"description", u"street",   u"zip",
    u"city", u"country", u"latitude",    u"longitude"};

// The line (from 1, CR LF ending one) that Qt's decoder does not take as UTF-8; 0 for none.
qint64 firstBrokenLine(QByteArrayView bytes) {
    // Static, so the pattern is compiled once. CR LF is listed first so that the pair splits as
    // one line end, not as two with an empty line between.
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    // Latin-1 maps each byte to exactly one character, so the split is a split of the bytes and
    // `toLatin1` gives back each line's exact bytes.
    const QStringList lines = QString::fromLatin1(bytes).split(lineEnd);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        // A fresh stateless decoder per line judges each line alone. CR and LF are single-byte
        // ASCII, so splitting on them never cuts a well-formed character. For `na\xFFme\nA` the
        // first line fails and 1 is returned.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        [[maybe_unused]] const QString text = decoder.decode(lines[l].toLatin1());
        if (decoder.hasError())
            return l + 1;
    }
    // Empty input splits into one empty line, which decodes without error, so it also gives 0.
    return 0;
}

// The old reader: decode all, then split; none when the header names no column.
std::optional<Rows> referenceRead(const QByteArray &bytes, TextEncoding encoding) {
    // Indexed by `int(encoding)`, so the order matches `TextEncoding`'s values.
    const char *names[] = {"UTF-8", "windows-1252", "macintosh"};
    // With `ConvertInitialBom` the decoder keeps a leading mark as U+FEFF instead of dropping it.
    // In windows-1252 and macintosh the mark's bytes therefore stay in the first header name and
    // spoil it.
    QStringDecoder decoder(names[int(encoding)], QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
    QByteArrayView view(bytes);
    if (encoding == TextEncoding::Utf8 && view.startsWith(ByteOrderMark))
        view = view.sliced(3);
    const QString text = decoder.decode(view);
    QList<QStringView> lines;
    qsizetype start = 0;
    // `at` runs up to `text.size()` itself, so a last line without a line end is still closed. CR
    // and LF each end a line alone, so CR LF leaves an empty line between, which makes no row.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == u'\n' || text[at] == u'\r') {
            // At the end of the text, an empty piece is dropped, so a final line end adds no line.
            // Empty text leaves `lines` empty and the read returns none.
            if (at < text.size() || at > start)
                lines.append(QStringView(text).sliced(start, at - start));
            start = at + 1;
        }
    }
    if (lines.isEmpty())
        return std::nullopt;
    // `fieldOf[c]` holds the 1-based field of column c, 0 for none. Later headings overwrite
    // earlier ones, so for `name\tcity\tname` the name column reads field 3.
    std::array<qsizetype, AddressRecord::ColumnCount> fieldOf{};
    const QList<QStringView> header = lines[0].split(u'\t');
    for (qsizetype f = 0; f < header.size(); ++f)
        for (int c = 1; c < AddressRecord::ColumnCount; ++c)
            if (header[f].compare(Headings[size_t(c)], Qt::CaseInsensitive) == 0)
                fieldOf[size_t(c)] = f + 1;
    // Entry 0 is never set, so this asks whether any of columns 1 to 8 was found.
    if (std::all_of(fieldOf.begin(), fieldOf.end(), [](qsizetype f) { return f == 0; }))
        return std::nullopt;
    Rows rows;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QList<QStringView> fields = lines[l].split(u'\t');
        // The number is the count of rows kept so far plus one, so skipped lines use no number.
        QStringList cells{QString::number(rows.size() + 1)};
        for (int c = 1; c < AddressRecord::ColumnCount; ++c) {
            const qsizetype f = fieldOf[size_t(c)];
            // A line with fewer fields than the column's position gives an empty cell.
            cells.append(f == 0 || f > fields.size() ? QString() : fields[f - 1].toString());
        }
        // Cells 1 to 5 are name, description, street, zip and city; a line with only country or
        // coordinates makes no row.
        if (std::any_of(cells.begin() + 1, cells.begin() + 6,
                        [](const QString &cell) { return !cell.isEmpty(); }))
            rows.append(cells);
    }
    return rows;
}

// The old writer, with the blanks for TAB, CR and LF.
QByteArray referenceWrite(const Rows &rows) {
    // The header is always every own name in column order, and each line ends with LF only.
    QString text = u"#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n"_s;
    for (const QStringList &row : rows) {
        QStringList cells = row;
        // Replacing each tab, CR and LF with a blank keeps a cell from splitting a field or a line
        // in the saved text.
        for (QString &cell : cells)
            cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        text += cells.join(u'\t') + u'\n';
    }
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

// The old sort: rows swapped whole, the cell read at every comparison.
void referenceSort(Rows &rows, int first, int last, int d, int column, bool numeric) {
    // Returns -1, 0 or 1. Text is compared regardless of letter case; numbers go through
    // `ColumnSorter::numberFromText`, which is the only part shared with the sorter under test.
    const auto compare = [&](const QStringList &a, const QStringList &b) {
        if (!numeric)
            return a[column].compare(b[column], Qt::CaseInsensitive);
        const double x = ColumnSorter::numberFromText(a[column]);
        const double y = ColumnSorter::numberFromText(b[column]);
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    // With d = 1, i climbs from `first` and j falls from `last`. With d = -1 the roles reverse, so
    // smaller keys collect at the high indices and the order is descending: [1, 2] becomes [2, 1].
    int i = d == 1 ? first : last;
    int j = d == 1 ? last : first;
    const int i0 = i;
    const int j0 = j;
    // The pivot is a copy, so swaps do not change it. The middle is rounded up: with first 0 and
    // last 3, row 2.
    const QStringList pivot = rows[(first + last + 1) / 2];
    // Multiplying by d compares positions along the direction of travel.
    while (d * i <= d * j) {
        while (compare(rows[i], pivot) < 0)
            i += d;
        while (compare(rows[j], pivot) > 0)
            j -= d;
        if (d * i <= d * j) {
            rows.swapItemsAt(i, j);
            i += d;
            j -= d;
        }
    }
    // `min` and `max` restore first ≤ last for the recursive call whatever the direction.
    if (d * i0 < d * j)
        referenceSort(rows, std::min(i0, j), std::max(i0, j), d, column, numeric);
    if (d * i < d * j0)
        referenceSort(rows, std::min(i, j0), std::max(i, j0), d, column, numeric);
}

Rows cellsOf(const std::vector<AddressRecord> &records) {
    Rows rows;
    for (const AddressRecord &record : records) {
        QStringList cells;
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            cells.append(record.cell(c));
        rows.append(cells);
    }
    return rows;
}

// Pieces of fields: ASCII, the same letters in all three sets' bytes, UTF-8 of every length,
// numbers and markers with and without blanks in front; then broken UTF-8.
const QList<QByteArray> Pieces{
    "a"_ba, "Z"_ba, "Stra"_ba, "berg"_ba, " "_ba, "\"q\""_ba, ","_ba, "0"_ba, "51.5"_ba, "-0.5"_ba,
    "1e3"_ba, "error"_ba, "ERROR"_ba, "data"_ba, "-"_ba, "\xC3\xA4"_ba, "\xC3\x84"_ba,
    "\xC3\x9F"_ba, "\xE2\x82\xAC"_ba, "\xF0\x90\x90\x80"_ba, "\xF0\x90\x90\xA8"_ba,
    "\xC2\xA0"_ba
    "7"_ba,
    "\xE2\x80\x83"_ba
    "8"_ba,
    "\xEF\xBF\xBE"_ba, "k\xE2\x84\xAA"_ba,
    // Not UTF-8.
    "\xE4"_ba, "\xC4"_ba, "\x8A"_ba, "\xDF"_ba, "\x80"_ba, "\xFF"_ba, "\xC3"_ba, "\xED\xA0\x80"_ba};
// The count of pieces in `Pieces` before those marked as not UTF-8; well-formed lists draw only
// from these.
constexpr int WellFormedPieces = 25;

// `broken`: with pieces that are not UTF-8.
QByteArray randomList(QRandomGenerator &random, bool broken) {
    QList<QByteArray> header;
    for (int c = 0; c < AddressRecord::ColumnCount; ++c) {
        // Each heading is left out one time in four and upper-cased half the time.
        if (random.bounded(4) == 0)
            continue;
        QByteArray name = Headings[size_t(c)].toUtf8();
        if (random.bounded(2))
            name = name.toUpper();
        header.append(name);
    }
    // `phone` is always present as an unknown name, so a header may name no known column at all.
    header.append("phone"_ba);
    std::shuffle(header.begin(), header.end(), random);
    const QList<QByteArray> lineEnds{"\n"_ba, "\r\n"_ba, "\r"_ba};
    // One list in five starts with a byte-order mark, whatever the encoding.
    QByteArray bytes = (random.bounded(5) == 0 ? ByteOrderMark.toByteArray() : QByteArray()) +
                       header.join('\t') + lineEnds[random.bounded(3)];
    // Up to `MaxLines` - 1 lines follow the header. Each has 0 to `MaxFields` fields, and each
    // field has 0 to 4 pieces.
    const int lines = random.bounded(MaxLines);
    for (int l = 0; l < lines; ++l) {
        QList<QByteArray> fields(random.bounded(MaxFields + 1));
        for (QByteArray &field : fields) {
            for (int p = random.bounded(5); p > 0; --p)
                field += Pieces[random.bounded(broken ? int(Pieces.size()) : WellFormedPieces)];
        }
        bytes += fields.join('\t');
        // The last line ends with a line end only half the time.
        if (l + 1 < lines || random.bounded(2))
            bytes += lineEnds[random.bounded(3)];
    }
    return bytes;
}

} // namespace

class TestAddressListProperties : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadSaveAndSortAsBefore();
};

void TestAddressListProperties::loadSaveAndSortAsBefore() {
    // A fixed seed, so a failure can be reproduced from the list index and hex bytes kept in
    // `context`.
    QRandomGenerator random(20240612);
    for (int list = 0; list < Lists; ++list) {
        const auto encoding = TextEncoding(random.bounded(3));
        // Most UTF-8 lists are well-formed, so that the loaded ones are sorted and saved too.
        const bool broken = encoding != TextEncoding::Utf8 || random.bounded(3) == 0;
        const QByteArray bytes = randomList(random, broken);
        const QByteArray context = "list " + QByteArray::number(list) + ": " + bytes.toHex(' ');

        // Broken lines are counted only for UTF-8, and after the byte-order mark that the reader
        // skips.
        const qint64 brokenLine = encoding == TextEncoding::Utf8
                                      ? firstBrokenLine(QByteArrayView(bytes).sliced(
                                            bytes.startsWith(ByteOrderMark) ? 3 : 0))
                                      : 0;
        const std::optional<Rows> reference = referenceRead(bytes, encoding);
        std::optional<ImportRefusal> expectedRefusal;
        if (brokenLine == 1 || (reference && brokenLine > 0))
            expectedRefusal.emplace(ImportRefusal::Kind::InvalidUtf8, brokenLine);
        else if (!reference)
            expectedRefusal = ImportRefusal::noKnownColumn({}, 0);

        AddressListReader reader(encoding, bytes.size());
        // The piece size ranges from 1 to size + 1, so feed boundaries fall anywhere. An empty
        // list is decided by `finish` alone.
        const qsizetype piece = 1 + random.bounded(int(bytes.size()) + 1);
        std::vector<AddressRecord> records;
        try {
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                reader.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
            records = reader.finish();
        } catch (const ImportRefusal &refusal) {
            QVERIFY2(expectedRefusal, context.constData());
            QVERIFY2(refusal.kind() == expectedRefusal->kind(), context.constData());
            QVERIFY2(refusal.line() == expectedRefusal->line(), context.constData());
            continue;
        }
        QVERIFY2(!expectedRefusal, context.constData());
        // A copy, because the cells set below are mirrored into it.
        Rows expected = *reference;
        QVERIFY2(cellsOf(records) == expected, context.constData());

        // Cells set afterwards hold any UTF-16 text, lone surrogates and line ends included.
        for (size_t r = 0; r < records.size(); r += 3) {
            QString text;
            for (int k = random.bounded(6); k > 0; --k)
                text += QChar(
                    char16_t(random.bounded(2) ? random.bounded(0x80) : random.bounded(0x10000)));
            const int column = random.bounded(AddressRecord::ColumnCount);
            records[r].setCell(column, text);
            expected[qsizetype(r)][column] = text;
        }
        QVERIFY2(cellsOf(records) == expected, context.constData());
        // The saved bytes must equal what the old writer makes of the same cells.
        QVERIFY2(PlacemarkTableWriter::text(records) == referenceWrite(expected),
                 context.constData());

        if (records.size() < 2)
            continue;
        const int last = int(records.size()) - 1;
        // City is sorted as text and latitude as a number, each in a random direction.
        for (const int column : {int(AddressRecord::City), int(AddressRecord::Latitude)}) {
            const bool numeric = column == AddressRecord::Latitude;
            const int direction = random.bounded(2) ? 1 : -1;
            Rows sorted = expected;
            referenceSort(sorted, 0, last, direction, column, numeric);
            // Whole rows are compared with the ones the quicksort moved, so rows with equal keys
            // must come out in the same order as well.
            const std::vector<int> order = ColumnSorter::sortedOrder(
                records, 0, last, direction, column,
                numeric ? ColumnSorter::KeyKind::Number : ColumnSorter::KeyKind::Text);
            std::vector<AddressRecord> ours;
            for (int row : order)
                ours.push_back(records[size_t(row)]);
            QVERIFY2(cellsOf(ours) == sorted, context.constData());
        }
    }
}

QTEST_GUILESS_MAIN(TestAddressListProperties)
#include "tst_addresslistproperties.moc"
