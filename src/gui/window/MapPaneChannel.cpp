/*
 * Turns the page's invokable calls into signals for the window, passing their arguments on
 * unchanged. Row texts come from the callback given at construction, and the labels are translated
 * strings the page reads as constant properties.
 */
#include "gui/window/MapPaneChannel.h"

#include <utility>

MapPaneChannel::MapPaneChannel(std::function<QString(const QVariantList &)> texts, QObject *parent)
    : QObject(parent), m_texts(std::move(texts)) {}

QString MapPaneChannel::putRowLabel() const {
    return tr("Put row #%1 here");
}

QString MapPaneChannel::otherCandidatesLabel() const {
    return tr("Other candidates...");
}

void MapPaneChannel::ready() {
    Q_EMIT pageReady();
}

void MapPaneChannel::drawn() {
    Q_EMIT mapDrawn();
}

// Returns whatever the callback gives; an empty callback would throw std::bad_function_call.
QString MapPaneChannel::texts(const QVariantList &rows) const {
    return m_texts(rows);
}

void MapPaneChannel::rowClicked(int row) {
    Q_EMIT rowChosen(row);
}

void MapPaneChannel::putRow(int row, double latitude, double longitude) {
    Q_EMIT rowPut(row, latitude, longitude);
}

void MapPaneChannel::otherCandidates(int row) {
    Q_EMIT candidatesAsked(row);
}
