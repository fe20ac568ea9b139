#include "core/table/SortKeys.h"

#include "core/table/ColumnSorter.h"
#include "core/table/HugePages.h"
#include "core/table/Utf8Text.h"

#include <QChar>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace SortKeys {

namespace {

constexpr quint64 Ones = 0x0101010101010101;

// How many rows ahead a pass over the rows asks for their texts.
constexpr size_t PrefetchRows = 8;

// Rows count as lying in memory order when fewer than one in this many lie before the row
// above them: a table as loaded, or sorted and then loaded again.
constexpr size_t InOrderShare = 16;
// The grain of memory order: a 4 KiB page, or coarser where the texts are spread over more than
// this many pages a row.
constexpr int PageShift = 12;
constexpr size_t MaxPagesPerRow = 4;

// How many rows ahead a pass in memory order asks for a row's entry and its key's slot: the
// texts then come one after the other, but these two lie anywhere in their arrays.
constexpr size_t ScatteredAheadRows = 32;

// Calls `take(row)` for the rows in `order`, a few rows ahead asking for the row's entry in `rows`
// and, through `slotAhead(row)`, for the slots its key goes to.
template <typename SlotAhead, typename Take>
void forEachInOrder(const std::vector<AddressRecord> &rows, const std::vector<qint32> &order,
                    const SlotAhead &slotAhead, const Take &take) {
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + ScatteredAheadRows < order.size()) {
            const qint32 ahead = order[k + ScatteredAheadRows];
            __builtin_prefetch(&rows[size_t(ahead)]);
            slotAhead(ahead);
        }
        take(order[k]);
    }
}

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
char *putUnit(char32_t unit, char *out) {
    const char32_t v = unit + 1;
    if (v < 0x80) {
        *out++ = char(v);
    } else if (v < 0x800) {
        *out++ = char(0xC0 | v >> 6);
        *out++ = char(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        *out++ = char(0xE0 | v >> 12);
        *out++ = char(0x80 | (v >> 6 & 0x3F));
        *out++ = char(0x80 | (v & 0x3F));
    } else {
        *out++ = char(0xF0 | v >> 18);
        *out++ = char(0x80 | (v >> 12 & 0x3F));
        *out++ = char(0x80 | (v >> 6 & 0x3F));
        *out++ = char(0x80 | (v & 0x3F));
    }
    return out;
}

char *putFolded(char32_t folded, char *out) {
    if (folded < WideEscape)
        return putUnit(folded, out);
    out = putUnit(WideEscape, out);
    out = putUnit(folded >> 16, out);
    return putUnit(folded & 0xFFFF, out);
}

// Eight ASCII bytes as key bytes: letters to lower case, each one more.
quint64 asciiKeyBytes(quint64 word) {
    constexpr quint64 HighBits = Ones * 0x80;
    const quint64 fromA = word + Ones * (0x80 - 'A');
    const quint64 pastZ = word + Ones * (0x80 - 'Z' - 1);
    const quint64 upper = fromA & ~pastZ & HighBits;
    return (word | upper >> 2) + Ones;
}

quint64 bigEndian64(const char *bytes) {
    quint64 value;
    std::memcpy(&value, bytes, sizeof value);
    return qFromBigEndian(value);
}

quint32 bigEndian32(const char *bytes) {
    quint32 value;
    std::memcpy(&value, bytes, sizeof value);
    return qFromBigEndian(value);
}

} // namespace

char *foldedKey(QByteArrayView utf8, char *out) {
    const auto *in = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = in + utf8.size();
    while (in != end) {
        quint64 word;
        if (end - in >= 8 && (std::memcpy(&word, in, sizeof word), !Utf8Text::hasNonAscii(word))) {
            word = asciiKeyBytes(word);
            std::memcpy(out, &word, sizeof word);
            out += sizeof word;
            in += sizeof word;
            continue;
        }
        const Utf8Text::CodePoint c = Utf8Text::codePointAt(in);
        in += c.bytes;
        if (c.value < 0x80) {
            out = putUnit(c.value >= 'A' && c.value <= 'Z' ? c.value + ('a' - 'A') : c.value, out);
        } else if (c.value < 0x10000) {
            out = putFolded(QChar::toCaseFolded(c.value), out);
        } else {
            // As UTF-16 has it: the high surrogate, then the low one, which folds with it.
            out = putFolded(QChar::toCaseFolded(char32_t(QChar::highSurrogate(c.value))), out);
            out = putFolded(QChar::toCaseFolded(c.value), out);
        }
    }
    return out;
}

std::vector<qint32> memoryOrder(const std::vector<AddressRecord> &rows, qint32 first, qint32 last) {
    const size_t count = size_t(last - first + 1);
    const auto address = [&rows, first](size_t k) {
        return quintptr(rows[size_t(first) + k].cellsUtf8().data());
    };
    quintptr lowest = std::numeric_limits<quintptr>::max();
    quintptr highest = 0;
    size_t descents = 0;
    quintptr previous = 0;
    for (size_t k = 0; k < count; ++k) {
        const quintptr at = address(k);
        if (at == 0)
            continue;
        descents += at < previous ? 1 : 0;
        previous = at;
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    }
    if (descents * InOrderShare < count)
        return {};
    // Rows of no text (every cell empty) come first; the others by the page their text is on,
    // coarser pages when the texts lie far apart.
    int shift = PageShift;
    while (((highest - lowest) >> shift) > MaxPagesPerRow * count)
        ++shift;
    const size_t pages = size_t((highest - lowest) >> shift) + 2;
    std::vector<size_t> start(pages + 1);
    const auto page = [&](size_t k) {
        const quintptr at = address(k);
        return at == 0 ? 0 : size_t((at - lowest) >> shift) + 1;
    };
    for (size_t k = 0; k < count; ++k)
        ++start[page(k) + 1];
    for (size_t p = 1; p <= pages; ++p)
        start[p] += start[p - 1];
    std::vector<qint32> order(count);
    for (size_t k = 0; k < count; ++k)
        order[start[page(k)]++] = first + qint32(k);
    return order;
}

std::vector<NumberItem> numberItems(const std::vector<AddressRecord> &rows, qint32 first,
                                    qint32 last, qint32 column) {
    std::vector<NumberItem> items;
    const size_t count = size_t(last - first + 1);
    HugePages::reserve(items, count);
    const std::vector<qint32> order = memoryOrder(rows, first, last);
    if (order.empty()) {
        for (qint32 row = first; row <= last; ++row)
            items.push_back({ColumnSorter::numberFromText(
                                 rowAhead(rows, size_t(row), size_t(last)).cellUtf8(column)),
                             row});
        return items;
    }
    items.resize(count);
    forEachInOrder(
        rows, order, [&](qint32 row) { __builtin_prefetch(&items[size_t(row - first)], 1); },
        [&](qint32 row) {
            items[size_t(row - first)] = {
                ColumnSorter::numberFromText(rows[size_t(row)].cellUtf8(column)), row};
        });
    return items;
}

TextKeys::TextKeys(const std::vector<AddressRecord> &rows, qint32 first, qint32 last, qint32 column)
    : m_first(first) {
    const size_t count = size_t(last - first + 1);
    HugePages::reserve(items, count);
    items.resize(count);
    m_restStart.resize(count);
    m_restSize.resize(count);
    std::vector<char> key;
    const auto take = [&](qint32 row, const AddressRecord &record) {
        const QByteArrayView cell = record.cellUtf8(column);
        const size_t room = size_t(std::max(PrefixBytes, cell.size() * MaxKeyBytesPerByte));
        if (key.size() < room)
            key.resize(room);
        const qsizetype size = foldedKey(cell, key.data()) - key.data();
        // Zeros after the key pad the prefix.
        std::fill(key.begin() + std::min(size, PrefixBytes), key.begin() + PrefixBytes, 0);
        const size_t k = size_t(row - first);
        items[k] = {bigEndian64(key.data()), bigEndian64(key.data() + 8),
                    bigEndian32(key.data() + 16), row};
        m_restStart[k] = m_rest.size();
        if (size > PrefixBytes) {
            m_rest.insert(m_rest.end(), key.begin() + PrefixBytes, key.begin() + size);
            m_restSize[k] = quint32(size - PrefixBytes);
        }
    };
    const std::vector<qint32> order = memoryOrder(rows, first, last);
    if (order.empty()) {
        for (qint32 row = first; row <= last; ++row)
            take(row, rowAhead(rows, size_t(row), size_t(last)));
    } else {
        forEachInOrder(
            rows, order,
            [&](qint32 row) {
                const size_t k = size_t(row - first);
                __builtin_prefetch(&items[k], 1);
                __builtin_prefetch(&m_restStart[k], 1);
                __builtin_prefetch(&m_restSize[k], 1);
            },
            [&](qint32 row) { take(row, rows[size_t(row)]); });
    }
}

bool TextKeys::restLess(qint32 rowA, qint32 rowB) const {
    const size_t a = size_t(rowA - m_first);
    const size_t b = size_t(rowB - m_first);
    const size_t sizeA = m_restSize[a];
    const size_t sizeB = m_restSize[b];
    const size_t common = std::min(sizeA, sizeB);
    const int order = common == 0 ? 0
                                  : std::memcmp(m_rest.data() + m_restStart[a],
                                                m_rest.data() + m_restStart[b], common);
    return order != 0 ? order < 0 : sizeA < sizeB;
}

} // namespace SortKeys
