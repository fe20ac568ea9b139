/*
 * Tests the reader that turns tab-separated address lists into numbered records. Each record is
 * compared as a whole list of cell texts against rows built by `row()`. The reader is driven two
 * ways, and both must give the same rows: the one-shot `read()`, and a reader made with the total
 * size, fed pieces and then `finish()`ed. The cases cover header matching, which lines make a row,
 * line ends, the three text encodings and the byte-order mark. Other cases cover reading from a
 * file, `ReadError` for unreadable paths and the mapping from a numbered answer to an encoding.
 */
#include "files/AddressListReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// Cells are read through `cellText` for every column up to `AddressRecord::ColumnCount`. Expected
// rows from `row()` have nine cells, so a comparison passes only when the reader's column count
// and order match that helper.
Rows cellsOf(const std::vector<AddressRecord> &records) {
    Rows rows;
    for (const AddressRecord &record : records) {
        QStringList cells;
        for (int c = 0; c < AddressRecord::ColumnCount; ++c)
            cells.append(record.cellText(c));
        rows.append(cells);
    }
    return rows;
}

// A row as the reader should make it: number, then the cells of columns 1 to 8.
QStringList row(const QString &number, const QString &name, const QString &description = {},
                const QString &street = {}, const QString &zip = {}, const QString &city = {},
                const QString &country = {}, const QString &latitude = {},
                const QString &longitude = {}) {
    return {number, name, description, street, zip, city, country, latitude, longitude};
}

// The reader is told the full size up front, then fed consecutive slices, the last one shorter: 10
// bytes in pieces of 3 go in as 3, 3, 3 and 1.
std::vector<AddressRecord> readInPieces(QByteArrayView bytes, TextEncoding encoding,
                                        qsizetype pieceSize) {
    AddressListReader reader(encoding, bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        reader.feed(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)));
    return reader.finish();
}

} // namespace

class TestAddressListReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsList_data();
    void readsList();
    void readsLargeListAcrossBlocks();
    void readsFile();
    void unreadableFileThrows_data();
    void unreadableFileThrows();
    void encodingForAnswer();
};

// Each case gives the raw bytes, the encoding to decode them with, and the rows the reader must
// produce, numbered by the reader from 1.
void TestAddressListReader::readsList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<Rows>("expected");

    const auto utf8 = TextEncoding::Utf8;
    const auto win = TextEncoding::WindowsLatin1;
    const auto mac = TextEncoding::MacRoman;

    // Header variants.
    QTest::newRow("two columns, short last line")
        << "name\tcity\nAlice\tBerlin\nBob"_ba << utf8
        << Rows{row(u"1"_s, u"Alice"_s, {}, {}, {}, u"Berlin"_s), row(u"2"_s, u"Bob"_s)};
    // Header names match whatever their letter case or order, so every one of the eight columns is
    // found here.
    QTest::newRow("all columns in another order and letter case")
        << "LONGITUDE\tZip\tcountry\tNAME\tStreet\tlatitude\tCity\tdescription\n"
           "7.5\t01234\tDE\tA\tMain St 1\t51.5\tTown\tOffice\n"_ba
        << utf8
        << Rows{row(u"1"_s, u"A"_s, u"Office"_s, u"Main St 1"_s, u"01234"_s, u"Town"_s, u"DE"_s,
                    u"51.5"_s, u"7.5"_s)};
    // With `name` in fields 1 and 3, field 3 ("C") becomes the name, while city still comes from
    // field 2.
    QTest::newRow("repeated name: rightmost wins") << "name\tcity\tname\nA\tB\tC\n"_ba << utf8
                                                   << Rows{row(u"1"_s, u"C"_s, {}, {}, {}, u"B"_s)};
    // A `#` column in the file is not the number: the reader numbers the row 1, ignoring the 7.
    QTest::newRow("number column and unknown names ignored")
        << "#\tname\tphone\n7\tA\t555\n"_ba << utf8 << Rows{row(u"1"_s, u"A"_s)};
    // Without trimming, " name" and "city " match nothing. Only zip is recognised, and a zip alone
    // is enough to make row 1.
    QTest::newRow("header field compared whole")
        << " name\tcity \tzip\nA\tB\tC\n"_ba << utf8 << Rows{row(u"1"_s, {}, {}, {}, u"C"_s)};
    // With no known column there are no rows at all, even though a data line follows.
    QTest::newRow("no recognised name") << "a\tb\nA\tB\n"_ba << utf8 << Rows{};
    QTest::newRow("empty file") << QByteArray() << utf8 << Rows{};
    QTest::newRow("header only") << "name\tcity\n"_ba << utf8 << Rows{};

    // The row test.
    QTest::newRow("country, coordinates and empty lines use no number")
        << "name\tcountry\tlatitude\tlongitude\n\tDE\n\t\t1\t2\n\n\t\t\t\nA\n"_ba << utf8
        << Rows{row(u"1"_s, u"A"_s)};
    // In the case above, lines holding only country or coordinates, and empty lines, are dropped
    // without using up a number, so "A" is row 1. Here each of these four fields alone makes a row
    // and takes the next number.
    QTest::newRow("description, street, zip or city alone make a row")
        << "description\tstreet\tzip\tcity\nD\n\tS\n\t\t0\n\t\t\tC\n"_ba << utf8
        << Rows{row(u"1"_s, {}, u"D"_s), row(u"2"_s, {}, {}, u"S"_s),
                row(u"3"_s, {}, {}, {}, u"0"_s), row(u"4"_s, {}, {}, {}, {}, u"C"_s)};

    // Fields.
    QTest::newRow("fields beyond the header ignored")
        << "name\tcity\nA\tB\tC\tD\n"_ba << utf8 << Rows{row(u"1"_s, u"A"_s, {}, {}, {}, u"B"_s)};
    // Fields past the header's width are dropped, and fields a short line lacks read as empty.
    QTest::newRow("missing fields empty") << "name\tstreet\tcity\tlatitude\nA\tS\n"_ba << utf8
                                          << Rows{row(u"1"_s, u"A"_s, {}, u"S"_s)};
    // Quotes, commas and surrounding spaces stay in the cell exactly as written.
    QTest::newRow("quotes and commas are plain text, nothing trimmed")
        << "name\tstreet\n\"Smith, J.\"\t 'Main' St \n"_ba << utf8
        << Rows{row(u"1"_s, u"\"Smith, J.\""_s, {}, u" 'Main' St "_s)};
    // A zip is kept as text, so "01067" does not lose its leading zero.
    QTest::newRow("leading zero of a zip kept")
        << "zip\n01067\n"_ba << utf8 << Rows{row(u"1"_s, {}, {}, {}, u"01067"_s)};

    // Line ends.
    QTest::newRow("CR") << "name\rA\rB\r"_ba << utf8
                        << Rows{row(u"1"_s, u"A"_s), row(u"2"_s, u"B"_s)};
    // CR LF counts as one line end, and a last line without any line end is still read.
    QTest::newRow("CR LF") << "name\r\nA\r\nB"_ba << utf8
                           << Rows{row(u"1"_s, u"A"_s), row(u"2"_s, u"B"_s)};
    // "A\n\rB" is LF then CR, giving an empty line between A and B. Empty lines make no row, so B
    // is still row 2.
    QTest::newRow("mixed, LF CR is two line ends")
        << "name\r\nA\n\rB\rC\r\n"_ba << utf8
        << Rows{row(u"1"_s, u"A"_s), row(u"2"_s, u"B"_s), row(u"3"_s, u"C"_s)};

    // Character sets: ASCII reads the same in all three, other bytes differently.
    const std::pair<const char *, TextEncoding> encodings[] = {
        {"UTF-8", utf8}, {"windows-1252", win}, {"macintosh", mac}};
    // The same ASCII line must read identically in each encoding.
    for (auto [name, encoding] : encodings) {
        QTest::addRow("ASCII in %s", name) << "name\tcity\nAb, 1~\tx\n"_ba << encoding
                                           << Rows{row(u"1"_s, u"Ab, 1~"_s, {}, {}, {}, u"x"_s)};
    }
    // The two-byte ü and three-byte € in UTF-8 are what the single-byte encodings below misread,
    // one character per byte.
    const QByteArray utf8Umlaut = "name\nM\xC3\xBCller \xE2\x82\xAC\n"_ba;
    QTest::newRow("UTF-8 bytes as UTF-8") << utf8Umlaut << utf8 << Rows{row(u"1"_s, u"Müller €"_s)};
    QTest::newRow("UTF-8 bytes as windows-1252")
        << utf8Umlaut << win << Rows{row(u"1"_s, u"MÃ¼ller â‚¬"_s)};
    QTest::newRow("UTF-8 bytes as macintosh")
        << utf8Umlaut << mac << Rows{row(u"1"_s, u"M√ºller ‚Ç¨"_s)};
    const QByteArray latin = "name\nM\xFCller \x80\n"_ba;
    QTest::newRow("windows-1252 bytes as windows-1252")
        << latin << win << Rows{row(u"1"_s, u"Müller €"_s)};
    QTest::newRow("windows-1252 bytes as macintosh")
        << latin << mac << Rows{row(u"1"_s, u"M¸ller Ä"_s)};
    // Each byte that cannot start or continue a UTF-8 sequence becomes one U+FFFD.
    QTest::newRow("bytes invalid in UTF-8 become U+FFFD")
        << "name\nM\xFCller \x80\n"_ba << utf8 << Rows{row(u"1"_s, u"M\uFFFDller \uFFFD"_s)};
    // A sequence cut off by a line end or by the end of input is not completed from the next line.
    // Per the expected rows, a lone C3 gives one U+FFFD and E2 82 gives two.
    QTest::newRow("broken sequence before a line end")
        << "name\nA\xC3\nB\xE2\x82"_ba << utf8
        << Rows{row(u"1"_s, u"A\uFFFD"_s), row(u"2"_s, u"B\uFFFD\uFFFD"_s)};
    // A character outside the BMP becomes a surrogate pair in the QString; pieces of 1 to 3 bytes
    // split its four bytes.
    QTest::newRow("four-byte character")
        << "name\n\xF0\x9F\x8F\xA0\n"_ba << utf8 << Rows{row(u"1"_s, u"\U0001F3E0"_s)};

    // Byte-order mark.
    const QByteArray bom = "\xEF\xBB\xBFname\tcity\nA\tB\n"_ba;
    // Only when reading UTF-8 is a leading byte-order mark dropped before the header is matched.
    QTest::newRow("UTF-8 byte-order mark skipped")
        << bom << utf8 << Rows{row(u"1"_s, u"A"_s, {}, {}, {}, u"B"_s)};
    // Read as windows-1252, the mark's three bytes turn into three characters glued to "name".
    // That field then matches nothing, and only city is found.
    QTest::newRow("byte-order mark in windows-1252 spoils the first header field")
        << bom << win << Rows{row(u"1"_s, {}, {}, {}, {}, u"B"_s)};
    // The literal is split so that A is not read as part of the `\xBF` hex escape, which would
    // otherwise swallow it.
    QTest::newRow("U+FEFF after the start is text") << "name\n\xEF\xBB\xBF"
                                                       "A\n"_ba
                                                    << utf8 << Rows{row(u"1"_s, u"\uFEFFA"_s)};
}

// Every data row is checked in one shot and again in 1-, 2-, 3- and 5-byte pieces. The pieces cut
// lines, CR LF pairs and multi-byte characters at every position.
void TestAddressListReader::readsList() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(Rows, expected);

    QCOMPARE(cellsOf(AddressListReader::read(bytes, encoding)), expected);
    // Pieces split lines, line ends and characters anywhere.
    for (qsizetype pieceSize : {1, 2, 3, 5})
        QCOMPARE(cellsOf(readInPieces(bytes, encoding, pieceSize)), expected);
}

void TestAddressListReader::readsLargeListAcrossBlocks() {
    // Lines of varying length with two- and three-byte characters, so that the block ends fall
    // inside lines, characters and CR LF pairs.
    constexpr int RowCount = 40000;
    // The header ends with CR LF, like every row, so a pair can straddle a block or piece end.
    QByteArray bytes = "name\tzip\tcity\r\n"_ba;
    for (int i = 0; i < RowCount; ++i) {
        // Row i has the name "Näme i" followed by i % 37 x's, a zip of "0" plus i % 1000 with its
        // leading zero, and € as city. Row 40 is therefore "Näme 40xxx", "040", "€".
        bytes += "N\xC3\xA4me " + QByteArray::number(i) + QByteArray(i % 37, 'x') + "\t0" +
                 QByteArray::number(i % 1000) + "\t\xE2\x82\xAC\r\n";
    }
    // More than four blocks of input ensure several block ends fall inside rows.
    QVERIFY(bytes.size() > 4 * AddressListReader::BlockBytes);

    // The whole input at once, one byte less than a block, and 4093 bytes, so that piece ends
    // drift against block ends.
    for (qsizetype pieceSize : {bytes.size(), AddressListReader::BlockBytes - 1, qsizetype(4093)}) {
        const std::vector<AddressRecord> rows = readInPieces(bytes, TextEncoding::Utf8, pieceSize);
        QCOMPARE(rows.size(), size_t(RowCount));
        for (int i : {0, 1, 9999, 23456, RowCount - 1}) {
            const AddressRecord &r = rows[size_t(i)];
            // Numbers start at 1, so index i holds number i + 1.
            QCOMPARE(r.cell(AddressRecord::Number), QString::number(i + 1));
            QCOMPARE(r.cell(AddressRecord::Name),
                     u"Näme "_s + QString::number(i) + QString(i % 37, u'x'));
            QCOMPARE(r.cell(AddressRecord::Zip), u"0"_s + QString::number(i % 1000));
            QCOMPARE(r.cell(AddressRecord::City), u"€"_s);
        }
    }
}

// The file is decoded with the given encoding: F6 in windows-1252 is ö. Its columns are in reverse
// order, yet name and city still land in their own cells.
void TestAddressListReader::readsFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"list.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("city\tname\nK\xF6ln\tA\n");
    file.close();

    QCOMPARE(cellsOf(AddressListReader::readFile(path, TextEncoding::WindowsLatin1)),
             Rows{row(u"1"_s, u"A"_s, {}, {}, {}, u"Köln"_s)});
}

void TestAddressListReader::unreadableFileThrows_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << u"missing.txt"_s;
    QTest::newRow("a folder") << u"folder"_s;
}

// The subfolder is made in every run, so the "a folder" case names a real directory. A directory,
// like a missing file, must raise `ReadError` from `readFile`.
void TestAddressListReader::unreadableFileThrows() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QVERIFY_THROWS_EXCEPTION(AddressListReader::ReadError,
                             AddressListReader::readFile(dir.filePath(name), TextEncoding::Utf8));
}

// Answers 1 to 3 pick UTF-8, windows-1252 and Mac Roman in that order; -1 yields no encoding.
void TestAddressListReader::encodingForAnswer() {
    QVERIFY(AddressListReader::encodingForAnswer(1) == TextEncoding::Utf8);
    QVERIFY(AddressListReader::encodingForAnswer(2) == TextEncoding::WindowsLatin1);
    QVERIFY(AddressListReader::encodingForAnswer(3) == TextEncoding::MacRoman);
    QVERIFY(!AddressListReader::encodingForAnswer(-1));
}

QTEST_GUILESS_MAIN(TestAddressListReader)
#include "tst_addresslistreader.moc"
