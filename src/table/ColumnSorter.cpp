#include "table/ColumnSorter.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

namespace ColumnSorter {

namespace {

// Folded code points from U+FFFF up take three units: this escape, then the high and the low
// 16 bits. Every other folded value is one unit below the escape, so the order of the units is
// the order of the folded values, and a shorter text sorts first as in the case-insensitive
// comparison.
constexpr char16_t WideEscape = 0xFFFF;

// The fold that the case-insensitive comparison applies to each code unit: ASCII directly, other
// units by the Unicode case folding, and the low half of a surrogate pair as its whole code point.
template <typename Append> void foldText(QStringView text, Append &&append) {
    char32_t last = 0;
    for (const QChar qc : text) {
        const char16_t unit = qc.unicode();
        char32_t folded;
        if (unit < 0x80) {
            folded = unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
        } else {
            char32_t ucs4 = unit;
            if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
                ucs4 = QChar::surrogateToUcs4(char16_t(last), unit);
            folded = QChar::toCaseFolded(ucs4);
        }
        last = unit;
        if (folded < WideEscape) {
            append(char16_t(folded));
        } else {
            append(WideEscape);
            append(char16_t(folded >> 16));
            append(char16_t(folded & 0xFFFF));
        }
    }
}

struct NumberItem {
    double key;
    qint32 row;
};

struct TextItem {
    const char16_t *key;
    qint32 size;
    qint32 row;
};

struct NumberLess {
    bool operator()(const NumberItem &a, const NumberItem &b) const { return a.key < b.key; }
};

struct TextLess {
    bool operator()(const TextItem &a, const TextItem &b) const {
        return QStringView(a.key, a.size).compare(QStringView(b.key, b.size)) < 0;
    }
};

// One partition step per pass of the outer loop: the scans run from both ends (from the other
// ends when D is -1), keys equal to the pivot stop them and are exchanged. Of the two sides left,
// the smaller is sorted by a call and the larger by the next pass, which gives the same
// partitions as sorting both sides by calls and keeps the stack shallow. Indices are relative to
// `items`; `offset` is the row of items[0].
template <qint32 D, typename Item, typename Less>
void quickSort(std::vector<Item> &items, qint32 offset, qint32 first, qint32 last, const Less &less,
               const Progress &progress) {
    for (;;) {
        if (progress)
            progress(offset + first);
        qint32 i = D == Ascending ? first : last;
        qint32 j = D == Ascending ? last : first;
        const qint32 i0 = i;
        const qint32 j0 = j;
        const Item pivot = items[size_t((qint64(first) + last + 1) / 2)];
        while (D * i <= D * j) {
            while (less(items[size_t(i)], pivot))
                i += D;
            while (less(pivot, items[size_t(j)]))
                j -= D;
            if (D * i <= D * j) {
                std::swap(items[size_t(i)], items[size_t(j)]);
                i += D;
                j -= D;
            }
        }
        const bool hasNear = D * i0 < D * j;
        const bool hasFar = D * i < D * j0;
        std::pair<qint32, qint32> nearSide{std::min(i0, j), std::max(i0, j)};
        std::pair<qint32, qint32> farSide{std::min(i, j0), std::max(i, j0)};
        if (hasNear && hasFar) {
            if (nearSide.second - nearSide.first > farSide.second - farSide.first)
                std::swap(nearSide, farSide);
            quickSort<D>(items, offset, nearSide.first, nearSide.second, less, progress);
            std::tie(first, last) = farSide;
        } else if (hasNear) {
            std::tie(first, last) = nearSide;
        } else if (hasFar) {
            std::tie(first, last) = farSide;
        } else {
            return;
        }
    }
}

template <typename Item, typename Less>
void sortItems(std::vector<Item> &items, qint32 offset, qint32 direction, const Less &less,
               const Progress &progress) {
    const qint32 last = qint32(items.size()) - 1;
    if (direction == Ascending)
        quickSort<Ascending>(items, offset, 0, last, less, progress);
    else
        quickSort<Descending>(items, offset, 0, last, less, progress);
}

// A rounded field of a date, zero-padded to `width` digits after its sign.
QString paddedNumber(double value, int width) {
    double rounded = std::round(value);
    if (!std::isfinite(rounded))
        rounded = 0;
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    if (rounded < 0)
        digits.prepend(u'-');
    return digits;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::vector<int> sortedOrder(const std::vector<AddressRecord> &rows, qint32 first, qint32 last,
                             qint32 direction, qint32 column, KeyKind kind,
                             const Progress &progress) {
    if (first < 0 || first > last || size_t(last) >= rows.size() || column < 0 ||
        column >= AddressRecord::ColumnCount || (direction != Ascending && direction != Descending))
        throw std::invalid_argument("sortedOrder: no such rows, column or direction");
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const qint32 count = last - first + 1;

    if (kind == KeyKind::Number) {
        std::vector<NumberItem> items(static_cast<size_t>(count));
        for (qint32 k = 0; k < count; ++k)
            items[size_t(k)] = {numberFromText(rows[size_t(first + k)].cell(column)), first + k};
        sortItems(items, first, direction, NumberLess{}, progress);
        for (qint32 k = 0; k < count; ++k)
            order[size_t(first + k)] = items[size_t(k)].row;
        return order;
    }

    std::vector<char16_t> folded;
    qsizetype length = 0;
    for (qint32 k = 0; k < count; ++k)
        length += rows[size_t(first + k)].cell(column).size();
    folded.reserve(size_t(length));
    std::vector<size_t> starts(size_t(count) + 1);
    for (qint32 k = 0; k < count; ++k) {
        starts[size_t(k)] = folded.size();
        foldText(rows[size_t(first + k)].cell(column), [&](char16_t u) { folded.push_back(u); });
    }
    starts[size_t(count)] = folded.size();
    std::vector<TextItem> items(static_cast<size_t>(count));
    for (qint32 k = 0; k < count; ++k)
        items[size_t(k)] = {folded.data() + starts[size_t(k)],
                            qint32(starts[size_t(k) + 1] - starts[size_t(k)]), first + k};
    std::vector<size_t>().swap(starts);
    sortItems(items, first, direction, TextLess{}, progress);
    for (qint32 k = 0; k < count; ++k)
        order[size_t(first + k)] = items[size_t(k)].row;
    return order;
}

double numberFromText(QStringView text) {
    qsizetype pos = 0;
    while (pos < text.size() && text[pos].isSpace())
        ++pos;
    std::string number;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    // Decimal exponent of the first significant digit, to tell an overflow from an underflow.
    qint64 magnitude = 0;
    bool significant = false;
    qsizetype digits = 0;
    for (; pos < text.size() && isAsciiDigit(text[pos]); ++pos, ++digits) {
        significant = significant || text[pos] != u'0';
        magnitude += significant ? 1 : 0;
        number.push_back(char(text[pos].unicode()));
    }
    if (pos < text.size() && text[pos] == u'.') {
        number.push_back('.');
        for (++pos; pos < text.size() && isAsciiDigit(text[pos]); ++pos, ++digits) {
            if (!significant && text[pos] == u'0')
                --magnitude;
            significant = significant || text[pos] != u'0';
            number.push_back(char(text[pos].unicode()));
        }
    }
    if (digits == 0)
        return 0;
    if (pos + 1 < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        qsizetype e = pos + 1;
        const bool negativeExponent = text[e] == u'-';
        if (text[e] == u'+' || text[e] == u'-')
            ++e;
        if (e < text.size() && isAsciiDigit(text[e])) {
            constexpr qint64 ExponentCap = qint64(1) << 40;
            qint64 exponent = 0;
            number.push_back('e');
            if (negativeExponent)
                number.push_back('-');
            for (; e < text.size() && isAsciiDigit(text[e]); ++e) {
                exponent = std::min(ExponentCap, exponent * 10 + (text[e].unicode() - u'0'));
                number.push_back(char(text[e].unicode()));
            }
            magnitude += negativeExponent ? -exponent : exponent;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // Adding +0 turns "-0" into 0.
    return (negative ? -value : value) + 0.0;
}

QString textKey(QStringView text) {
    QString key;
    key.reserve(text.size());
    foldText(text, [&](char16_t u) { key.append(QChar(u)); });
    return key;
}

QString convertDate(QStringView text) {
    if (text.isEmpty())
        return {};
    const auto field = [&](int number) -> double {
        qsizetype begin = 0;
        for (int k = 1; k < number; ++k) {
            begin = text.indexOf(u'.', begin);
            if (begin < 0)
                return 0;
            ++begin;
        }
        qsizetype end = text.indexOf(u'.', begin);
        if (end < 0)
            end = text.size();
        return numberFromText(text.sliced(begin, end - begin));
    };
    return paddedNumber(field(3), 4) + paddedNumber(field(2), 2) + paddedNumber(field(1), 2);
}

QString reconvertDate(QStringView text) {
    if (text.isEmpty())
        return {};
    QString date = text.right(2).toString();
    date += u'.';
    date += text.mid(4, 2);
    date += u'.';
    date += text.left(4);
    return date;
}

} // namespace ColumnSorter
