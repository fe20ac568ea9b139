#pragma once

#include "core/table/AddressRecord.h"

#include <QByteArray>

#include <vector>

// The keys of one sort, each beside its row in one contiguous array, read once from the cells:
// the sort then compares within that array, not across the table.
namespace SortKeys {

struct NumberItem {
    double key;
    qint32 row;
};

struct NumberLess {
    bool operator()(const NumberItem &a, const NumberItem &b) const { return a.key < b.key; }
};

// The rows first..last in the order their texts lie in memory, to the page, when that differs
// from the rows' own order (after a sort, say); empty when the rows lie in order already. A pass
// over the rows in this order reads their texts one after the other, where a pass in row order
// would wait for memory at every row.
std::vector<qint32> memoryOrder(const std::vector<AddressRecord> &rows, qint32 first, qint32 last);

// Rows first..last by the number of their cell in `column` (ColumnSorter::numberFromText), read
// in memory order.
std::vector<NumberItem> numberItems(const std::vector<AddressRecord> &rows, qint32 first,
                                    qint32 last, qint32 column);

// A text key: the first PrefixBytes bytes of the folded key (see foldedKey), zero padded, beside
// the row. A folded key holds no zero byte, so two prefixes that are equal and end in a zero
// stand for equal keys; only longer keys that agree on the whole prefix look at the rest.
struct TextItem {
    quint64 head;
    quint64 middle;
    quint32 tail;
    qint32 row;
};

class TextKeys {
public:
    static constexpr qsizetype PrefixBytes = 20;

    // Rows first..last by the text of their cell in `column`, read in memory order.
    TextKeys(const std::vector<AddressRecord> &rows, qint32 first, qint32 last, qint32 column);

    std::vector<TextItem> items;

    struct Less {
        const TextKeys *keys;
        bool operator()(const TextItem &a, const TextItem &b) const {
            if (a.head != b.head)
                return a.head < b.head;
            if (a.middle != b.middle)
                return a.middle < b.middle;
            if (a.tail != b.tail)
                return a.tail < b.tail;
            return (a.tail & 0xFF) != 0 && keys->restLess(a.row, b.row);
        }
    };
    Less less() const { return Less{this}; }

private:
    // Compares the parts of two keys past their prefixes.
    bool restLess(qint32 rowA, qint32 rowB) const;

    qint32 m_first;
    std::vector<char> m_rest;        // the keys' bytes past their prefixes, back to back
    std::vector<size_t> m_restStart; // where the rest of row first + k begins
    std::vector<quint32> m_restSize; // and its length
};

// The most key bytes one byte of a stored cell becomes.
inline constexpr qsizetype MaxKeyBytesPerByte = 3;

// Writes the case-folded key of a stored cell at `out` (room for MaxKeyBytesPerByte bytes a byte)
// and returns its end. The key's bytes in plain byte order are the order of the case-insensitive
// comparison of the texts (QString::compare with Qt::CaseInsensitive), and none of them is 0.
char *foldedKey(QByteArrayView utf8, char *out);

} // namespace SortKeys
