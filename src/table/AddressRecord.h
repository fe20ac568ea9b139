#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <initializer_list>
#include <utility>

// One row of the address table: nine text cells, held back to back in a single string so that a
// million rows cost one allocation each instead of nine.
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

    AddressRecord() = default;
    // Cells from column 0 on; missing ones stay empty.
    AddressRecord(std::initializer_list<QStringView> cells);
    // The nine cells already back to back in `text`, cell n ending at cellEnds[n]; for building
    // many rows without copying each one again.
    AddressRecord(QString text, const std::array<quint32, ColumnCount> &cellEnds)
        : m_text(std::move(text)), m_end(cellEnds) {}

    QStringView cell(int column) const {
        const qsizetype begin = column == 0 ? 0 : m_end[column - 1];
        return QStringView(m_text).sliced(begin, m_end[column] - begin);
    }
    QString cellText(int column) const { return cell(column).toString(); }
    void setCell(int column, QStringView text);

    friend bool operator==(const AddressRecord &a, const AddressRecord &b) {
        return a.m_end == b.m_end && a.m_text == b.m_text;
    }

private:
    QString m_text;
    std::array<quint32, ColumnCount> m_end{}; // end of each cell in m_text
};
