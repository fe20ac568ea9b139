/*
 * Converts between UTF-16 and the stored form one unit or sequence at a time: a surrogate pair
 * becomes a four-byte sequence, and any other unit above 0x7FF, a lone surrogate included, becomes
 * three bytes. Reading back splits code points above 0xFFFF into a pair again.
 */
#include "core/table/Utf8Text.h"

namespace Utf8Text {

char *fromUtf16(QStringView text, char *out) {
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in != end) {
        const char16_t unit = *in++;
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | unit >> 6);
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && in != end && QChar::isLowSurrogate(*in)) {
            // Reached only when a low surrogate follows; a lone surrogate falls to the three-byte
            // branch below.
            const char32_t ucs4 = QChar::surrogateToUcs4(unit, *in++);
            *out++ = char(0xF0 | ucs4 >> 18);
            *out++ = char(0x80 | (ucs4 >> 12 & 0x3F));
            *out++ = char(0x80 | (ucs4 >> 6 & 0x3F));
            *out++ = char(0x80 | (ucs4 & 0x3F));
        } else {
            *out++ = char(0xE0 | unit >> 12);
            *out++ = char(0x80 | (unit >> 6 & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

QString toUtf16(QByteArrayView stored) {
    QString text(stored.size(), Qt::Uninitialized); // never more units than bytes
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *const begin = out;
    const auto *in = reinterpret_cast<const unsigned char *>(stored.data());
    const auto *const end = in + stored.size();
    while (in != end) {
        if (*in < 0x80) {
            *out++ = *in++;
            continue;
        }
        const CodePoint c = codePointAt(in);
        in += c.bytes;
        if (c.value < 0x10000) {
            *out++ = char16_t(c.value);
        } else {
            *out++ = QChar::highSurrogate(c.value);
            *out++ = QChar::lowSurrogate(c.value);
        }
    }
    // A sequence of two or more bytes yields at most two units, so the string is cut to the units
    // written.
    text.truncate(out - begin);
    return text;
}

} // namespace Utf8Text
