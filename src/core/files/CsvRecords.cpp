#include "core/files/CsvRecords.h"

#include "core/files/ImportRefusal.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr quint64 Ones = 0x0101010101010101;
constexpr quint64 HighBits = 0x8080808080808080;

quint64 zeroBytes(quint64 word) {
    return (word - Ones) & ~word & HighBits;
}

// True when one of the eight bytes in `word` may be the separator, a quote or a line end (any
// byte below 14): lets the scan pass over eight ordinary bytes at a time.
bool maySpecial(quint64 word, quint64 separators) {
    return (((word - Ones * 14) & ~word & HighBits) | zeroBytes(word ^ separators) |
            zeroBytes(word ^ (Ones * quint64('"')))) != 0;
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

void CsvRecords::countLineEnds(const char *begin, const char *end) {
    for (const char *at = begin; at != end; ++at) {
        if (*at == '\n' ? !(at != begin && at[-1] == '\r') : *at == '\r')
            ++m_line;
    }
}

CsvRecords::Step CsvRecords::field(const char *&at, const char *end, bool atEnd) {
    if (at != end && *at == '"') {
        // Quoted: up to the closing quote, a doubled quote standing for one; what follows the
        // closing quote up to the separator is kept as it is.
        const qint64 startLine = m_line;
        const char *const open = at;
        const qsizetype scratchStart = m_scratch.size();
        const char *segment = ++at;
        bool copied = false;
        for (;;) {
            const char *const quote =
                static_cast<const char *>(std::memchr(at, '"', size_t(end - at)));
            if (!quote) {
                if (atEnd)
                    throw ImportRefusal(ImportRefusal::Kind::UnterminatedQuote, startLine);
                m_line = startLine;
                return Step::Incomplete;
            }
            if (quote + 1 == end && !atEnd) {
                m_line = startLine;
                return Step::Incomplete; // a doubled quote may be cut in two
            }
            at = quote + 1;
            if (at != end && *at == '"') {
                m_scratch.append(segment, quote + 1 - segment);
                segment = ++at;
                copied = true;
                continue;
            }
            countLineEnds(open, quote);
            const char *tail = at;
            while (tail != end && *tail != m_separator && !isLineEnd(*tail))
                ++tail;
            if (tail == end && !atEnd) {
                m_line = startLine;
                return Step::Incomplete;
            }
            if (!copied && tail == at) {
                m_fields.emplace_back(segment, quote);
            } else {
                m_scratch.append(segment, quote - segment);
                m_scratch.append(at, tail - at);
                // The scratch holds room for the whole piece, so it never moves under the
                // fields that point into it.
                m_fields.emplace_back(m_scratch.constData() + scratchStart,
                                      m_scratch.size() - scratchStart);
            }
            at = tail;
            break;
        }
    } else {
        const quint64 separators = Ones * quint64(static_cast<unsigned char>(m_separator));
        const char *const start = at;
        for (;;) {
            quint64 word;
            while (end - at >= 8 &&
                   (std::memcpy(&word, at, sizeof word), !maySpecial(word, separators)))
                at += 8;
            // A quote inside the field only slows the scan: back to eight bytes at a time.
            const char *const stop = std::min(end, at + 8);
            while (at != stop && *at != m_separator && !isLineEnd(*at))
                ++at;
            if (at != stop || at == end)
                break;
        }
        if (at == end && !atEnd)
            return Step::Incomplete;
        m_fields.emplace_back(start, at);
    }
    if (at == end || isLineEnd(*at))
        return Step::RecordEnd;
    return Step::Field;
}
