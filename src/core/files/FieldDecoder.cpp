/*
 * Converts field bytes in one of three character sets into UTF-8, and checks UTF-8 input for
 * well-formed sequences. For windows-1252 and Mac Roman, a 256-entry table built once per set on
 * first use maps each byte to its UTF-8 form. decode copies pure-ASCII eight-byte words whole and
 * looks up the remaining bytes one by one. For UTF-8 there is no table and decode copies the bytes
 * unchanged.
 */
#include "core/files/FieldDecoder.h"

#include "core/table/Utf8Text.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr qsizetype WordBytes = 8;

quint64 wordAt(const void *at) {
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none there: no overlong
// forms, no surrogates, nothing past U+10FFFF, and nothing cut short by `end`.
int wellFormedLength(const unsigned char *at, const unsigned char *end) {
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    int length;
    unsigned char low = 0x80; // the range of the second byte
    unsigned char high = 0xBF;
    // Bytes 0x80 to 0xC1 are continuation bytes or leads of overlong two-byte forms, and leads
    // from 0xF5 up would pass U+10FFFF. Narrowing the second byte's range rejects overlong E0 and
    // F0 forms, surrogates after ED, and values past U+10FFFF after F4. For example, ED A0 80
    // fails because A0 exceeds 9F.
    if (lead < 0xC2) {
        return 0;
    } else if (lead < 0xE0) {
        length = 2;
    } else if (lead < 0xF0) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead < 0xF5) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((at[k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

FieldDecoder::FieldDecoder(TextEncoding encoding)
    : m_table(encoding == TextEncoding::Utf8 ? nullptr : &tableFor(encoding)) {}

const FieldDecoder::Table &FieldDecoder::tableFor(TextEncoding encoding) {
    const auto makeTable = [](const char *name) {
        // Stateless decoding lets each byte be decoded alone. A byte that yields more than one
        // UTF-16 unit throws, because a table entry holds one character.
        QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            throw std::runtime_error("this system has no decoder for the chosen character set");
        Table table;
        for (int byte = 0; byte < int(table.size()); ++byte) {
            const char in = char(byte);
            const QString text = decoder.decode(QByteArrayView(&in, 1));
            char utf8[WordBytes];
            if (text.size() > 1)
                throw std::runtime_error("the character set is not one byte a character");
            Entry &entry = table[size_t(byte)];
            entry.length = Utf8Text::fromUtf16(text, utf8) - utf8;
            std::memcpy(entry.bytes.data(), utf8, entry.bytes.size());
        }
        return table;
    };
    // Any set other than Mac Roman gets the windows-1252 table. Each table is a function-local
    // static, built on the first call for its set.
    if (encoding == TextEncoding::MacRoman) {
        static const Table macRoman = makeTable("macintosh");
        return macRoman;
    }
    static const Table windowsLatin1 = makeTable("windows-1252");
    return windowsLatin1;
}

char *FieldDecoder::decode(QByteArrayView field, char *out) const {
    const char *in = field.data();
    const char *const end = in + field.size();
    if (!m_table)
        return std::copy(in, end, out);
    const Table &table = *m_table;
    // Each lookup copies all four padded bytes but advances only by the entry's length, so a write
    // may run up to a few bytes past the output's end; Slack covers this.
    const auto put = [&](char byte) {
        const Entry &entry = table[static_cast<unsigned char>(byte)];
        std::memcpy(out, entry.bytes.data(), entry.bytes.size());
        out += entry.length;
    };
    for (; end - in >= WordBytes; in += WordBytes) {
        const quint64 word = wordAt(in);
        if (!Utf8Text::hasNonAscii(word)) {
            std::memcpy(out, &word, sizeof word);
            out += WordBytes;
            continue;
        }
        for (qsizetype k = 0; k < WordBytes; ++k)
            put(in[k]);
    }
    for (; in != end; ++in)
        put(*in);
    return out;
}

// ASCII words are skipped eight bytes at a time only while eight remain; shorter tails go through
// wellFormedLength byte by byte. For example, "abc" followed by a lone C3 at the end returns a
// pointer to the C3, since it is cut short.
const char *FieldDecoder::firstInvalidUtf8(const char *begin, const char *end) {
    const auto *at = reinterpret_cast<const unsigned char *>(begin);
    const auto *const stop = reinterpret_cast<const unsigned char *>(end);
    while (at != stop) {
        if (stop - at >= WordBytes && !Utf8Text::hasNonAscii(wordAt(at))) {
            at += WordBytes;
            continue;
        }
        const int length = wellFormedLength(at, stop);
        if (length == 0)
            break;
        at += length;
    }
    return reinterpret_cast<const char *>(at);
}
