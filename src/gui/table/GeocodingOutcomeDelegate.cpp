#include "gui/table/GeocodingOutcomeDelegate.h"

#include "core/geo/RowOutcomes.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

GeocodingOutcomeDelegate::GeocodingOutcomeDelegate(const AddressTableModel *table,
                                                   const RowOutcomes *outcomes, QObject *parent)
    : QStyledItemDelegate(parent), m_table(table), m_outcomes(outcomes) {}

bool GeocodingOutcomeDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                         const QStyleOptionViewItem &option,
                                         const QModelIndex &index) {
    const GeocodingOutcome *outcome =
        event->type() == QEvent::ToolTip ? m_outcomes->find(*m_table, index.row()) : nullptr;
    if (!outcome)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The service's texts are shown as they stand, never taken for markup.
    QToolTip::showText(event->globalPos(),
                       Qt::convertFromPlainText(outcome->toolTip(), Qt::WhiteSpaceNormal), view,
                       view->visualRect(index));
    event->accept();
    return true;
}

void GeocodingOutcomeDelegate::initStyleOption(QStyleOptionViewItem *option,
                                               const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const GeocodingOutcome *outcome = m_outcomes->find(*m_table, index.row());
    if (!outcome || !outcome->needsLook())
        return;
    // A row whose address changed since its answer came has coordinates to doubt, as a rough find.
    option->backgroundBrush =
        outcome->approximate() || outcome->changed ? ApproximateBackground : NotFoundBackground;
    // Dark text on the light colour, whatever the theme's text colour.
    option->palette.setColor(QPalette::Text, Qt::black);
}
