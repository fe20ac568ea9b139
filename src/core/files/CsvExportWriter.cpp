#include "core/files/CsvExportWriter.h"

#include "core/files/ExportRows.h"
#include "core/table/Utf8Text.h"

#include <array>

namespace {

constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";
constexpr QByteArrayView LineEnd = "\r\n";

// The bytes that put a cell in quotes.
constexpr std::array<bool, 256> QuotedBytes = [] {
    std::array<bool, 256> quoted{};
    for (const unsigned char c : {'"', ',', ';', '\t', '\n', '\r'})
        quoted[c] = true;
    return quoted;
}();

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a reader that guesses types takes the text for a number: blanks around an optional
// sign, digits with at most one point, and an exponent (e or d) with its own sign.
bool readsAsNumber(QByteArrayView text) {
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size && isSpace(text[at]))
        ++at;
    if (at == size)
        return false;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    bool point = false;
    bool exponent = false;
    bool justAfterExponent = false;
    bool digits = false;
    for (; at < size; ++at) {
        const char c = text[at];
        if (isDigit(c)) {
            justAfterExponent = false;
            digits = true;
        } else if (isSpace(c)) {
            while (at < size && isSpace(text[at]))
                ++at;
            return at == size;
        } else if (c == '+' || c == '-') {
            if (!justAfterExponent)
                return false;
            justAfterExponent = false;
        } else if (c == '.') {
            if (point || justAfterExponent)
                return false;
            point = true;
        } else if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
            const char next = at + 1 < size ? text[at + 1] : '\0';
            if (!digits || exponent || !(next == '+' || next == '-' || isDigit(next)))
                return false;
            exponent = true;
            justAfterExponent = true;
        } else {
            return false;
        }
    }
    return true;
}

constexpr quint64 Ones = 0x0101010101010101;
constexpr quint64 HighBits = Ones * 0x80;

// True when one of the eight bytes in `word` may put its cell in quotes (is below 14, a quote, a
// comma or a semicolon): only such cells need a closer look.
bool mayNeedQuotes(quint64 word) {
    const auto hasZeroByte = [](quint64 x) { return (x - Ones) & ~x & HighBits; };
    return (((word - Ones * 14) & ~word & HighBits) | hasZeroByte(word ^ (Ones * '"')) |
            hasZeroByte(word ^ (Ones * ',')) | hasZeroByte(word ^ (Ones * ';'))) != 0;
}

bool mayNeedQuotes(QByteArrayView text) {
    return Utf8Text::anyWord(text, Ones * 'a', [](quint64 word) { return mayNeedQuotes(word); });
}

void appendCell(Utf8BlockWriter &writer, QByteArrayView text, bool guard) {
    if (text.isEmpty())
        return;
    bool special = false;
    qsizetype quotes = 0;
    if (mayNeedQuotes(text)) {
        for (const char c : text) {
            if (QuotedBytes[static_cast<unsigned char>(c)]) {
                special = true;
                quotes += c == '"';
            }
        }
    }
    const bool formula = guard && ExportRows::looksLikeFormula(text);
    const bool quoted = special || (!formula && readsAsNumber(text));
    char *out = writer.reserve(text.size() + quotes + 3);
    if (quoted)
        *out++ = '"';
    if (formula)
        *out++ = '\'';
    if (quotes == 0) {
        out = std::copy(text.begin(), text.end(), out);
    } else {
        for (const char c : text) {
            *out++ = c;
            if (c == '"')
                *out++ = '"';
        }
    }
    if (quoted)
        *out++ = '"';
    writer.commit(out);
}

} // namespace

namespace CsvExportWriter {

void write(const ExportTable &table, const Utf8BlockWriter::Sink &sink,
           const StepProgress &progress) {
    const ExportRows rows(table, true);
    Utf8BlockWriter writer(sink);
    writer.append(ByteOrderMark);
    // The names as GDAL writes them: quoted where needed, never read as numbers or formulas.
    for (qsizetype i = 0; i < rows.names().size(); ++i) {
        if (i > 0)
            writer.append(",");
        const QByteArray &name = rows.names()[i];
        const bool quoted = std::ranges::any_of(
            name, [](char c) { return QuotedBytes[static_cast<unsigned char>(c)]; });
        if (quoted)
            appendCell(writer, name, false);
        else
            writer.append(name);
    }
    writer.append(LineEnd);
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        reportRow(progress, row, table.rows.size());
        rows.forEachCell(row, [&writer](int attribute, QByteArrayView text) {
            if (attribute > 0)
                writer.append(",");
            appendCell(writer, text, true);
        });
        writer.append(LineEnd);
    }
    writer.finish();
}

} // namespace CsvExportWriter
