/*
 * Tests the tab-separated address list reader. Table-driven cases go through `read` in one call
 * and through `readInPieces` in small pieces, and the results are compared as cell texts or as the
 * refusal's kind, line and found names. Further tests cover the limit on line length and lists
 * that span several reader blocks. Others cover reading from a file, refusing paths that
 * `RegularFile::nodeAt` does not report as a regular file, and `readDue` stopping at the size the
 * file had when it was opened. The last test maps answers to encodings.
 */
#include "core/files/AddressListReader.h"
#include "core/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// Takes every column through `cellText`, the number column included, so the row number the reader
// assigns is compared as well.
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
    // Columns left out default to empty, so a case lists only cells up to the last non-empty one.
    return {number, name, description, street, zip, city, country, latitude, longitude};
}

// The reader is told the total size before any bytes arrive. The last piece is shorter when the
// size does not divide evenly: 7 bytes in pieces of 3 arrive as 3, 3 and 1. `finish` returns the
// records or throws `ImportRefusal`.
std::vector<AddressRecord> readInPieces(QByteArrayView bytes, TextEncoding encoding,
                                        qsizetype pieceSize) {
    AddressListReader reader(encoding, bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        reader.feed(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)));
    return reader.finish();
}

// The refusal a read ends with; none when it reads the list.
template <typename Read> std::optional<ImportRefusal> refusalOf(Read read) {
    // The read's result is discarded, and any exception other than `ImportRefusal` passes through
    // to fail the test.
    try {
        read();
    } catch (const ImportRefusal &refusal) {
        return refusal;
    }
    return std::nullopt;
}

} // namespace

class TestAddressListReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsList_data();
    void readsList();
    void refusesList_data();
    void refusesList();
    void refusesLineBeyondTheLimit_data();
    void refusesLineBeyondTheLimit();
    void readsLargeListAcrossBlocks();
    void readsFile();
    void refusesWhatIsNoFile_data();
    void refusesWhatIsNoFile();
    void unopenableFileThrows();
    void readsTheSizeSeenAtOpen_data();
    void readsTheSizeSeenAtOpen();
    void encodingForAnswer();
};

// Each case gives the raw bytes, the encoding to read them in, and the rows expected, each as its
// number followed by the eight column cells.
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
    // Headings match regardless of letter case and position, and each field lands in its column
    // wherever it stands in the line.
    QTest::newRow("all columns in another order and letter case")
        << "LONGITUDE\tZip\tcountry\tNAME\tStreet\tlatitude\tCity\tdescription\n"
           "7.5\t01234\tDE\tA\tMain St 1\t51.5\tTown\tOffice\n"_ba
        << utf8
        << Rows{row(u"1"_s, u"A"_s, u"Office"_s, u"Main St 1"_s, u"01234"_s, u"Town"_s, u"DE"_s,
                    u"51.5"_s, u"7.5"_s)};
    // Both fields named `name` map to the name column; the later one, `C`, is what the row keeps.
    QTest::newRow("repeated name: rightmost wins") << "name\tcity\tname\nA\tB\tC\n"_ba << utf8
                                                   << Rows{row(u"1"_s, u"C"_s, {}, {}, {}, u"B"_s)};
    // The list's own `#` values are dropped; the reader numbers the rows itself, starting at 1.
    QTest::newRow("number column and unknown names ignored")
        << "#\tname\tphone\n7\tA\t555\n"_ba << utf8 << Rows{row(u"1"_s, u"A"_s)};
    QTest::newRow("header only") << "name\tcity\n"_ba << utf8 << Rows{};
    // `country` is a known name, so the header is accepted; the line `DE` fills none of the
    // row-making columns, which gives an empty list rather than a refusal.
    QTest::newRow("a column, but none that makes rows") << "country\nDE\n"_ba << utf8 << Rows{};

    // Common names of other programs and languages.
    QTest::newRow("German names, any letter case and blanks around them")
        << "Name\t Straße \tplz\tORT\tLand\tBreite\tLänge\tBeschreibung\n"
           "A\tHauptstr. 1\t01067\tDresden\tDE\t51.05\t13.74\tBüro\n"_ba
        << utf8
        << Rows{row(u"1"_s, u"A"_s, u"Büro"_s, u"Hauptstr. 1"_s, u"01067"_s, u"Dresden"_s, u"DE"_s,
                    u"51.05"_s, u"13.74"_s)};
    // Only header names lose their surrounding blanks; the leading blank of ` A` in a record is
    // kept.
    QTest::newRow("French names")
        << "nom\true\tcode postal\tville\tpays\n A\tR\t75001\tParis\tFR\n"_ba << utf8
        << Rows{row(u"1"_s, u" A"_s, {}, u"R"_s, u"75001"_s, u"Paris"_s, u"FR"_s)};
    // The expected row shows `address` going to the street column and `notes` to the description.
    QTest::newRow("English names")
        << "address\tpostal code\ttown\tlat\tlng\tnotes\nS\tZ\tC\t1\t2\tN\n"_ba << utf8
        << Rows{row(u"1"_s, {}, u"N"_s, u"S"_s, u"Z"_s, u"C"_s, {}, u"1"_s, u"2"_s)};
    // The header is decoded before names are matched, so the windows-1252 bytes match the German
    // street and longitude names.
    QTest::newRow("German names in windows-1252")
        << "Stra\xDF"
           "e\tL\xE4nge\nS\t7\n"_ba
        << win << Rows{row(u"1"_s, {}, {}, u"S"_s, {}, {}, {}, {}, u"7"_s)};
    QTest::newRow("own names with blanks around them count as common names")
        << " name\tcity \tzip\nA\tB\tC\n"_ba << utf8
        << Rows{row(u"1"_s, u"A"_s, {}, {}, u"C"_s, u"B"_s)};
    // `Ort` and `town` both mean city, so the later one, `B`, wins; `zip code` and `PLZ` both mean
    // zip, so `2` wins.
    QTest::newRow("among common names the rightmost wins")
        << "Ort\ttown\tzip code\tPLZ\nA\tB\t1\t2\n"_ba << utf8
        << Rows{row(u"1"_s, {}, {}, {}, u"2"_s, u"B"_s)};
    // The column's own name wins over a common name whether it stands to the right of it or, as in
    // the next case, to the left.
    QTest::newRow("own name right of a common one wins")
        << "Stadt\tcity\nA\tB\n"_ba << utf8 << Rows{row(u"1"_s, {}, {}, {}, {}, u"B"_s)};
    QTest::newRow("own name left of a common one wins")
        << "street\tStraße\tlon\tlongitude\tLänge\nA\tB\t1\t2\t3\n"_ba << utf8
        << Rows{row(u"1"_s, {}, {}, u"A"_s, {}, {}, {}, {}, u"2"_s)};
    // The exact `name` is chosen over ` name ` even though the blank-padded one stands further
    // right.
    QTest::newRow("exact name beats the same name with blanks")
        << "name\t name \nA\tB\n"_ba << utf8 << Rows{row(u"1"_s, u"A"_s)};
    // The header contains tabs, so `city,zip` is one unknown name and the comma in `A, B` is
    // ordinary text.
    QTest::newRow("commas beside a tab are plain text")
        << "name\tcity,zip\nA, B\tC\n"_ba << utf8 << Rows{row(u"1"_s, u"A, B"_s)};

    // The row test.
    QTest::newRow("country, coordinates and empty lines use no number")
        << "name\tcountry\tlatitude\tlongitude\n\tDE\n\t\t1\t2\n\n\t\t\t\nA\n"_ba << utf8
        << Rows{row(u"1"_s, u"A"_s)};
    // Any one of description, street, zip or city makes a row, and `0` counts as a non-empty cell.
    QTest::newRow("description, street, zip or city alone make a row")
        << "description\tstreet\tzip\tcity\nD\n\tS\n\t\t0\n\t\t\tC\n"_ba << utf8
        << Rows{row(u"1"_s, {}, u"D"_s), row(u"2"_s, {}, {}, u"S"_s),
                row(u"3"_s, {}, {}, {}, u"0"_s), row(u"4"_s, {}, {}, {}, {}, u"C"_s)};

    // Fields.
    QTest::newRow("fields beyond the header ignored")
        << "name\tcity\nA\tB\tC\tD\n"_ba << utf8 << Rows{row(u"1"_s, u"A"_s, {}, {}, {}, u"B"_s)};
    // A line shorter than the header leaves its trailing columns empty.
    QTest::newRow("missing fields empty") << "name\tstreet\tcity\tlatitude\nA\tS\n"_ba << utf8
                                          << Rows{row(u"1"_s, u"A"_s, {}, u"S"_s)};
    QTest::newRow("quotes and commas are plain text, nothing trimmed")
        << "name\tstreet\n\"Smith, J.\"\t 'Main' St \n"_ba << utf8
        << Rows{row(u"1"_s, u"\"Smith, J.\""_s, {}, u" 'Main' St "_s)};
    // Cells stay text, so a zip's leading zero is not lost to a number conversion.
    QTest::newRow("leading zero of a zip kept")
        << "zip\n01067\n"_ba << utf8 << Rows{row(u"1"_s, {}, {}, {}, u"01067"_s)};

    // Line ends.
    QTest::newRow("CR") << "name\rA\rB\r"_ba << utf8
                        << Rows{row(u"1"_s, u"A"_s), row(u"2"_s, u"B"_s)};
    // The last line is read even though no line end follows it.
    QTest::newRow("CR LF") << "name\r\nA\r\nB"_ba << utf8
                           << Rows{row(u"1"_s, u"A"_s), row(u"2"_s, u"B"_s)};
    // LF followed by CR ends two lines; the empty line between them makes no row and uses no
    // number, so the rows are numbered 1, 2 and 3.
    QTest::newRow("mixed, LF CR is two line ends")
        << "name\r\nA\n\rB\rC\r\n"_ba << utf8
        << Rows{row(u"1"_s, u"A"_s), row(u"2"_s, u"B"_s), row(u"3"_s, u"C"_s)};

    // Character sets: ASCII reads the same in all three, other bytes differently.
    const std::pair<const char *, TextEncoding> encodings[] = {
        {"UTF-8", utf8}, {"windows-1252", win}, {"macintosh", mac}};
    // ASCII bytes decode to the same text in all three encodings, so each encoding gives the
    // identical row.
    for (auto [name, encoding] : encodings) {
        QTest::addRow("ASCII in %s", name) << "name\tcity\nAb, 1~\tx\n"_ba << encoding
                                           << Rows{row(u"1"_s, u"Ab, 1~"_s, {}, {}, {}, u"x"_s)};
    }
    // The same bytes read in each encoding give the different texts listed as expected below.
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
    // A four-byte UTF-8 sequence becomes a single character outside the 16-bit range.
    QTest::newRow("four-byte character")
        << "name\n\xF0\x9F\x8F\xA0\n"_ba << utf8 << Rows{row(u"1"_s, u"\U0001F3E0"_s)};

    // Byte-order mark.
    const QByteArray bom = "\xEF\xBB\xBFname\tcity\nA\tB\n"_ba;
    // The byte-order mark is skipped only in UTF-8. In windows-1252 it decodes as text in front of
    // `name`, so that heading is unknown and only `city` is read.
    QTest::newRow("UTF-8 byte-order mark skipped")
        << bom << utf8 << Rows{row(u"1"_s, u"A"_s, {}, {}, {}, u"B"_s)};
    QTest::newRow("byte-order mark in windows-1252 spoils the first header field")
        << bom << win << Rows{row(u"1"_s, {}, {}, {}, {}, u"B"_s)};
    // Only a byte-order mark at the very start is skipped; U+FEFF later in the text stays in the
    // cell.
    QTest::newRow("U+FEFF after the start is text") << "name\n\xEF\xBB\xBF"
                                                       "A\n"_ba
                                                    << utf8 << Rows{row(u"1"_s, u"\uFEFFA"_s)};
}

// Each case is read in one call, then in pieces of 1, 2, 3 and 5 bytes. The pieces therefore split
// CR LF pairs and multi-byte characters at every possible offset.
void TestAddressListReader::readsList() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(Rows, expected);

    QCOMPARE(cellsOf(AddressListReader::read(bytes, encoding)), expected);
    // Pieces split lines, line ends and characters anywhere.
    for (qsizetype pieceSize : {1, 2, 3, 5})
        QCOMPARE(cellsOf(readInPieces(bytes, encoding, pieceSize)), expected);
}

// `line` counts from 1, with 0 where the refusal names no line; `names` are the header names
// reported for a list with no known column.
void TestAddressListReader::refusesList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<ImportRefusal::Kind>("kind");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QStringList>("names");

    using Kind = ImportRefusal::Kind;
    const auto utf8 = TextEncoding::Utf8;
    const auto win = TextEncoding::WindowsLatin1;

    // Text that is not UTF-8, wherever it stands; the lines before it are well-formed.
    QTest::newRow("windows-1252 bytes read as UTF-8")
        << "name\nM\xC3\xBCller\nM\xFCller\n"_ba << utf8 << Kind::InvalidUtf8 << qint64(3)
        << QStringList();
    QTest::newRow("in the header")
        << "na\xFFme\nA\n"_ba << utf8 << Kind::InvalidUtf8 << qint64(1) << QStringList();
    QTest::newRow("CR LF ends one line") << "name\r\nA\r\n\r\nB\xC3\r\nC\x80\r\n"_ba << utf8
                                         << Kind::InvalidUtf8 << qint64(4) << QStringList();
    QTest::newRow("CR alone and LF alone, cut short by the end")
        << "name\rA\nB\rC\xE2\x82"_ba << utf8 << Kind::InvalidUtf8 << qint64(4) << QStringList();
    // The bytes are checked even in a column that is not read, and on a line that makes no row.
    QTest::newRow("in a column that is not read")
        << "#\tname\n1\xC3\tA\n"_ba << utf8 << Kind::InvalidUtf8 << qint64(2) << QStringList();
    QTest::newRow("on a line that makes no row") << "name\tcountry\nA\n\tD\xC3\n"_ba << utf8
                                                 << Kind::InvalidUtf8 << qint64(3) << QStringList();
    // UTF-8 that encodes a surrogate is refused.
    QTest::newRow("surrogate") << "name\n\xED\xA0\x80\n"_ba << utf8 << Kind::InvalidUtf8
                               << qint64(2) << QStringList();

    // Not a tab-separated list.
    QTest::newRow("comma-separated") << "name,street,city\nA,B,C\n"_ba << utf8
                                     << Kind::CommaSeparated << qint64(1) << QStringList();
    QTest::newRow("semicolon-separated, commas in a name")
        << "Name;Stra\xDF"
           "e, Nr.;Ort\nA;B;C\n"_ba
        << win << Kind::SemicolonSeparated << qint64(1) << QStringList();
    // The reported names are trimmed of blanks, and the empty name between the two tabs is left
    // out.
    QTest::newRow("no column known")
        << "Vorname\t Telefon \t\tE-Mail\nA\tB\n"_ba << utf8 << Kind::NoKnownColumn << qint64(0)
        << QStringList{u"Vorname"_s, u"Telefon"_s, u"E-Mail"_s};
    // A header without any separator is a single name, taken whole with its inner blank.
    QTest::newRow("one unknown name, no separator")
        << "Kunden 2024\nA\n"_ba << utf8 << Kind::NoKnownColumn << qint64(0)
        << QStringList{u"Kunden 2024"_s};
    QTest::newRow("a byte-order mark in windows-1252 spoils the only name")
        << "\xEF\xBB\xBFname\nA\n"_ba << win << Kind::NoKnownColumn << qint64(0)
        << QStringList{u"ï»¿name"_s};
    QTest::newRow("empty first line")
        << "\nname\nA\n"_ba << utf8 << Kind::NoKnownColumn << qint64(0) << QStringList();
    QTest::newRow("empty file") << QByteArray() << utf8 << Kind::NoKnownColumn << qint64(0)
                                << QStringList();
    // A byte-order mark alone leaves nothing to read once it is skipped, which is refused like an
    // empty file.
    QTest::newRow("byte-order mark alone")
        << "\xEF\xBB\xBF"_ba << utf8 << Kind::NoKnownColumn << qint64(0) << QStringList();
}

// Nothing of a refused list is returned, however its bytes arrive.
void TestAddressListReader::refusesList() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(ImportRefusal::Kind, kind);
    QFETCH(qint64, line);
    QFETCH(QStringList, names);

    // Pieces are the whole list at once (at least one byte), single bytes, and three bytes.
    for (qsizetype pieceSize : {std::max(bytes.size(), qsizetype(1)), qsizetype(1), qsizetype(3)}) {
        const std::optional<ImportRefusal> refusal =
            refusalOf([&] { readInPieces(bytes, encoding, pieceSize); });
        QVERIFY(refusal);
        QCOMPARE(refusal->kind(), kind);
        QCOMPARE(refusal->line(), line);
        QCOMPARE(refusal->foundNames(), names);
        // In every case here, the name count equals the number of names listed.
        QCOMPARE(refusal->nameCount(), names.size());
    }
}

void TestAddressListReader::refusesLineBeyondTheLimit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("line");         // the refused line; 0 when the list loads
    QTest::addColumn<qsizetype>("nameBytes"); // of all rows' names, when it loads

    // A line of exactly `MaxLineBytes` bytes.
    const QByteArray atLimit(AddressListReader::MaxLineBytes, 'x');
    QTest::newRow("header at the limit") << "name\t"_ba + atLimit.sliced(5) + "\nA\n"
                                         << qint64(0) << qsizetype(1);
    QTest::newRow("header beyond it") << "name\t"_ba + atLimit.sliced(4) + "\nA\n"
                                      << qint64(1) << qsizetype(0);
    // The line end is not counted against the limit. The names read are `A`, the long line and
    // `B`: 1 + `MaxLineBytes` + 1 bytes.
    QTest::newRow("record at the limit, CR LF") << "name\r\nA\r\n"_ba + atLimit + "\r\nB\r\n"
                                                << qint64(0) << AddressListReader::MaxLineBytes + 2;
    QTest::newRow("record beyond it, CR LF") << "name\r\nA\r\n"_ba + atLimit + "x\r\nB\r\n"
                                             << qint64(3) << qsizetype(0);
    // An over-long last line is refused even when no line end follows it.
    QTest::newRow("last line beyond it, no line end")
        << "name\nA\n"_ba + atLimit + "x" << qint64(3) << qsizetype(0);
}

// A line longer than the limit is refused as soon as it is longer, so that input that never ends
// a line stops the reader; the longest line allowed reads whole.
void TestAddressListReader::refusesLineBeyondTheLimit() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, line);
    QFETCH(qsizetype, nameBytes);
    // Pieces of 4093 bytes make the long line span several feeds, so the refusal must come from
    // the running length rather than from one piece.
    for (qsizetype pieceSize : {bytes.size(), qsizetype(4093)}) {
        try {
            qsizetype read = 0;
            // Adds up the UTF-8 bytes of the names over all rows, to show that the longest line
            // allowed was kept whole.
            for (const AddressRecord &row : readInPieces(bytes, TextEncoding::Utf8, pieceSize))
                read += row.cellUtf8(AddressRecord::Name).size();
            QCOMPARE(line, qint64(0));
            QCOMPARE(read, nameBytes);
        } catch (const ImportRefusal &refusal) {
            QCOMPARE(refusal.kind(), ImportRefusal::Kind::LineTooLong);
            QCOMPARE(refusal.line(), line);
        }
    }
}

void TestAddressListReader::readsLargeListAcrossBlocks() {
    // Lines of varying length with two- and three-byte characters, so that the block ends fall
    // inside lines, characters and CR LF pairs.
    constexpr int RowCount = 40000;
    // CR LF ends every line, so block ends can also fall between CR and LF.
    QByteArray bytes = "name\tzip\tcity\r\n"_ba;
    for (int i = 0; i < RowCount; ++i) {
        // Row i is named `Näme i` with i % 37 `x`s after it, has zip `0` followed by i % 1000, and
        // has city `€`. Row 40, for example, reads `Näme 40xxx`, `040`, `€`.
        bytes += "N\xC3\xA4me " + QByteArray::number(i) + QByteArray(i % 37, 'x') + "\t0" +
                 QByteArray::number(i % 1000) + "\t\xE2\x82\xAC\r\n";
    }
    // Guarantees that the list spans more than four reader blocks.
    QVERIFY(bytes.size() > 4 * AddressListReader::BlockBytes);

    // Besides the whole list, the piece sizes are one byte less than a block, and 4093, so the
    // feed ends do not line up with the block ends.
    for (qsizetype pieceSize : {bytes.size(), AddressListReader::BlockBytes - 1, qsizetype(4093)}) {
        const std::vector<AddressRecord> rows = readInPieces(bytes, TextEncoding::Utf8, pieceSize);
        QCOMPARE(rows.size(), size_t(RowCount));
        for (int i : {0, 1, 9999, 23456, RowCount - 1}) {
            const AddressRecord &r = rows[size_t(i)];
            // The reader numbers rows from 1, so row i has the number i + 1.
            QCOMPARE(r.cell(AddressRecord::Number), QString::number(i + 1));
            QCOMPARE(r.cell(AddressRecord::Name),
                     u"Näme "_s + QString::number(i) + QString(i % 37, u'x'));
            QCOMPARE(r.cell(AddressRecord::Zip), u"0"_s + QString::number(i % 1000));
            QCOMPARE(r.cell(AddressRecord::City), u"€"_s);
        }
    }
}

void TestAddressListReader::readsFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"list.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The byte `\xF6` is windows-1252, so the file only reads as `Köln` in that encoding; the
    // columns also stand in the reverse of their own order.
    file.write("city\tname\nK\xF6ln\tA\n");
    file.close();

    QCOMPARE(cellsOf(AddressListReader::readFile(path, TextEncoding::WindowsLatin1)),
             Rows{row(u"1"_s, u"A"_s, {}, {}, {}, u"Köln"_s)});
}

void TestAddressListReader::refusesWhatIsNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<RegularFile::Node>("node");
    QTest::newRow("a folder") << u"folder"_s << RegularFile::Node::Folder;
    QTest::newRow("a pipe nobody writes") << u"fifo"_s << RegularFile::Node::Pipe;
    // A symlink is followed, and the node reported is that of its target.
    QTest::newRow("a symlink to it") << u"link-to-fifo"_s << RegularFile::Node::Pipe;
    // `/dev/zero` never ends, so reading it as a list would never finish.
    QTest::newRow("a device that never ends") << u"link-to-zero"_s << RegularFile::Node::Device;
    QTest::newRow("a symlink to a file") << u"link-to-list"_s << RegularFile::Node::File;
}

// Only a regular file is read; a pipe with no writer is refused at once instead of waiting.
void TestAddressListReader::refusesWhatIsNoFile() {
    QFETCH(QString, name);
    QFETCH(RegularFile::Node, node);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    // The pipe has no writer, so opening it for reading would wait; this case shows that it is
    // refused first.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"fifo"_s)).constData(), 0600), 0);
    QFile list(dir.filePath(u"list.txt"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("name\nA\n");
    list.close();
    QVERIFY(QFile::link(dir.filePath(u"fifo"_s), dir.filePath(u"link-to-fifo"_s)));
    QVERIFY(QFile::link(u"/dev/zero"_s, dir.filePath(u"link-to-zero"_s)));
    QVERIFY(QFile::link(list.fileName(), dir.filePath(u"link-to-list"_s)));
    const QString path = dir.filePath(name);

    // `nodeAt` reports the kind of whatever the path resolves to.
    QCOMPARE(RegularFile::nodeAt(path), node);
    if (node == RegularFile::Node::File) {
        // For a regular file `requireFile` returns without throwing, and the file then reads
        // normally.
        AddressListReader::requireFile(path);
        QCOMPARE(cellsOf(AddressListReader::readFile(path, TextEncoding::Utf8)),
                 Rows{row(u"1"_s, u"A"_s)});
        return;
    }
    // `requireFile` and `readFile` refuse in the same way, with `NotAFile` and the node kind that
    // was found.
    for (const auto &refusal :
         {refusalOf([&] { AddressListReader::requireFile(path); }),
          refusalOf([&] { AddressListReader::readFile(path, TextEncoding::Utf8); })}) {
        QVERIFY(refusal);
        QCOMPARE(refusal->kind(), ImportRefusal::Kind::NotAFile);
        QCOMPARE(refusal->node(), node);
    }
}

void TestAddressListReader::readsTheSizeSeenAtOpen_data() {
    QTest::addColumn<qint64>("sizeAfterOpen");
    // The file holds 10 bytes at open; `sizeAfterOpen` is what it is resized to before the reads.
    QTest::addColumn<QByteArray>("read"); // empty: refused

    QTest::newRow("unchanged") << qint64(10) << QByteArray("0123456789");
    QTest::newRow("grown: the rest left unread") << qint64(4000) << QByteArray("0123456789");
    QTest::newRow("cut short: refused") << qint64(6) << QByteArray();
}

// A writer appending could keep the reader going for ever, and a file cut short is no list: the
// reads end at the size the file had when it was opened.
void TestAddressListReader::readsTheSizeSeenAtOpen() {
    QFETCH(qint64, sizeAfterOpen);
    QFETCH(QByteArray, read);
    QTemporaryDir dir;
    QFile writer(dir.filePath(u"list.txt"_s));
    QVERIFY(writer.open(QIODevice::WriteOnly));
    QCOMPARE(writer.write("0123456789"), 10);
    QVERIFY(writer.flush());
    QFile reader(writer.fileName());
    // Unbuffered, so each read goes to the file itself rather than to a block Qt read ahead before
    // the resize.
    QVERIFY(reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // The size is taken after opening and before the resize, as the reader would see it at open.
    const qint64 sizeAtOpen = reader.size();
    // Growing fills the file with zero bytes; shrinking cuts it to the first bytes.
    QVERIFY(writer.resize(sizeAfterOpen));

    QByteArray got;
    // A 4-byte buffer splits the 10 bytes into reads of 4, 4 and 2.
    char block[4];
    try {
        // Each call gets only the bytes still due, so reading stops at 10 even after the file grew
        // to 4000. A file cut to 6 makes `readDue` throw `ReadError` instead of ending early.
        for (qint64 part; (part = AddressListReader::readDue(reader, block, sizeof block,
                                                             sizeAtOpen - got.size())) > 0;)
            got.append(block, part);
    } catch (const AddressListReader::ReadError &error) {
        QVERIFY2(read.isEmpty(), error.what());
        QCOMPARE(QByteArray(error.what()), "The file changed while it was read.");
        return;
    }
    QCOMPARE(got, read);
}

void TestAddressListReader::unopenableFileThrows() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(u"missing.txt"_s);
    // `requireFile` accepts a missing path, since opening it is what reports the error.
    AddressListReader::requireFile(missing); // opening it tells what is wrong
    QVERIFY_THROWS_EXCEPTION(AddressListReader::ReadError,
                             AddressListReader::readFile(missing, TextEncoding::Utf8));
}

void TestAddressListReader::encodingForAnswer() {
    // The answers 1, 2 and 3 select UTF-8, windows-1252 and macintosh in that order; an answer
    // outside them selects none.
    QVERIFY(AddressListReader::encodingForAnswer(1) == TextEncoding::Utf8);
    QVERIFY(AddressListReader::encodingForAnswer(2) == TextEncoding::WindowsLatin1);
    QVERIFY(AddressListReader::encodingForAnswer(3) == TextEncoding::MacRoman);
    QVERIFY(!AddressListReader::encodingForAnswer(-1));
}

QTEST_GUILESS_MAIN(TestAddressListReader)
#include "tst_addresslistreader.moc"
