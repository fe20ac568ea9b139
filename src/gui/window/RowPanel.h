#pragma once

#include <QDockWidget>

#include <functional>

class AddressTableModel;
class QAction;
class QVBoxLayout;
class QLabel;
struct GeocodingOutcome;

// The selected row in plain words, beside the table: what was asked for, what became of it (the
// service's answer, where it came from and when, or a position set by hand), the cells of its
// carried columns, and the review's commands as buttons.
class RowPanel : public QDockWidget {
    Q_OBJECT
public:
    // `outcome` gives a row's outcome, nullptr when none is recorded.
    RowPanel(const AddressTableModel *table,
             std::function<const GeocodingOutcome *(int row)> outcome, QWidget *parent = nullptr);

    // A button that triggers `action`, enabled and named as it is.
    void addCommand(QAction *action);
    // Shows the row, or a hint where `row` is -1 (none or several selected).
    void showRow(int row);
    QString text() const;

private:
    const AddressTableModel *m_table;
    std::function<const GeocodingOutcome *(int row)> m_outcome;
    QLabel *m_text;
    QVBoxLayout *m_commands;
};
