#include "core/files/AddressListReader.h"

#include "core/files/ColumnNames.h"
#include "core/files/RegularFile.h"
#include "core/table/HugePages.h"
#include "core/table/Utf8Text.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <new>

namespace {

// A row needs one of name, description, street, zip or city; country and coordinates don't count.
constexpr int RowTestColumns = 5;

constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF", 3);

// Digits of the longest record number a row can get.
constexpr int MaxNumberDigits = 20;

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The high bit of each of the eight bytes of `word` (read little-endian) that may be below 14, so
// a TAB, LF or CR: none lets the scan pass over eight ordinary bytes at a time. The lowest one
// marked is below 14 for certain (the subtraction only borrows upwards from such a byte), so the
// scan may jump straight to it.
quint64 separatorCandidates(quint64 word) {
    constexpr quint64 Ones = 0x0101010101010101;
    constexpr quint64 HighBits = 0x8080808080808080;
    return (word - Ones * 14) & ~word & HighBits;
}

// The character set's decoder; a set this system cannot decode is a file that cannot be read.
FieldDecoder decoderFor(TextEncoding encoding) {
    try {
        return FieldDecoder(encoding);
    } catch (const std::runtime_error &error) {
        throw AddressListReader::ReadError(error.what());
    }
}

void refuseUnlessFile(RegularFile::Node node) {
    if (node != RegularFile::Node::File)
        throw ImportRefusal(node);
}

// Why a first line that names no column is refused: a list in another format, or none.
ImportRefusal headerRefusal(QByteArrayView line, bool tabbed, QStringList names,
                            qsizetype nameCount) {
    const qsizetype commas = tabbed ? 0 : line.count(',');
    const qsizetype semicolons = tabbed ? 0 : line.count(';');
    if (commas > 0 || semicolons > 0)
        return ImportRefusal(commas >= semicolons ? ImportRefusal::Kind::CommaSeparated
                                                  : ImportRefusal::Kind::SemicolonSeparated,
                             1);
    return ImportRefusal::noKnownColumn(std::move(names), nameCount);
}

} // namespace

// A line held within one block is below the limit; only a line carried across blocks is checked.
static_assert(AddressListReader::BlockBytes <= AddressListReader::MaxLineBytes);

AddressListReader::AddressListReader(TextEncoding encoding, qint64 expectedBytes)
    : m_encoding(encoding), m_decoder(decoderFor(encoding)), m_expectedBytes(expectedBytes) {}

void AddressListReader::feed(QByteArrayView bytes) {
    while (bytes.size() > BlockBytes) {
        feedBlock(bytes.first(BlockBytes));
        bytes = bytes.sliced(BlockBytes);
    }
    feedBlock(bytes);
}

void AddressListReader::feedBlock(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    if (!m_started && m_carry.isEmpty())
        reserveRows(bytes);
    qsizetype lastEnd = bytes.size() - 1;
    while (lastEnd >= 0 && !isLineEnd(bytes[lastEnd]))
        --lastEnd;
    if (lastEnd < 0) {
        carry(bytes);
        return;
    }
    qsizetype from = 0;
    if (!m_carry.isEmpty()) {
        while (!isLineEnd(bytes[from]))
            ++from;
        carry(bytes.first(from));
        m_carry.append(bytes[from++]);
        takeLines(m_carry.cbegin(), m_carry.cend());
        m_carry.resize(0);
    }
    takeLines(bytes.data() + from, bytes.data() + lastEnd + 1);
    m_carry.append(bytes.sliced(lastEnd + 1));
}

void AddressListReader::carry(QByteArrayView bytes) {
    if (m_carry.size() + bytes.size() > MaxLineBytes)
        throw ImportRefusal(ImportRefusal::Kind::LineTooLong, m_lineNumber + 1);
    m_carry.append(bytes);
}

std::vector<AddressRecord> AddressListReader::finish() {
    takeLines(m_carry.cbegin(), m_carry.cend());
    m_carry.clear();
    if (!m_headerTaken)
        throw ImportRefusal::noKnownColumn({}, 0);
    m_arena.reset(); // gives back what the rows left of its last slab
    return std::move(m_rows);
}

std::vector<AddressRecord> AddressListReader::read(QByteArrayView bytes, TextEncoding encoding) {
    AddressListReader reader(encoding, bytes.size());
    reader.feed(bytes);
    return reader.finish();
}

std::vector<AddressRecord> AddressListReader::readFile(const QString &path, TextEncoding encoding,
                                                       const StepProgress &progress) {
    RegularFile regularFile(path);
    refuseUnlessFile(regularFile.node());
    if (!regularFile.isOpen())
        throw ReadError(regularFile.errorString().toStdString());
    QFile &file = regularFile.file();
    // The list is what the file held when it was opened: a writer still appending would keep the
    // reader going for as long as it writes, and a file that is cut short meanwhile is no list.
    const qint64 size = file.size();
    AddressListReader reader(encoding, size);
    QByteArray block(BlockBytes, Qt::Uninitialized);
    for (qint64 done = 0;;) {
        reportStep(progress, done, size);
        const qint64 got = readDue(file, block.data(), block.size(), size - done);
        if (got == 0)
            break;
        reader.feed(QByteArrayView(block.constData(), got));
        done += got;
    }
    return reader.finish();
}

qint64 AddressListReader::readDue(QFile &file, char *data, qint64 max, qint64 left) {
    if (left <= 0)
        return 0;
    const qint64 got = file.read(data, qMin(max, left));
    if (got < 0)
        throw ReadError(file.errorString().toStdString());
    if (got == 0)
        throw ReadError(
            QCoreApplication::translate("AddressListReader", "The file changed while it was read.")
                .toStdString());
    return got;
}

void AddressListReader::requireFile(const QString &path) {
    refuseUnlessFile(RegularFile::nodeAt(path));
}

std::optional<TextEncoding> AddressListReader::encodingForAnswer(qint32 answer) {
    switch (answer) {
    case 1:
        return TextEncoding::Utf8;
    case 2:
        return TextEncoding::WindowsLatin1;
    case 3:
        return TextEncoding::MacRoman;
    default:
        return std::nullopt;
    }
}

void AddressListReader::reserveRows(QByteArrayView firstBytes) {
    // Rows in the whole file, judged by the lines in its first block. A generous guess costs
    // little: the row list's unused tail and the slab's unused pages are never touched.
    if (m_expectedBytes <= firstBytes.size())
        return;
    qsizetype lines = std::count(firstBytes.begin(), firstBytes.end(), '\n');
    if (lines == 0)
        lines = std::count(firstBytes.begin(), firstBytes.end(), '\r');
    if (lines == 0)
        return;
    const qint64 estimate = m_expectedBytes / firstBytes.size() * lines +
                            m_expectedBytes % firstBytes.size() * lines / firstBytes.size();
    const qint64 rows = estimate + estimate / 4 + 1;
    // The text of a row is at most its line and its number; a few non-ASCII bytes may grow.
    m_arena.emplace(m_expectedBytes + m_expectedBytes / 8 +
                    rows * qint64(RowArena::RowOverhead + MaxNumberDigits / 2));
    try {
        HugePages::reserve(m_rows, size_t(rows));
    } catch (const std::bad_alloc &) {
        // Lines are not rows: a huge file of empty lines may still be read, growing as it goes.
    }
}

void AddressListReader::takeLines(const char *begin, const char *end) {
    if (!m_started) {
        m_started = true;
        if (m_encoding == TextEncoding::Utf8 &&
            QByteArrayView(begin, end).startsWith(Utf8ByteOrderMark))
            begin += Utf8ByteOrderMark.size();
    }
    const char *line = begin;
    while (line != end) {
        const char *const lineEnd = takeLine(line, end);
        line = lineEnd == end ? end : lineEnd + 1;
    }
}

const char *AddressListReader::takeLine(const char *line, const char *end) {
    // One pass over the line notes its used fields, finds its end and whether it is all ASCII.
    // CR, LF and CR LF all end a line: CR LF is taken as two line ends with an empty line
    // between, and an empty line makes no row.
    const char *at = line;
    const char *fieldStart = line;
    qsizetype field = 1;
    quint64 highBits = 0;
    for (;;) {
        while (end - at >= 8) {
            const quint64 word = qFromLittleEndian<quint64>(at);
            const quint64 candidates = separatorCandidates(word);
            if (candidates == 0) {
                highBits |= word;
                at += 8;
                continue;
            }
            const int before = std::countr_zero(candidates) / 8; // ordinary bytes before it
            highBits |= word & ((quint64(1) << (8 * before)) - 1);
            at += before;
            break;
        }
        if (at == end)
            break;
        const char c = *at;
        highBits |= quint64(static_cast<unsigned char>(c));
        if (c == '\t') {
            if (field <= m_lastUsedField)
                m_fields[size_t(field)] = QByteArrayView(fieldStart, at);
            ++field;
            fieldStart = at + 1;
        } else if (isLineEnd(c)) {
            break;
        }
        ++at;
    }
    // The LF of a CR LF adds no line to the count.
    if (!(at == line && at != end && *at == '\n' && m_afterCarriageReturn))
        ++m_lineNumber;
    m_afterCarriageReturn = at != end && *at == '\r';

    const bool ascii = !Utf8Text::hasNonAscii(highBits);
    // Text that is not UTF-8 is refused rather than stored with replacement characters: it is
    // most likely in one of the other two sets, which the user can still choose.
    if (!ascii && m_encoding == TextEncoding::Utf8 &&
        FieldDecoder::firstInvalidUtf8(line, at) != at)
        throw ImportRefusal(ImportRefusal::Kind::InvalidUtf8, m_lineNumber);
    // Well-formed UTF-8 is stored as it is; only the single-byte sets need decoding.
    const bool decode = !ascii && m_encoding != TextEncoding::Utf8;

    if (!m_headerTaken) {
        takeHeader(line, at);
    } else {
        // Fields the line lacks are empty; those after the last used one are ignored.
        if (field <= m_lastUsedField)
            m_fields[size_t(field++)] = QByteArrayView(fieldStart, at);
        for (; field <= m_lastUsedField; ++field)
            m_fields[size_t(field)] = QByteArrayView();
        addRow(decode);
    }
    return at;
}

void AddressListReader::takeHeader(const char *line, const char *end) {
    m_headerTaken = true;
    // Among the names of each kind the rightmost counts; an own name beats any common one.
    std::array<qsizetype, NamedColumns> ownField{};
    std::array<qsizetype, NamedColumns> aliasField{};
    QStringList names; // for the refusal of a line that names no column
    qsizetype nameCount = 0;
    qsizetype field = 0;
    for (const char *begin = line;;) {
        const char *const fieldEnd = std::find(begin, end, '\t');
        const qsizetype bytes = fieldEnd - begin;
        QByteArray utf8(bytes * FieldDecoder::MaxExpansion + FieldDecoder::Slack,
                        Qt::Uninitialized);
        const char *const utf8End = m_decoder.decode(QByteArrayView(begin, bytes), utf8.data());
        const QString name = Utf8Text::toUtf16(QByteArrayView(utf8.constData(), utf8End));
        ++field;
        if (const int column = ColumnNames::ownColumn(name))
            ownField[size_t(column - 1)] = field;
        else if (const int aliased = ColumnNames::aliasColumn(name))
            aliasField[size_t(aliased - 1)] = field;
        if (const QString shown = name.trimmed(); !shown.isEmpty()) {
            if (nameCount++ < ImportRefusal::ShownNames)
                names.append(shown);
        }
        if (fieldEnd == end)
            break;
        begin = fieldEnd + 1;
    }
    for (size_t c = 0; c < NamedColumns; ++c)
        m_fieldOfColumn[c] = ownField[c] != 0 ? ownField[c] : aliasField[c];
    m_lastUsedField = *std::max_element(m_fieldOfColumn.begin(), m_fieldOfColumn.end());
    if (m_lastUsedField == 0)
        throw headerRefusal(QByteArrayView(line, end), field > 1, std::move(names), nameCount);
    m_fields.assign(size_t(m_lastUsedField + 1), QByteArrayView());
}

void AddressListReader::addRow(bool decode) {
    std::array<QByteArrayView, NamedColumns> cells;
    for (size_t c = 0; c < cells.size(); ++c)
        cells[c] =
            m_fieldOfColumn[c] == 0 ? QByteArrayView() : m_fields[size_t(m_fieldOfColumn[c])];
    if (std::all_of(cells.begin(), cells.begin() + RowTestColumns,
                    [](QByteArrayView cell) { return cell.isEmpty(); }))
        return;

    char digits[MaxNumberDigits];
    char *const digitsEnd = digits + MaxNumberDigits;
    char *digitsBegin = digitsEnd;
    for (size_t number = m_rows.size() + 1; number != 0; number /= 10)
        *--digitsBegin = char('0' + number % 10);

    qsizetype maxBytes = digitsEnd - digitsBegin;
    for (QByteArrayView cell : cells)
        maxBytes += cell.size() * (decode ? FieldDecoder::MaxExpansion : 1);
    if (!m_arena)
        m_arena.emplace();
    char *const text = m_arena->reserve(size_t(maxBytes + FieldDecoder::Slack));
    char *out = std::copy(digitsBegin, digitsEnd, text);
    AddressRecord::CellEnds ends;
    ends[0] = quint32(out - text);
    for (size_t c = 0; c < cells.size(); ++c) {
        out = decode ? m_decoder.decode(cells[c], out)
                     : std::copy(cells[c].begin(), cells[c].end(), out);
        ends[c + 1] = quint32(out - text);
    }
    m_rows.push_back(m_arena->commit(ends));
}
