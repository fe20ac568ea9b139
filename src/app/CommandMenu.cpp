/*
 * Offers push buttons as menu entries with shortcuts. addCommand copies a button's text and
 * enabled state into an action and also adds that action to the window, so the shortcut fires
 * without the menu open. It then filters the button's events, so a later enable change reaches the
 * action.
 */
#include "app/CommandMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QKeySequence>

using namespace Qt::Literals::StringLiterals;

CommandMenu::CommandMenu(const QString &title, QWidget *window, std::function<bool()> idle)
    : QMenu(title, window), m_window(window), m_idle(std::move(idle)) {}

QAction *CommandMenu::addCommand(QAbstractButton *button, const QKeySequence &shortcut) {
    QAction *action = addAction(button->text());
    action->setShortcut(shortcut);
    action->setEnabled(button->isEnabled());
    m_window->addAction(action);
    button->setToolTip(
        u"%1 (%2)"_s.arg(button->text(), shortcut.toString(QKeySequence::NativeText)));
    m_actionOfButton.insert(button, action);
    button->installEventFilter(this);
    // A triggered action clicks its button only while the idle check passes, so a shortcut pressed
    // during other work does nothing.
    connect(action, &QAction::triggered, button, [this, button] {
        if (m_idle())
            button->click();
    });
    return action;
}

bool CommandMenu::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::EnabledChange)
        if (QAction *action = m_actionOfButton.value(watched))
            action->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
    return QMenu::eventFilter(watched, event);
}
