#pragma once

#include <QByteArrayView>

#include <array>

// The character sets an address list may be written in; the file does not say which.
enum class TextEncoding { Utf8, WindowsLatin1, MacRoman };

// Turns the bytes of one field, in the character set of its file, into UTF-8. ASCII passes eight
// bytes at a time without per-character work; windows-1252 and Mac Roman go through a table of
// the UTF-8 form of every byte, made from Qt's own decoder, which stays the authority on the
// mapping. UTF-8 passes as it is: the reader refuses text that is not well-formed
// (firstInvalidUtf8) before it gets here.
class FieldDecoder {
public:
    // The most UTF-8 bytes one input byte becomes (a table entry).
    static constexpr qsizetype MaxExpansion = 3;
    // What decode may write past the end of its output.
    static constexpr qsizetype Slack = 4;

    explicit FieldDecoder(TextEncoding encoding);

    // Writes the UTF-8 form of `field` at `out`, which has room for MaxExpansion bytes a byte
    // and Slack, and returns its end.
    char *decode(QByteArrayView field, char *out) const;

    // Where the first byte lies that does not begin a well-formed UTF-8 sequence (one cut short
    // by the end included); `end` when there is none.
    static const char *firstInvalidUtf8(const char *begin, const char *end);

private:
    // The UTF-8 form of a byte, padded to four bytes, and how many of them count.
    struct Entry {
        std::array<char, 4> bytes;
        qsizetype length;
    };
    using Table = std::array<Entry, 256>;
    static const Table &tableFor(TextEncoding encoding);

    const Table *m_table; // none for UTF-8
};
