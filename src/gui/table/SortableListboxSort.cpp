// The list's own column sort: a heading click sorts the whole table by that column, as text, as
// numbers or as dates, with a progress window while it runs.
#include "gui/table/SortableListbox.h"

#include "core/table/AddressTableModel.h"
#include "core/table/ColumnSorter.h"
#include "gui/dialogs/Guarded.h"
#include "gui/dialogs/StatusBarWindow.h"

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sorts the rows first..last of `table` and moves them in one step. The progress window is told
// the first row of every range the sort partitions.
void sortRows(AddressTableModel &table, StatusBarWindow *progressWindow, qint32 first, qint32 last,
              qint32 direction, qint32 column, ColumnSorter::KeyKind kind) {
    ColumnSorter::Progress progress;
    if (progressWindow)
        progress = [progressWindow](qint32 row) { progressWindow->Update(row); };
    table.permuteRows(
        ColumnSorter::sortedOrder(table.records(), first, last, direction, column, kind, progress));
}

} // namespace

bool SortableListbox::Event_SortColumn(qint32 column) {
    Guarded(u"Exception in SortableListBox: SortColumn"_s, [&] { SortIt(column); });
    return true;
}

void SortableListbox::SortIt(qint32 column) {
    Guarded(u"Exception in SortableListBox: SortIt"_s, [&] {
        // The heading index names the column sorted last, so a repeated click inverts.
        if (column == headingIndex())
            Descending = !Descending;
        const qint32 last = rowCount() - 1;
        if (last <= 0)
            return;
        TaskStatusWin = new StatusBarWindow(this);
        TaskStatusWin->Initialize(tr("Tabelle sortieren..."), last);
        const qint32 direction = Descending ? ColumnSorter::Descending : ColumnSorter::Ascending;

        switch (ColumnSortTypes.value(column, TextSort)) {
        case TextSort:
            aSort(0, last, direction, column);
            break;
        case NumericSort:
            nSort(0, last, direction, column);
            break;
        case DateSort: {
            if (column < 0 || column >= AddressRecord::ColumnCount)
                throw std::out_of_range("SortIt: no such column");
            // The cells are rewritten in place and announced once, after the conversion back.
            std::vector<AddressRecord> &records = m_table->mutableRecords();
            for (AddressRecord &record : records)
                record.setCell(column, p_ConvertDate(record.cellText(column)));
            nSort(0, last, direction, column);
            for (AddressRecord &record : records)
                record.setCell(column, p_ReConvertDate(record.cellText(column)));
            m_table->announceColumnChanged(column);
            break;
        }
        }

        setSortedColumn(column);
        TaskStatusWin->close();
    });
}

void SortableListbox::swap(qint32 row1, qint32 row2) {
    Guarded(u"Exception in SortableListBox: Swap"_s, [&] {
        if (row1 < 0 || row2 < 0 || row1 >= rowCount() || row2 >= rowCount())
            throw std::out_of_range("swap: no such row");
        for (int column = 0; column < AddressRecord::ColumnCount; ++column) {
            const QString text = m_table->cell(row1, column);
            m_table->setCell(row1, column, m_table->cell(row2, column));
            m_table->setCell(row2, column, text);
        }
    });
}

void SortableListbox::aSort(qint32 first, qint32 last, qint32 direction, qint32 column) {
    Guarded(u"Exception in aSort"_s, [&] {
        sortRows(*m_table, TaskStatusWin, first, last, direction, column,
                 ColumnSorter::KeyKind::Text);
    });
}

void SortableListbox::nSort(qint32 first, qint32 last, qint32 direction, qint32 column) {
    Guarded(u"Exception in nSort"_s, [&] {
        sortRows(*m_table, TaskStatusWin, first, last, direction, column,
                 ColumnSorter::KeyKind::Number);
    });
}

QString SortableListbox::p_ConvertDate(const QString &text) {
    QString converted;
    Guarded(u"Exception in p_ConvertDate"_s, [&] { converted = ColumnSorter::convertDate(text); });
    return converted;
}

QString SortableListbox::p_ReConvertDate(const QString &text) {
    QString reconverted;
    Guarded(u"Exception in p_ReConvertDate"_s,
            [&] { reconverted = ColumnSorter::reconvertDate(text); });
    return reconverted;
}
