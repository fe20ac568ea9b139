/*
 * Turns Return and Enter on a watched button into a Space event of the same kind, press or
 * release, so the button's own Space handling presses and clicks it.
 */
#include "gui/window/ReturnKeyClicks.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

void ReturnKeyClicks::watch(QAbstractButton *button) {
    button->installEventFilter(this);
}

bool ReturnKeyClicks::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QObject::eventFilter(watched, event);
    QKeyEvent space(key->type(), Qt::Key_Space, key->modifiers(), QString(QChar(u' ')),
                    key->isAutoRepeat());
    QCoreApplication::sendEvent(watched, &space);
    // The button never sees the Return itself.
    return true;
}
