#include "files/AddressListReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The header names of columns 1 to 8, in column order.
constexpr std::array<QStringView, AddressRecord::ColumnCount - 1> HeaderNames{
    u"name", u"description", u"street", u"zip", u"city", u"country", u"latitude", u"longitude"};
// A row needs one of name, description, street, zip or city; country and coordinates don't count.
constexpr int RowTestColumns = 5;

constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF", 3);

// Digits of the longest record number a row can get.
constexpr int MaxNumberDigits = 20;

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// True when one of the four UTF-16 characters in `word` is below 14, so may be a TAB, LF or CR:
// lets the scan pass over four ordinary characters at a time.
bool mayHoldSeparator(quint64 word) {
    constexpr quint64 Ones = 0x0001000100010001;
    constexpr quint64 HighBits = 0x8000800080008000;
    return ((word - Ones * 14) & ~word & HighBits) != 0;
}

// Each piece handed to the decoder ends at a line end, so it never has to keep half a character
// for the next call: Qt's decoders lose the byte after a broken sequence that spans two calls.
constexpr QStringConverter::Flags DecoderFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QStringDecoder decoderFor(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        break;
    case TextEncoding::WindowsLatin1:
        return QStringDecoder("windows-1252", DecoderFlags);
    case TextEncoding::MacRoman:
        return QStringDecoder("macintosh", DecoderFlags);
    }
    return QStringDecoder(QStringConverter::Utf8, DecoderFlags);
}

} // namespace

AddressListReader::AddressListReader(TextEncoding encoding, qint64 expectedBytes)
    : m_decoder(decoderFor(encoding)), m_utf8(encoding == TextEncoding::Utf8),
      m_expectedBytes(expectedBytes) {
    if (!m_decoder.isValid())
        throw ReadError("this system has no decoder for the chosen character set");
}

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
        m_carry.append(bytes);
        return;
    }
    qsizetype from = 0;
    if (!m_carry.isEmpty()) {
        while (!isLineEnd(bytes[from]))
            ++from;
        ++from;
        m_carry.append(bytes.first(from));
        decodeLines(m_carry);
        m_carry.resize(0);
    }
    decodeLines(bytes.sliced(from, lastEnd + 1 - from));
    m_carry.append(bytes.sliced(lastEnd + 1));
}

std::vector<AddressRecord> AddressListReader::finish() {
    decodeLines(m_carry);
    m_carry.clear();
    return std::move(m_rows);
}

std::vector<AddressRecord> AddressListReader::read(QByteArrayView bytes, TextEncoding encoding) {
    AddressListReader reader(encoding, bytes.size());
    reader.feed(bytes);
    return reader.finish();
}

std::vector<AddressRecord> AddressListReader::readFile(const QString &path, TextEncoding encoding) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ReadError(file.errorString().toStdString());
    AddressListReader reader(encoding, file.size());
    QByteArray block(BlockBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got < 0)
            throw ReadError(file.errorString().toStdString());
        if (got == 0)
            break;
        reader.feed(QByteArrayView(block.constData(), got));
    }
    return reader.finish();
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
    // little: the row list's unused tail is never touched.
    if (m_expectedBytes <= firstBytes.size())
        return;
    qsizetype lines = std::count(firstBytes.begin(), firstBytes.end(), '\n');
    if (lines == 0)
        lines = std::count(firstBytes.begin(), firstBytes.end(), '\r');
    if (lines == 0)
        return;
    const qint64 estimate = m_expectedBytes / firstBytes.size() * lines +
                            m_expectedBytes % firstBytes.size() * lines / firstBytes.size();
    try {
        m_rows.reserve(size_t(estimate + estimate / 4 + 1));
    } catch (const std::bad_alloc &) {
        // Lines are not rows: a huge file of empty lines may still be read, growing as it goes.
    }
}

void AddressListReader::decodeLines(QByteArrayView bytes) {
    if (!m_started) {
        m_started = true;
        if (m_utf8 && bytes.startsWith(Utf8ByteOrderMark))
            bytes = bytes.sliced(Utf8ByteOrderMark.size());
    }
    const qsizetype space = m_decoder.requiredSpace(bytes.size());
    if (m_text.size() < space)
        m_text.resize(space);
    QChar *const begin = m_text.data();
    const qsizetype length = m_decoder.appendToBuffer(begin, bytes) - begin;

    const char16_t *line = reinterpret_cast<const char16_t *>(begin);
    const char16_t *const end = line + length;
    while (line != end) {
        const char16_t *const lineEnd = takeLine(line, end);
        line = lineEnd == end ? end : lineEnd + 1;
    }
}

void AddressListReader::takeHeader(QStringView line) {
    m_headerTaken = true;
    qsizetype field = 0;
    for (QStringView name : line.tokenize(u'\t')) {
        ++field;
        for (int c = 0; c < NamedColumns; ++c) {
            if (name.compare(HeaderNames[size_t(c)], Qt::CaseInsensitive) == 0)
                m_fieldOfColumn[size_t(c)] = field;
        }
    }
    m_lastUsedField = *std::max_element(m_fieldOfColumn.begin(), m_fieldOfColumn.end());
    m_fields.assign(size_t(m_lastUsedField + 1), QStringView());
}

const char16_t *AddressListReader::takeLine(const char16_t *line, const char16_t *end) {
    // One pass over the line notes its fields and finds its end. CR, LF and CR LF all end a line:
    // CR LF is taken as two line ends with an empty line between, and an empty line makes no row.
    const char16_t *at = line;
    const char16_t *fieldStart = line;
    qsizetype field = 1;
    for (;;) {
        quint64 fourChars;
        while (end - at >= 4 &&
               (std::memcpy(&fourChars, at, sizeof fourChars), !mayHoldSeparator(fourChars)))
            at += 4;
        if (at == end)
            break;
        const char16_t c = *at;
        if (c == u'\t') {
            if (field <= m_lastUsedField)
                m_fields[size_t(field)] = QStringView(fieldStart, at);
            ++field;
            fieldStart = at + 1;
        } else if (c == u'\n' || c == u'\r') {
            break;
        }
        ++at;
    }
    if (!m_headerTaken) {
        takeHeader(QStringView(line, at));
    } else if (m_lastUsedField > 0) {
        // Fields the line lacks are empty; those after the last used one are ignored.
        if (field <= m_lastUsedField)
            m_fields[size_t(field++)] = QStringView(fieldStart, at);
        for (; field <= m_lastUsedField; ++field)
            m_fields[size_t(field)] = QStringView();
        addRow();
    }
    return at;
}

void AddressListReader::addRow() {
    std::array<QStringView, NamedColumns> cells;
    for (size_t c = 0; c < cells.size(); ++c)
        cells[c] = m_fieldOfColumn[c] == 0 ? QStringView() : m_fields[size_t(m_fieldOfColumn[c])];
    if (std::all_of(cells.begin(), cells.begin() + RowTestColumns,
                    [](QStringView cell) { return cell.isEmpty(); }))
        return;

    char16_t digits[MaxNumberDigits];
    char16_t *const digitsEnd = digits + MaxNumberDigits;
    char16_t *digitsBegin = digitsEnd;
    for (size_t number = m_rows.size() + 1; number != 0; number /= 10)
        *--digitsBegin = char16_t(u'0' + number % 10);

    qsizetype total = digitsEnd - digitsBegin;
    for (QStringView cell : cells)
        total += cell.size();
    // One exactly sized string per row: a million rows must not each carry spare capacity.
    QString rowText(total, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(rowText.data());
    std::array<quint32, AddressRecord::ColumnCount> ends;
    out = std::copy(digitsBegin, digitsEnd, out);
    ends[0] = quint32(digitsEnd - digitsBegin);
    for (size_t c = 0; c < cells.size(); ++c) {
        out = std::copy(cells[c].utf16(), cells[c].utf16() + cells[c].size(), out);
        ends[c + 1] = quint32(out - reinterpret_cast<char16_t *>(rowText.data()));
    }
    m_rows.emplace_back(std::move(rowText), ends);
}
