#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

// The stored form of a cell: UTF-8, except that a lone surrogate (a UTF-16 text may hold one)
// takes the three bytes its value would take, so that every text set reads back unchanged.
namespace Utf8Text {

// The most bytes one UTF-16 code unit takes.
inline constexpr qsizetype MaxBytesPerUnit = 3;

// Writes the stored form of `text` at `out` (room for MaxBytesPerUnit bytes a unit) and returns
// its end.
char *fromUtf16(QStringView text, char *out);
QString toUtf16(QByteArrayView stored);

// The code point of the sequence at `at` (a well-formed sequence of a stored text, a lone
// surrogate included), and the bytes it takes.
struct CodePoint {
    char32_t value;
    int bytes;
};
inline CodePoint codePointAt(const unsigned char *at) {
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return {lead, 1};
    if (lead < 0xE0)
        return {char32_t(lead & 0x1F) << 6 | (at[1] & 0x3F), 2};
    if (lead < 0xF0)
        return {char32_t(lead & 0x0F) << 12 | char32_t(at[1] & 0x3F) << 6 | (at[2] & 0x3F), 3};
    return {char32_t(lead & 0x07) << 18 | char32_t(at[1] & 0x3F) << 12 |
                char32_t(at[2] & 0x3F) << 6 | (at[3] & 0x3F),
            4};
}

// Whether `flags` holds for one of the eight-byte words of `text`; the last, shorter one is filled
// up with `padding`, bytes that flag nothing. A scan a word at a time finds the rare cells that
// need a closer look.
template <typename Flags> bool anyWord(QByteArrayView text, quint64 padding, Flags flags) {
    const char *at = text.data();
    const char *const end = at + text.size();
    quint64 word;
    for (; end - at >= 8; at += 8) {
        std::memcpy(&word, at, sizeof word);
        if (flags(word))
            return true;
    }
    if (at == end)
        return false;
    word = padding;
    std::memcpy(&word, at, size_t(end - at));
    return flags(word);
}

// True when one of the eight bytes in `word` has its high bit set (is not ASCII).
inline bool hasNonAscii(quint64 word) {
    return (word & 0x8080808080808080) != 0;
}

} // namespace Utf8Text
