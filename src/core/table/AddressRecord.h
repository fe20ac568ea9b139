#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <span>
#include <utility>

class RowArena;

// One row of the address table: nine text cells, held back to back as UTF-8 in one block (see
// Utf8Text), so that a row costs one pointer and one block, and a loaded list little more than
// its file. Rows read from a file share large slabs (RowArena); a row built or changed on its own
// has a block of its own. Copying a row copies its text.
//
// Besides its nine cells a row may hold extra cells, kept after them in the same block: the
// region of the address, then its carried cells (see AddressList). A row without any costs
// nothing more; a carried cell the row does not hold reads as empty.
class AddressRecord {
public:
    enum Column {
        Number = 0,
        Name,
        Description,
        Street,
        Zip,
        City,
        Country,
        Latitude,
        Longitude,
    };
    static constexpr int ColumnCount = 9;
    using CellEnds = std::array<quint32, ColumnCount>;
    static constexpr int CacheLineBytes = 64;

    AddressRecord() = default;
    // Cells from column 0 on; missing ones stay empty.
    AddressRecord(std::initializer_list<QStringView> cells);
    AddressRecord(const AddressRecord &other);
    AddressRecord(AddressRecord &&other) noexcept
        : m_block(std::exchange(other.m_block, nullptr)) {}
    AddressRecord &operator=(const AddressRecord &other);
    AddressRecord &operator=(AddressRecord &&other) noexcept {
        if (this != &other)
            releaseBlock(std::exchange(m_block, std::exchange(other.m_block, nullptr)));
        return *this;
    }
    ~AddressRecord();

    // The cell as stored: UTF-8, a lone surrogate in its three-byte form.
    QByteArrayView cellUtf8(int column) const {
        if (!m_block)
            return {};
        const quint32 begin = column == 0 ? 0 : m_block->ends[size_t(column - 1)];
        return QByteArrayView(m_block->text() + begin, m_block->ends[size_t(column)] - begin);
    }
    // All nine cells as stored, back to back.
    QByteArrayView cellsUtf8() const {
        return m_block ? QByteArrayView(m_block->text(), m_block->ends.back()) : QByteArrayView();
    }
    QString cell(int column) const;
    // Starts fetching the row's text into the cache: a pass over many rows issues this a few
    // rows ahead, so that it waits for one memory access at a time no longer.
    void prefetch() const {
        __builtin_prefetch(m_block);
        __builtin_prefetch(reinterpret_cast<const char *>(m_block) + CacheLineBytes);
    }
    QString cellText(int column) const { return cell(column); }
    void setCell(int column, QStringView text);

    // The region (state, province, county) the address lies in; empty when the list has none.
    QByteArrayView regionUtf8() const { return extraUtf8(0); }
    QString region() const;
    void setRegion(QStringView text);
    // The cells of the source columns that are none of the table's, in the order of the file.
    int carriedCount() const { return std::max(0, extraCount() - 1); }
    QByteArrayView carriedUtf8(int index) const { return extraUtf8(index + 1); }
    QString carried(int index) const;
    QStringList carriedCells() const;
    void setCarriedCells(const QStringList &cells);

    friend bool operator==(const AddressRecord &a, const AddressRecord &b);

private:
    friend class RowArena;

    // The cell ends, then the text. A block in a slab knows how far back its slab begins.
    // Extra cells follow the nine cells' text: their count and ends (32 bits each, unaligned),
    // then their text, the ends counted from its start.
    struct Block {
        quint32 slabDistance : 31; // 0: a block of its own on the heap
        quint32 hasExtras : 1;
        CellEnds ends;
        char *text() { return reinterpret_cast<char *>(this + 1); }
        const char *text() const { return reinterpret_cast<const char *>(this + 1); }
        quint32 extraWord(int index) const {
            quint32 word;
            std::memcpy(&word, text() + ends.back() + sizeof(quint32) * size_t(index), sizeof word);
            return word;
        }
        int extraCount() const { return hasExtras ? int(extraWord(0)) : 0; }
        const char *extraText() const {
            return text() + ends.back() + extrasHeaderBytes(extraCount());
        }
        // Bytes after the header: all cells' text and the extras' count and ends.
        std::size_t textBytes() const {
            const int count = extraCount();
            return ends.back() + (count == 0 ? 0 : extrasHeaderBytes(count) + extraWord(count));
        }
    };
    static std::size_t extrasHeaderBytes(int count) {
        return sizeof(quint32) * (std::size_t(count) + 1);
    }

    using Extras = std::span<const QByteArrayView>;
    int extraCount() const { return m_block ? m_block->extraCount() : 0; }
    QByteArrayView extraUtf8(int index) const {
        if (index >= extraCount())
            return {};
        const quint32 begin = index == 0 ? 0 : m_block->extraWord(index);
        return QByteArrayView(m_block->extraText() + begin, m_block->extraWord(index + 1) - begin);
    }
    void replaceExtras(Extras extras);

    explicit AddressRecord(Block *block) : m_block(block) {}
    static Block *ownBlock(const std::array<QByteArrayView, ColumnCount> &cells,
                           Extras extras = {});
    static void releaseBlock(Block *block);

    Block *m_block = nullptr; // none: every cell empty
};
