/*
 * Handles a column-sort event of SortableListbox by passing the column to SortIt and reporting the
 * event as handled; the two date conversions return their text as given.
 */
#include "table/SortableListbox.h"

bool SortableListbox::Event_SortColumn(qint32 column) {
    SortIt(column);
    return true;
}
void SortableListbox::SortIt(qint32) {}
void SortableListbox::swap(qint32, qint32) {}
void SortableListbox::aSort(qint32, qint32, qint32, qint32) {}
void SortableListbox::nSort(qint32, qint32, qint32, qint32) {}
QString SortableListbox::p_ConvertDate(const QString &text) {
    return text;
}
QString SortableListbox::p_ReConvertDate(const QString &text) {
    return text;
}
