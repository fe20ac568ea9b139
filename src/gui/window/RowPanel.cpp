/*
 * Builds a dock that shows one table row as selectable plain text in a scroll area, with command
 * buttons stacked below it. The constructor lays out the widgets and starts on the hint. showRow
 * reads the row's cells from the table, and its outcome through the supplied function, only when
 * it is called, so it has to be called again whenever the selection or the row changes. text
 * returns what the label shows.
 */
#include "gui/window/RowPanel.h"

#include "core/geo/GeocodingOutcome.h"
#include "core/table/AddressTableModel.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

RowPanel::RowPanel(const AddressTableModel *table,
                   std::function<const GeocodingOutcome *(int row)> outcome, QWidget *parent)
    : QDockWidget(tr("Row panel"), parent), m_table(table), m_outcome(std::move(outcome)),
      m_text(new QLabel), m_commands(new QVBoxLayout) {
    // Also the preferences key that keeps whether it shows.
    setObjectName(u"RowPanel"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setMargin(6);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_text);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(scroll, 1);
    layout->addLayout(m_commands);
    setWidget(content);
    // Starts with the hint until a row is chosen.
    showRow(-1);
}

// The buttons one under another: side by side, the longer texts of some languages made the
// panel, and with it the window, wider than a small screen.
void RowPanel::addCommand(QAction *action) {
    auto *button = new QToolButton;
    button->setDefaultAction(action);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_commands->addWidget(button);
}

void RowPanel::showRow(int row) {
    // Any row outside the table gets the hint, not only -1.
    if (row < 0 || row >= m_table->rowCountAll()) {
        m_text->setText(tr("Select one row to see it here."));
        return;
    }
    const auto cell = [this, row](int column) { return m_table->cell(row, column); };
    QStringList place;
    // The parts are street, then zip and city joined by a space, then country, and empty parts are
    // skipped: an empty street, zip 10115, an empty city and country DE give "10115, DE".
    for (const QString &part :
         {cell(AddressRecord::Street),
          QStringList{cell(AddressRecord::Zip), cell(AddressRecord::City)}.join(u' ').trimmed(),
          cell(AddressRecord::Country)})
        if (!part.isEmpty())
            place.append(part);
    QStringList lines{tr("Row #%1: %2").arg(cell(AddressRecord::Number), cell(AddressRecord::Name)),
                      tr("Asked for: %1").arg(place.join(u", "_s))};
    const QString latitude = cell(AddressRecord::Latitude);
    const QString longitude = cell(AddressRecord::Longitude);
    // The line appears when either cell holds text, and an empty one stays blank after its comma.
    if (!latitude.isEmpty() || !longitude.isEmpty())
        lines.append(tr("Coordinates: %1, %2").arg(latitude, longitude));
    const GeocodingOutcome *outcome = m_outcome(row);
    lines.append(outcome ? outcome->toolTip()
                         : tr("No outcome: the row was not fetched, and the answer store keeps no "
                              "answer for it."));
    // Carried text is added only when there is some.
    if (const QString carried = m_table->carriedText(row); !carried.isEmpty())
        lines.append(carried);
    m_text->setText(lines.join(u'\n'));
}

QString RowPanel::text() const {
    return m_text->text();
}
