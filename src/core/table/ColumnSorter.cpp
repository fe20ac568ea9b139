#include "core/table/ColumnSorter.h"

#include "core/table/HugePages.h"
#include "core/table/SortKeys.h"
#include "core/table/Utf8Text.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace ColumnSorter {

namespace {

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
        // The side where the scan of i began, and the side where the scan of j began.
        const bool hasNear = D * i0 < D * j;
        const bool hasFar = D * i < D * j0;
        const std::pair<qint32, qint32> nearSide{std::min(i0, j), std::max(i0, j)};
        const std::pair<qint32, qint32> farSide{std::min(i, j0), std::max(i, j0)};
        if (hasNear && hasFar) {
            const bool nearIsSmaller =
                nearSide.second - nearSide.first <= farSide.second - farSide.first;
            const auto &smaller = nearIsSmaller ? nearSide : farSide;
            quickSort<D>(items, offset, smaller.first, smaller.second, less, progress);
            std::tie(first, last) = nearIsSmaller ? farSide : nearSide;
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

bool isAsciiDigit(unsigned c) {
    return c >= '0' && c <= '9';
}

// The number of code units the white space at `pos` takes, 0 when there is none there.
qsizetype spaceAt(const char16_t *text, qsizetype, qsizetype pos) {
    return QChar::isSpace(text[pos]) ? 1 : 0;
}
qsizetype spaceAt(const unsigned char *text, qsizetype size, qsizetype pos) {
    if (text[pos] < 0x80)
        return QChar::isSpace(text[pos]) ? 1 : 0;
    const Utf8Text::CodePoint c = Utf8Text::codePointAt(text + pos);
    return c.bytes <= size - pos && QChar::isSpace(c.value) ? c.bytes : 0;
}

// The number a text begins with, from its code units: past the blanks, everything that makes a
// number is ASCII, so UTF-16 and UTF-8 read alike.
template <typename Unit> double readNumber(const Unit *text, qsizetype size) {
    qsizetype pos = 0;
    for (qsizetype space; pos < size && (space = spaceAt(text, size, pos)) != 0;)
        pos += space;
    const bool negative = pos < size && text[pos] == '-';
    if (pos < size && (negative || text[pos] == '+'))
        ++pos;
    const qsizetype begin = pos;
    // Decimal exponent of the first significant digit, to tell an overflow from an underflow.
    qint64 magnitude = 0;
    bool significant = false;
    for (; pos < size && isAsciiDigit(text[pos]); ++pos) {
        significant = significant || text[pos] != '0';
        magnitude += significant ? 1 : 0;
    }
    qsizetype digits = pos - begin;
    if (pos < size && text[pos] == '.') {
        const qsizetype point = pos;
        for (++pos; pos < size && isAsciiDigit(text[pos]); ++pos) {
            magnitude -= !significant && text[pos] == '0' ? 1 : 0;
            significant = significant || text[pos] != '0';
        }
        digits += pos - point - 1;
    }
    if (digits == 0)
        return 0;
    if (pos + 1 < size && (text[pos] == 'e' || text[pos] == 'E')) {
        qsizetype e = pos + 1;
        const bool negativeExponent = text[e] == '-';
        if (negativeExponent || text[e] == '+')
            ++e;
        if (e < size && isAsciiDigit(text[e])) {
            constexpr qint64 ExponentCap = qint64(1) << 40;
            qint64 exponent = 0;
            for (; e < size && isAsciiDigit(text[e]); ++e)
                exponent = std::min(ExponentCap, exponent * 10 + (text[e] - '0'));
            magnitude += negativeExponent ? -exponent : exponent;
            pos = e;
        }
    }

    // The number is ASCII from here on: digits, ".", "e" and an exponent sign.
    constexpr qsizetype ShortNumber = 64;
    char shortCopy[ShortNumber];
    std::string longCopy;
    char *copy = shortCopy;
    const qsizetype length = pos - begin;
    if (length > ShortNumber) {
        longCopy.resize(size_t(length));
        copy = longCopy.data();
    }
    for (qsizetype k = 0; k < length; ++k)
        copy[k] = char(text[begin + k]);
    double value = 0;
    if (std::from_chars(copy, copy + length, value).ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // Adding +0 turns "-0" into 0.
    return (negative ? -value : value) + 0.0;
}

} // namespace

std::vector<int> sortedOrder(const std::vector<AddressRecord> &rows, qint32 first, qint32 last,
                             qint32 direction, qint32 column, KeyKind kind,
                             const Progress &progress) {
    if (first < 0 || first > last || size_t(last) >= rows.size() || column < 0 ||
        column >= AddressRecord::ColumnCount || (direction != Ascending && direction != Descending))
        throw std::invalid_argument("sortedOrder: no such rows, column or direction");
    std::vector<int> order;
    HugePages::reserve(order, rows.size());
    order.resize(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto sortAndPlace = [&](auto items, const auto &less) {
        sortItems(items, first, direction, less, progress);
        for (size_t k = 0; k < items.size(); ++k)
            order[size_t(first) + k] = items[k].row;
    };
    if (kind == KeyKind::Number) {
        sortAndPlace(SortKeys::numberItems(rows, first, last, column), SortKeys::NumberLess{});
    } else {
        SortKeys::TextKeys keys(rows, first, last, column);
        sortAndPlace(std::move(keys.items), keys.less());
    }
    return order;
}

double numberFromText(QStringView text) {
    return readNumber(text.utf16(), text.size());
}

double numberFromText(QByteArrayView utf8) {
    return readNumber(reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size());
}

QByteArray textKey(QStringView text) {
    QVarLengthArray<char, 256> utf8(text.size() * Utf8Text::MaxBytesPerUnit);
    const char *const end = Utf8Text::fromUtf16(text, utf8.data());
    QByteArray key((end - utf8.data()) * SortKeys::MaxKeyBytesPerByte, Qt::Uninitialized);
    key.truncate(SortKeys::foldedKey(QByteArrayView(utf8.data(), end), key.data()) - key.data());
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
