#pragma once

#include "table/AddressRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

// The character sets an address list may be written in; the file does not say which.
enum class TextEncoding { Utf8, WindowsLatin1, MacRoman };

// Reads a tab-separated address list: a header line whose fields name the columns (whole field,
// any letter case, the rightmost of a repeated name wins), then one record per line. A record
// becomes a row only if its name, description, street, zip or city is not empty; rows are
// numbered "1", "2", ... in file order. Lines end with CR, LF or CR LF; there is no quoting and
// nothing is trimmed. A UTF-8 byte-order mark is skipped; bytes the character set cannot decode
// become U+FFFD.
//
// The bytes may arrive in pieces of any size (feed), so that a large file is decoded block by
// block and never held whole in memory, neither as bytes nor as text.
class AddressListReader {
public:
    // A file that could not be opened or read to its end.
    class ReadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // expectedBytes, when known, lets the row list be sized once instead of grown.
    explicit AddressListReader(TextEncoding encoding, qint64 expectedBytes = 0);

    void feed(QByteArrayView bytes);
    std::vector<AddressRecord> finish();

    // The whole list from its bytes.
    static std::vector<AddressRecord> read(QByteArrayView bytes, TextEncoding encoding);
    // The whole list from a file; throws ReadError when it cannot be opened or read to its end.
    static std::vector<AddressRecord> readFile(const QString &path, TextEncoding encoding);

    // The character set for the answer to the encoding question (button 1, 2 or 3); none when the
    // question was closed without an answer.
    static std::optional<TextEncoding> encodingForAnswer(qint32 answer);

    // Bytes decoded at a time: large enough to amortise the calls, small enough to stay in cache.
    static constexpr qsizetype BlockBytes = 1 << 18;

private:
    static constexpr int NamedColumns = AddressRecord::ColumnCount - 1; // all but "#"

    void feedBlock(QByteArrayView bytes);
    // Decodes and takes whole lines; only the last piece of the text may end without a line end.
    void decodeLines(QByteArrayView bytes);
    // Takes the line that begins at `line`; returns where it ends (its line end, or `end`).
    const char16_t *takeLine(const char16_t *line, const char16_t *end);
    void takeHeader(QStringView line);
    void addRow(); // from m_fields, if the row test passes
    void reserveRows(QByteArrayView firstBytes);

    QStringDecoder m_decoder;
    bool m_utf8;
    qint64 m_expectedBytes;
    bool m_started = false;
    QByteArray m_carry; // bytes of a line whose end has not arrived yet
    QString m_text;     // scratch space for the decoded lines of one block
    bool m_headerTaken = false;
    // 1-based header field of each named column (name ... longitude), 0 when the header lacks it.
    std::array<qsizetype, NamedColumns> m_fieldOfColumn{};
    qsizetype m_lastUsedField = 0;
    std::vector<QStringView> m_fields; // the used fields of the current line, 1-based
    std::vector<AddressRecord> m_rows;
};
