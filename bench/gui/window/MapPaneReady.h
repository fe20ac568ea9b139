#pragma once

#include "gui/window/MapPane.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>

// Waits until the map pane's page says yes to `condition` (a script giving true or false), asking
// it every few milliseconds; false when it has not after `timeoutMs`.
inline bool waitForMapPane(MapPane *pane, const QString &condition, int timeoutMs = 120000) {
    QElapsedTimer waited;
    waited.start();
    bool asked = false;
    bool answer = false;
    while (waited.elapsed() < timeoutMs) {
        if (QWebEngineView *view = pane->view(); view && !asked) {
            asked = true;
            view->page()->runJavaScript(condition, [&](const QVariant &value) {
                answer = value.toBool();
                asked = false;
            });
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (answer)
            return true;
    }
    return false;
}
