/*
 * Turns each incoming record into an AddressRecord stored in a RowArena. add() first gathers the
 * non-empty mapped fields of each target. It drops the record when none of the first five targets
 * got a value. Otherwise it writes the row number, the mapped columns with parts joined by blanks,
 * and then, after an offset, the region and the carried fields. All of this goes into one reserved
 * block, which is then committed. finish() names the carried columns and hands over the rows. It
 * resets the arena, so add must not be called after it.
 */
#include "core/files/ListRowBuilder.h"

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// A row needs one of name, description, street, zip or city; country and coordinates don't count.
constexpr int RowTestColumns = 5;
// Digits of the longest record number a row can get.
constexpr int MaxNumberDigits = 20;

// A record shorter than the header yields empty views for its missing fields, which add treats
// like empty cells.
QByteArrayView fieldAt(std::span<const QByteArrayView> fields, int field) {
    return size_t(field) < fields.size() ? fields[size_t(field)] : QByteArrayView();
}

} // namespace

ListRowBuilder::ListRowBuilder(QStringList headers, ColumnMapping mapping, qint64 expectedBytes)
    : m_headers(std::move(headers)), m_mapping(std::move(mapping)),
      m_carried(m_mapping.carriedFields(int(m_headers.size()))),
      m_longestRecord(int(m_headers.size())) {
    // A quarter more than the input size is reserved to leave room for row numbers and decoded
    // text. For example, 4000000 bytes expected reserves 5000000.
    if (expectedBytes > 0)
        m_arena.emplace(expectedBytes + expectedBytes / 4);
    else
        m_arena.emplace();
}

void ListRowBuilder::add(std::span<const QByteArrayView> fields, const FieldDecoder *decoder) {
    std::array<QByteArrayView, ColumnMapping::Targets * ColumnMapping::MaxStreetParts> parts;
    std::array<int, ColumnMapping::Targets> partCount{};
    bool passes = false;
    // Targets are numbered from 1. The parts of target t sit at (t-1)*MaxStreetParts onward, with
    // partCount counting how many that target holds.
    for (int target = 1; target <= ColumnMapping::Targets; ++target) {
        for (int field : m_mapping.fields(target)) {
            const QByteArrayView value = fieldAt(fields, field);
            if (value.isEmpty())
                continue;
            parts[size_t((target - 1) * ColumnMapping::MaxStreetParts +
                         partCount[size_t(target - 1)]++)] = value;
            passes = passes || target <= RowTestColumns;
        }
    }
    if (!passes)
        return;
    const int recordFields = int(fields.size());
    // A record longer than any before it adds its extra fields to the carried ones, so rows that
    // arrive later keep those columns as well.
    if (recordFields > m_longestRecord) {
        for (int field = m_longestRecord; field < recordFields; ++field)
            m_carried.push_back(field);
        m_longestRecord = recordFields;
    }
    // The carried cells of this record: those of the fields it has, the empty rest left off.
    size_t carriedCount = m_carried.size();
    // Trailing empty carried cells are not stored; the row ends at its last non-empty carried
    // cell.
    while (carriedCount > 0 && fieldAt(fields, m_carried[carriedCount - 1]).isEmpty())
        --carriedCount;
    // The extra cells are the region at index 0 plus the carried cells.
    const int extraCount = int(carriedCount) + 1;

    // This is an upper bound on the row's bytes: the number's digits, the blanks, the gap before
    // the extras and the decoder's slack, plus every field times its largest growth when decoded.
    const qsizetype expansion = decoder ? FieldDecoder::MaxExpansion : 1;
    qsizetype maxBytes = MaxNumberDigits + ColumnMapping::MaxStreetParts +
                         qsizetype(RowArena::extrasOffset(extraCount)) + FieldDecoder::Slack;
    for (QByteArrayView field : fields)
        maxBytes += field.size() * expansion;
    char *const text = m_arena->reserve(size_t(maxBytes));
    auto put = [decoder](QByteArrayView bytes, char *out) {
        return decoder ? decoder->decode(bytes, out) : std::copy(bytes.begin(), bytes.end(), out);
    };

    char digits[MaxNumberDigits];
    char *const digitsEnd = digits + MaxNumberDigits;
    char *digitsBegin = digitsEnd;
    // The 1-based row number is written from its last digit backward. The 12th row gives '2'
    // first, then '1'.
    for (size_t number = m_rows.size() + 1; number != 0; number /= 10)
        *--digitsBegin = char('0' + number % 10);
    char *out = std::copy(digitsBegin, digitsEnd, text);
    AddressRecord::CellEnds ends;
    // ends[0] ends the number cell, and ends[t] ends target t's cell. Each is an offset from text.
    ends[0] = quint32(out - text);
    for (int target = 1; target < ColumnMapping::Region; ++target) {
        for (int part = 0; part < partCount[size_t(target - 1)]; ++part) {
            if (part > 0)
                *out++ = ' ';
            out = put(parts[size_t((target - 1) * ColumnMapping::MaxStreetParts + part)], out);
        }
        ends[size_t(target)] = quint32(out - text);
    }
    // The extras begin at a gap of extrasOffset(extraCount) bytes after the columns, and their
    // ends are measured from extraText.
    char *const extraText = out + RowArena::extrasOffset(extraCount);
    m_extraEnds.resize(size_t(extraCount));
    out = extraText;
    // Only the first part mapped to the region is kept.
    if (partCount[ColumnMapping::Region - 1] > 0)
        out = put(parts[(ColumnMapping::Region - 1) * ColumnMapping::MaxStreetParts], out);
    m_extraEnds[0] = quint32(out - extraText);
    for (size_t i = 0; i < carriedCount; ++i) {
        out = put(fieldAt(fields, m_carried[i]), out);
        m_extraEnds[i + 1] = quint32(out - extraText);
    }
    m_rows.push_back(m_arena->commit(ends, m_extraEnds));
}

// The cells are converted to UTF-8 and kept in m_utf8, so the views in m_fields stay valid while
// add runs. Both vectors are cleared at the next call.
void ListRowBuilder::add(const QStringList &cells) {
    m_utf8.clear();
    m_fields.clear();
    for (const QString &cell : cells)
        m_utf8.push_back(cell.toUtf8());
    for (const QByteArray &cell : m_utf8)
        m_fields.emplace_back(cell);
    add(m_fields);
}

// A carried field within the header takes its header name, and one beyond it gets a 1-based
// "Column N": field 7 gives "Column 8".
AddressList ListRowBuilder::finish() {
    AddressList list;
    for (int field : m_carried)
        list.carriedHeaders.append(field < m_headers.size() ? m_headers[field]
                                                            : u"Column %1"_s.arg(field + 1));
    m_arena.reset(); // gives back what the rows left of its last slab
    list.rows = std::move(m_rows);
    return list;
}
