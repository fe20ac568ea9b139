#include "table/SortKeys.h"

#include "table/ColumnSorter.h"
#include "table/Utf8Text.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace SortKeys {

namespace {

constexpr quint64 Ones = 0x0101010101010101;

// How many rows ahead a pass over the rows asks for their texts.
constexpr size_t PrefetchRows = 8;

const AddressRecord &rowAhead(const std::vector<AddressRecord> &rows, size_t row, size_t last) {
    const AddressRecord &current = rows[row];
    if (row + PrefetchRows <= last)
        rows[row + PrefetchRows].prefetch();
    return current;
}

// Folded values from U+FFFF up take three units: this escape, then their high and low 16 bits.
// Every other folded value is one unit below the escape, so the order of the units is the order
// of the folded values, and a shorter text sorts first as in the case-insensitive comparison.
constexpr char32_t WideEscape = 0xFFFF;

// A unit of the folded key as bytes: one more than its value, in the form UTF-8 gives a code
// point of that value. The form keeps the order of the values, and the one added keeps out 0.
void appendUnit(char32_t unit, std::vector<char> &key) {
    const char32_t v = unit + 1;
    if (v < 0x80) {
        key.push_back(char(v));
    } else if (v < 0x800) {
        key.insert(key.end(), {char(0xC0 | v >> 6), char(0x80 | (v & 0x3F))});
    } else if (v < 0x10000) {
        key.insert(key.end(),
                   {char(0xE0 | v >> 12), char(0x80 | (v >> 6 & 0x3F)), char(0x80 | (v & 0x3F))});
    } else {
        key.insert(key.end(), {char(0xF0 | v >> 18), char(0x80 | (v >> 12 & 0x3F)),
                               char(0x80 | (v >> 6 & 0x3F)), char(0x80 | (v & 0x3F))});
    }
}

void appendFolded(char32_t folded, std::vector<char> &key) {
    if (folded < WideEscape) {
        appendUnit(folded, key);
    } else {
        appendUnit(WideEscape, key);
        appendUnit(folded >> 16, key);
        appendUnit(folded & 0xFFFF, key);
    }
}

// Eight ASCII bytes as key bytes: letters to lower case, each one more.
quint64 asciiKeyBytes(quint64 word) {
    constexpr quint64 HighBits = Ones * 0x80;
    const quint64 fromA = word + Ones * (0x80 - 'A');
    const quint64 pastZ = word + Ones * (0x80 - 'Z' - 1);
    const quint64 upper = fromA & ~pastZ & HighBits;
    return (word | upper >> 2) + Ones;
}

quint64 bigEndianAt(const char *bytes, qsizetype count) {
    if (count == 0)
        return 0;
    quint64 value = 0;
    for (qsizetype k = 0; k < count; ++k)
        value = value << 8 | static_cast<unsigned char>(bytes[k]);
    return value << 8 * (8 - count);
}

} // namespace

void appendFoldedKey(QByteArrayView utf8, std::vector<char> &key) {
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = in + utf8.size();
    while (in != end) {
        quint64 word;
        if (end - in >= 8 && (std::memcpy(&word, in, sizeof word), !Utf8Text::hasNonAscii(word))) {
            word = asciiKeyBytes(word);
            const char *const bytes = reinterpret_cast<const char *>(&word);
            key.insert(key.end(), bytes, bytes + sizeof word);
            in += 8;
            continue;
        }
        const Utf8Text::CodePoint c = Utf8Text::codePointAt(in);
        in += c.bytes;
        if (c.value < 0x80) {
            appendUnit(c.value >= 'A' && c.value <= 'Z' ? c.value + ('a' - 'A') : c.value, key);
        } else if (c.value < 0x10000) {
            appendFolded(QChar::toCaseFolded(c.value), key);
        } else {
            // As UTF-16 has it: the high surrogate, then the low one, which folds with it.
            appendFolded(QChar::toCaseFolded(char32_t(QChar::highSurrogate(c.value))), key);
            appendFolded(QChar::toCaseFolded(c.value), key);
        }
    }
}

std::vector<NumberItem> numberItems(const std::vector<AddressRecord> &rows, qint32 first,
                                    qint32 last, qint32 column) {
    std::vector<NumberItem> items(size_t(last - first + 1));
    for (qint32 row = first; row <= last; ++row)
        items[size_t(row - first)] = {
            ColumnSorter::numberFromText(
                rowAhead(rows, size_t(row), size_t(last)).cellUtf8(column)),
            row};
    return items;
}

TextKeys::TextKeys(const std::vector<AddressRecord> &rows, qint32 first, qint32 last,
                   qint32 column)
    : m_first(first) {
    const size_t count = size_t(last - first + 1);
    items.resize(count);
    m_restStart.resize(count + 1);
    std::vector<char> key;
    for (size_t k = 0; k < count; ++k) {
        key.clear();
        appendFoldedKey(rowAhead(rows, size_t(first) + k, size_t(last)).cellUtf8(column), key);
        const qsizetype size = qsizetype(key.size());
        const auto part = [&](qsizetype from, qsizetype length) {
            return bigEndianAt(key.data() + from, std::clamp<qsizetype>(size - from, 0, length));
        };
        items[k] = {part(0, 8), part(8, 8), quint32(part(16, 4) >> 32), first + qint32(k)};
        m_restStart[k] = m_rest.size();
        if (size > PrefixBytes)
            m_rest.insert(m_rest.end(), key.begin() + PrefixBytes, key.end());
    }
    m_restStart[count] = m_rest.size();
}

bool TextKeys::restLess(qint32 rowA, qint32 rowB) const {
    const size_t a = size_t(rowA - m_first);
    const size_t b = size_t(rowB - m_first);
    const size_t sizeA = m_restStart[a + 1] - m_restStart[a];
    const size_t sizeB = m_restStart[b + 1] - m_restStart[b];
    const size_t common = std::min(sizeA, sizeB);
    const int order =
        common == 0 ? 0
                    : std::memcmp(m_rest.data() + m_restStart[a], m_rest.data() + m_restStart[b],
                                  common);
    return order != 0 ? order < 0 : sizeA < sizeB;
}

} // namespace SortKeys
