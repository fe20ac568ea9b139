#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <span>
#include <vector>

// Splits delimited text into records, as spreadsheets write it: fields separated by one byte
// (comma, semicolon or TAB), a field in double quotes may hold the separator, line breaks and
// doubled quotes; CR, LF and CR LF end a record; an empty line is no record. A quote inside an
// unquoted field, or after a closing one, is ordinary text. The bytes are those of the file: the
// separator, quote and line ends are the same byte in every character set read.
class CsvRecords {
public:
    explicit CsvRecords(char separator) : m_separator(separator) {}

    // Takes the complete records in [begin, end) and calls take(fields) for each; `atEnd` says
    // that the input ends there, so that a last record without line end is complete. Returns
    // how many bytes were taken: the rest begins a record whose end has not arrived. Throws
    // ImportRefusal when the input ends inside quotes.
    template <typename Take>
    qsizetype parse(const char *begin, const char *end, bool atEnd, Take &&take);

    // The line at which the record taken last began, counted from 1.
    qint64 recordLine() const { return m_recordLine; }
    // The line at which the input not yet taken begins.
    qint64 line() const { return m_line; }
    char separator() const { return m_separator; }

private:
    enum class Step { Field, RecordEnd, Incomplete };
    // Reads one field at `at`; sets `at` past it (onto its separator or line end).
    Step field(const char *&at, const char *end, bool atEnd);
    void countLineEnds(const char *begin, const char *end);

    char m_separator;
    qint64 m_line = 1;       // the line `at` is on
    qint64 m_recordLine = 0; // where the record taken last began
    bool m_afterCarriageReturn = false;
    std::vector<QByteArrayView> m_fields;
    QByteArray m_scratch; // fields that had to be unquoted
};

template <typename Take>
qsizetype CsvRecords::parse(const char *begin, const char *end, bool atEnd, Take &&take) {
    const char *at = begin;
    // The LF of a CR LF split between two pieces ends no further line.
    if (m_afterCarriageReturn && at != end && *at == '\n')
        ++at;
    m_afterCarriageReturn = false;
    const char *taken = at;
    if (m_scratch.capacity() < end - begin)
        m_scratch.reserve(end - begin);
    while (at != end) {
        const char *const recordStart = at;
        const qint64 startLine = m_line;
        m_fields.clear();
        m_scratch.resize(0);
        Step step;
        do {
            step = field(at, end, atEnd);
            if (step == Step::Incomplete) {
                m_line = startLine;
                return taken - begin;
            }
            if (step == Step::Field)
                ++at;
        } while (step == Step::Field);
        // `at` is on the line end, or at the end of the input.
        if (at != end) {
            if (*at == '\r') {
                if (at + 1 == end && !atEnd)
                    m_afterCarriageReturn = true;
                else if (at + 1 != end && at[1] == '\n')
                    ++at;
            }
            ++at;
            ++m_line;
        }
        taken = at;
        if (m_fields.size() == 1 && m_fields.front().isEmpty() && *recordStart != '"')
            continue; // an empty line
        m_recordLine = startLine;
        take(std::span<const QByteArrayView>(m_fields));
    }
    return taken - begin;
}
