/*
 * Shows the candidate answers for one address as rows of place, type and distance from an optional
 * position, and lets the user pick one. Rows are added in the order of the list, so chosen()
 * returns the picked candidate's index in that list, or -1. Distances come from kilometres(), a
 * haversine over a sphere of the mean earth radius.
 */
#include "gui/dialogs/CandidatesDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace {

// The earth's mean radius in kilometres.
constexpr double EarthRadiusKm = 6371.0088;
constexpr int Width = 640;

std::optional<CandidatesDialog::Position> positionOf(const AnswerCandidate &candidate) {
    // Both coordinates must parse as numbers. If either fails, the candidate has no position and
    // its distance shows a dash.
    bool latitudeOk = false;
    bool longitudeOk = false;
    const double latitude = candidate.latitude.toDouble(&latitudeOk);
    const double longitude = candidate.longitude.toDouble(&longitudeOk);
    if (!latitudeOk || !longitudeOk)
        return std::nullopt;
    return CandidatesDialog::Position{latitude, longitude};
}

} // namespace

CandidatesDialog::CandidatesDialog(const QList<AnswerCandidate> &candidates,
                                   std::optional<Position> from, QWidget *parent)
    : QDialog(parent), m_list(new QTreeWidget(this)) {
    setWindowTitle(tr("Other candidates"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({tr("Place"), tr("Type"), tr("Distance")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    for (const AnswerCandidate &candidate : candidates) {
        const std::optional<Position> to = positionOf(candidate);
        // A dash where there is nothing to measure from or to.
        const QString distance =
            from && to ? tr("%1 km").arg(QLocale().toString(kilometres(*from, *to), 'f', 1))
                       : u"–"_s;
        auto *item = new QTreeWidgetItem(m_list, {candidate.label, candidate.type, distance});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, candidate.label);
    }
    // Set after the rows are in, so that these two columns fit their contents and column 0 takes
    // the rest of the width.
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The first row is preselected, so OK without a click picks the first candidate.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click makes the clicked item current and accepts, so it picks that row.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // The width is fixed and the height follows the layout's size hint.
    resize(Width, sizeHint().height());
}

int CandidatesDialog::chosen() const {
    // Gives -1 when the dialog was cancelled or no row is current.
    return result() == Accepted && m_list->currentItem()
               ? m_list->indexOfTopLevelItem(m_list->currentItem())
               : -1;
}

// The haversine formula: exact enough for a sphere, and the earth is one to within 0.5 %.
double CandidatesDialog::kilometres(Position from, Position to) {
    const auto radians = [](double degrees) { return degrees * std::numbers::pi / 180.0; };
    const double dLatitude = radians(to.latitude - from.latitude);
    const double dLongitude = radians(to.longitude - from.longitude);
    // For one degree of latitude, dLatitude is 0.017453 and a is about 7.615e-5, giving 2 ×
    // 6371.0088 × 0.0087265, about 111.2 km.
    const double a = std::sin(dLatitude / 2) * std::sin(dLatitude / 2) +
                     std::cos(radians(from.latitude)) * std::cos(radians(to.latitude)) *
                         std::sin(dLongitude / 2) * std::sin(dLongitude / 2);
    // a is held at 1 or below, since rounding just above 1 would make asin return NaN for nearly
    // opposite points.
    return 2 * EarthRadiusKm * std::asin(std::sqrt(qMin(1.0, a)));
}
