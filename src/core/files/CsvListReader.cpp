/*
 * Reads a comma- or semicolon-separated list into an AddressList, from bytes or from a file read
 * block by block. On its first piece a Pass skips a UTF-8 mark and a "sep=" line and fixes the
 * separator. It then checks UTF-8 text and hands each complete record to take, which makes the
 * first record the header and the rest rows or preview cells. detecting wraps each run so that,
 * when no set was named and no mark says UTF-8, invalid text restarts the pass as windows-1252.
 */
#include "core/files/CsvListReader.h"

#include "core/files/AddressListReader.h"
#include "core/files/ColumnMapping.h"
#include "core/files/CsvRecords.h"
#include "core/files/ImportRefusal.h"
#include "core/files/ListRowBuilder.h"
#include "core/files/RegularFile.h"
#include "core/table/Utf8Text.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QByteArrayView Utf8ByteOrderMark("\xEF\xBB\xBF", 3);
constexpr QByteArrayView SeparatorLine("sep=");

// Text read as UTF-8 that is not: read it again as windows-1252.
struct NotUtf8 {};

// The buffer is sized for the worst expansion into UTF-8; decode returns the bytes it wrote, which
// are then turned into UTF-16.
QString decoded(QByteArrayView field, const FieldDecoder &decoder) {
    QByteArray utf8(field.size() * FieldDecoder::MaxExpansion + FieldDecoder::Slack,
                    Qt::Uninitialized);
    return Utf8Text::toUtf16(QByteArrayView(utf8.constData(), decoder.decode(field, utf8.data())));
}

// One pass over a list, fed in pieces: the start (mark, separator line, header), then records.
class Pass {
public:
    Pass(const CsvListReader::Options &options, TextEncoding encoding, bool detected,
         qint64 expectedBytes)
        : m_options(options), m_encoding(encoding), m_detected(detected), m_decoder(encoding),
          m_expectedBytes(expectedBytes), m_records(options.separator) {}

    // Takes what it can of `bytes`; returns how much.
    qsizetype feed(QByteArrayView bytes, bool atEnd) {
        const char *begin = bytes.data();
        const char *const end = begin + bytes.size();
        // Returning 0 makes the caller keep the bytes and offer them again with more. This goes on
        // until the first line is whole, the input ends or a full block has come, since the mark
        // and the separator line are recognised only at the start.
        if (!m_started) {
            if (!atEnd && bytes.size() < qsizetype(AddressListReader::BlockBytes) &&
                !bytes.contains('\n') && !bytes.contains('\r'))
                return 0; // the first line has not arrived whole yet
            m_started = true;
            if (bytes.startsWith(Utf8ByteOrderMark))
                begin += Utf8ByteOrderMark.size();
            const char separator = readSeparatorLine(begin, end);
            // A separator named in the options wins. Otherwise the "sep=" line decides, then the
            // count on the first line, and comma when neither gives one.
            if (m_options.separator == 0)
                m_records = CsvRecords(
                    separator != 0 ? separator
                                   : CsvListReader::separatorOf(QByteArrayView(begin, end)));
            if (m_records.separator() == 0)
                m_records = CsvRecords(',');
        }
        const char *const checked = checkText(begin, end, atEnd);
        // The count returned includes a skipped mark and separator line, so the caller drops those
        // with the first records.
        const qsizetype taken =
            m_records.parse(begin, checked, atEnd, [this](auto fields) { take(fields); });
        return begin - bytes.data() + taken;
    }

    AddressList finish() {
        if (!m_builder)
            throw ImportRefusal::noKnownColumn({}, 0);
        return m_builder->finish();
    }

    CsvListReader::Head head() const {
        CsvListReader::Head head;
        head.headers = m_headers;
        head.rows = m_preview;
        head.encoding = m_encoding;
        head.separator = m_records.separator();
        return head;
    }
    // This must come before the header record is fed; otherwise the pass maps the header and
    // builds rows.
    void collectHead(int rows) { m_headRows = rows; }
    // The line where the record that has not ended yet begins.
    qint64 line() const { return m_records.line(); }

private:
    // A "sep=X" first line, as spreadsheets write it to name the separator; skips it.
    char readSeparatorLine(const char *&begin, const char *end) {
        const QByteArrayView start(begin, end);
        // The line must be "sep=" and exactly one character, then a line end or the end of the
        // bytes. Otherwise, as with "sep=;x", it stays and is parsed as the header.
        if (!start.startsWith(SeparatorLine) || start.size() < SeparatorLine.size() + 1)
            return 0;
        const qsizetype after = SeparatorLine.size() + 1;
        if (after != start.size() && start[after] != '\n' && start[after] != '\r')
            return 0;
        const char separator = start[SeparatorLine.size()];
        begin += after;
        if (begin != end && *begin == '\r')
            ++begin;
        if (begin != end && *begin == '\n')
            ++begin;
        return separator;
    }

    // Returns where the text checked so far ends: a sequence that the end of the piece may have
    // cut short is held back, unread, and checked again with the next piece.
    const char *checkText(const char *begin, const char *end, bool atEnd) {
        if (m_encoding != TextEncoding::Utf8)
            return end;
        const char *const invalid = FieldDecoder::firstInvalidUtf8(begin, end);
        // An invalid byte within the last three of a piece that is not the last may begin a
        // character the next piece completes. The text therefore stops there and is checked again
        // with the next piece.
        if (invalid == end || (!atEnd && end - invalid < 4))
            return invalid;
        // Without a named set or a mark, the text is not refused but thrown to detecting, which
        // reads it all again as windows-1252.
        if (m_detected)
            throw NotUtf8{};
        throw ImportRefusal(ImportRefusal::Kind::InvalidUtf8,
                            m_records.line() + std::count(begin, invalid, '\n'));
    }

    void take(std::span<const QByteArrayView> fields) {
        // UTF-8 fields were already checked by checkText and pass on as they are; other sets are
        // decoded field by field.
        const FieldDecoder *decoder = m_encoding == TextEncoding::Utf8 ? nullptr : &m_decoder;
        if (!m_headerTaken) {
            m_headerTaken = true;
            for (QByteArrayView field : fields)
                m_headers.append(decoder ? decoded(field, m_decoder) : Utf8Text::toUtf16(field));
            // In head mode the header is not mapped, so a header that maps nothing is still shown
            // rather than refused.
            if (m_headRows >= 0)
                return;
            ColumnMapping mapping = ColumnMapping::forList(m_headers, m_options.mapping);
            m_builder =
                std::make_unique<ListRowBuilder>(m_headers, std::move(mapping), m_expectedBytes);
            return;
        }
        if (m_headRows >= 0) {
            if (m_preview.size() < m_headRows) {
                QStringList cells;
                for (QByteArrayView field : fields)
                    cells.append(decoder ? decoded(field, m_decoder) : Utf8Text::toUtf16(field));
                m_preview.append(cells);
            }
            return;
        }
        m_builder->add(fields, decoder);
    }

    const CsvListReader::Options &m_options;
    TextEncoding m_encoding;
    bool m_detected;
    FieldDecoder m_decoder;
    qint64 m_expectedBytes;
    CsvRecords m_records;
    bool m_started = false;
    bool m_headerTaken = false;
    QStringList m_headers;
    int m_headRows = -1; // from 0 on: collecting the head, not reading rows
    QList<QStringList> m_preview;
    std::unique_ptr<ListRowBuilder> m_builder;
};

// Runs `pass` over the input; without a named character set, again as windows-1252 when the
// text turns out not to be UTF-8.
template <typename Run>
auto detecting(QByteArrayView start, const CsvListReader::Options &options, Run &&run) {
    // A mark says UTF-8, and so does text that is valid.
    const TextEncoding encoding = options.encoding.value_or(TextEncoding::Utf8);
    // With a mark or a named set, detected is false, so invalid UTF-8 is refused instead of read
    // again.
    const bool detected = !options.encoding && !start.startsWith(Utf8ByteOrderMark);
    try {
        return run(encoding, detected);
    } catch (const NotUtf8 &) {
        // The retry is a new pass from the first byte; for a file, run opens and reads it again.
        return run(TextEncoding::WindowsLatin1, false);
    }
}

} // namespace

char CsvListReader::separatorOf(QByteArrayView start) {
    if (start.startsWith(Utf8ByteOrderMark))
        start = start.sliced(Utf8ByteOrderMark.size());
    if (start.startsWith(SeparatorLine) && start.size() > SeparatorLine.size())
        return start[SeparatorLine.size()];
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    // Each quote flips the quoted state, so a doubled quote leaves it unchanged, and a TAB outside
    // quotes gives 0. Example: Name;Street;"Town, City" counts two semicolons and no comma, so it
    // gives ';'; a tie goes to comma.
    for (char c : start) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\t')
            return 0;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
    }
    if (commas == 0 && semicolons == 0)
        return 0;
    return semicolons > commas ? ';' : ',';
}

CsvListReader::Head CsvListReader::head(QByteArrayView start, const Options &options, int rows,
                                        bool whole) {
    return detecting(start, options, [&](TextEncoding encoding, bool detected) {
        Pass pass(options, encoding, detected, 0);
        pass.collectHead(rows);
        // The start is fed only once. With `whole` false an unfinished last record is not taken,
        // and a start under a block with no line end gives an empty head.
        pass.feed(start, whole);
        return pass.head();
    });
}

AddressList CsvListReader::read(QByteArrayView bytes, const Options &options) {
    return detecting(bytes, options, [&](TextEncoding encoding, bool detected) {
        Pass pass(options, encoding, detected, bytes.size());
        pass.feed(bytes, true);
        return pass.finish();
    });
}

AddressList CsvListReader::readFile(const QString &path, const Options &options,
                                    const StepProgress &progress) {
    AddressListReader::requireFile(path);
    auto run = [&](TextEncoding encoding, bool detected) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw AddressListReader::ReadError(file.errorString().toStdString());
        // Read to the size seen at open, as the tab-separated list is.
        qint64 left = file.size();
        Pass pass(options, encoding, detected, left);
        QByteArray buffer;
        qsizetype held = 0; // bytes of a record whose end has not arrived
        bool atEnd = false;
        while (!atEnd) {
            buffer.resize(held + AddressListReader::BlockBytes);
            const qint64 got = AddressListReader::readDue(file, buffer.data() + held,
                                                          AddressListReader::BlockBytes, left);
            left -= got;
            // readDue returns 0 only when nothing is due, so the last feed, with atEnd set, gets
            // the held bytes alone.
            atEnd = got == 0;
            const qsizetype size = held + qsizetype(got);
            const qsizetype taken = pass.feed(QByteArrayView(buffer.constData(), size), atEnd);
            held = size - taken;
            // A record still unfinished after more than MaxLineBytes is refused at the line where
            // it begins.
            if (held > AddressListReader::MaxLineBytes)
                throw ImportRefusal(ImportRefusal::Kind::LineTooLong, pass.line());
            std::memmove(buffer.data(), buffer.constData() + taken, size_t(held));
            reportStep(progress, file.pos(), file.size());
        }
        return pass.finish();
    };
    QFile probe(path);
    QByteArray start;
    // Only the first three bytes are probed, to look for the mark; if this open fails, run's own
    // open throws ReadError.
    if (probe.open(QIODevice::ReadOnly))
        start = probe.read(Utf8ByteOrderMark.size());
    return detecting(start, options, run);
}
