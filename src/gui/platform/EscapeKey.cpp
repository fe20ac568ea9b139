/*
 * Tracks the Escape key for the whole application through one filter on the application object,
 * made lazily by Instance and parented to that object; IsDown reads the flag the filter keeps.
 */
#include "gui/platform/EscapeKey.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

EscapeKey::EscapeKey() {
    QCoreApplication::instance()->installEventFilter(this);
}

EscapeKey *EscapeKey::Instance() {
    // The static local makes the watcher once, on the first call, so an application object must
    // already exist by then.
    static EscapeKey *instance = [] {
        auto *watcher = new EscapeKey;
        watcher->setParent(QCoreApplication::instance());
        return watcher;
    }();
    return instance;
}

bool EscapeKey::IsDown() {
    return Instance()->m_down;
}

bool EscapeKey::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key event passes this application-wide filter once for every widget it is offered
        // to; only the first one counts as the press.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_down) {
            m_down = true;
            Q_EMIT pressed();
        }
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_down = false;
        break;
    case QEvent::Show:
        if (const auto *widget = qobject_cast<QWidget *>(watched);
            widget && widget->isWindow() && widget->isModal())
            m_down = false;
        break;
    // Gaining or losing the focus can swallow a release, so the key counts as up from here.
    case QEvent::ApplicationStateChange:
        m_down = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
