#pragma once

#include "core/files/FieldDecoder.h"
#include "core/files/ImportRefusal.h"
#include "core/files/StepProgress.h"
#include "core/table/AddressRecord.h"
#include "core/table/RowArena.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

// Reads a tab-separated address list: a header line whose fields name the columns (ColumnNames:
// the list's own name wins over a common one, and among each kind the rightmost), then one record
// per line. A record becomes a row only if its name, description, street, zip or city is not
// empty; rows are numbered "1", "2", ... in file order. Lines end with CR, LF or CR LF; there is
// no quoting and nothing is trimmed. A UTF-8 byte-order mark is skipped.
//
// What would damage the list is refused with an ImportRefusal instead of read: text that is not
// UTF-8 when read as UTF-8, a line longer than MaxLineBytes, and a first line that names no
// column (an empty file included).
//
// The bytes may arrive in pieces of any size (feed), so that a large file is read block by block
// and never held whole in memory. Lines are split on the raw bytes (TAB, CR and LF are the same
// byte in all three character sets and never part of another character), and only the fields
// that reach the table are decoded, straight into the rows' UTF-8 storage.
class AddressListReader {
public:
    // A file that could not be opened or read to its end.
    class ReadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // expectedBytes, when known, lets the rows be sized once instead of grown.
    explicit AddressListReader(TextEncoding encoding, qint64 expectedBytes = 0);

    // Both throw ImportRefusal for a list that is refused; lines are numbered from 1, a CR LF
    // ending one line.
    void feed(QByteArrayView bytes);
    std::vector<AddressRecord> finish();

    // The whole list from its bytes.
    static std::vector<AddressRecord> read(QByteArrayView bytes, TextEncoding encoding);
    // The whole list from a file; throws ImportRefusal when the path names no regular file, and
    // ReadError when it cannot be opened or read to its end. `progress` hears the bytes read.
    static std::vector<AddressRecord> readFile(const QString &path, TextEncoding encoding,
                                               const StepProgress &progress = {});
    // Throws ImportRefusal when the path names no regular file; lets a caller refuse a pipe or a
    // folder before asking for the character set.
    static void requireFile(const QString &path);
    // Reads at most `max` of the `left` bytes still due from a file read to the size it had when
    // opened; 0 once none are due. Throws ReadError when the read fails or the file ends early.
    static qint64 readDue(QFile &file, char *data, qint64 max, qint64 left);

    // The character set for the answer to the encoding question (button 1, 2 or 3); none when the
    // question was closed without an answer.
    static std::optional<TextEncoding> encodingForAnswer(qint32 answer);

    // Bytes taken at a time: large enough to amortise the calls, small enough to stay in cache.
    static constexpr qsizetype BlockBytes = 1 << 18;
    // The longest line read, far beyond any address: an endless one must not take all memory.
    static constexpr qsizetype MaxLineBytes = 1 << 20;

private:
    static constexpr int NamedColumns = AddressRecord::ColumnCount - 1; // all but "#"

    void feedBlock(QByteArrayView bytes);
    // Takes the whole lines in [begin, end); only the last piece of a file may end without a
    // line end.
    void takeLines(const char *begin, const char *end);
    // Takes the line that begins at `line`; returns where it ends (its line end, or `end`).
    const char *takeLine(const char *line, const char *end);
    void takeHeader(const char *line, const char *end);
    // Adds `bytes` to the line whose end has not arrived yet.
    void carry(QByteArrayView bytes);
    void addRow(bool decode); // from m_fields, if the row test passes
    void reserveRows(QByteArrayView firstBytes);

    TextEncoding m_encoding;
    FieldDecoder m_decoder;
    qint64 m_expectedBytes;
    bool m_started = false;
    QByteArray m_carry; // bytes of a line whose end has not arrived yet
    bool m_headerTaken = false;
    qint64 m_lineNumber = 0;
    bool m_afterCarriageReturn = false;
    // 1-based header field of each named column (name ... longitude), 0 when the header lacks it.
    std::array<qsizetype, NamedColumns> m_fieldOfColumn{};
    qsizetype m_lastUsedField = 0;
    std::vector<QByteArrayView> m_fields; // the used fields of the current line, 1-based
    std::optional<RowArena> m_arena;
    std::vector<AddressRecord> m_rows;
};
