#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class AddressTableModel;
class RowOutcomes;

// Draws a coordinate cell with the colour of its row's outcome when the row needs a look, and
// shows the outcome as the cell's tool tip.
class GeocodingOutcomeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static inline const QColor NotFoundBackground{0xf4, 0xc7, 0xc3}; // not found, no coordinates
    static inline const QColor ApproximateBackground{0xff, 0xe9,
                                                     0xa8}; // partial, approximate, changed

    GeocodingOutcomeDelegate(const AddressTableModel *table, const RowOutcomes *outcomes,
                             QObject *parent = nullptr);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const AddressTableModel *m_table;
    const RowOutcomes *m_outcomes;
};
