/*
 * Builds a window's command menu whose entries run only while the idle callback says yes. Each
 * entry's action is also added to the window, and an entry backed by a button clicks that button
 * and follows its enabled state through an event filter.
 */
#include "gui/window/CommandMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QKeySequence>

using namespace Qt::Literals::StringLiterals;

CommandMenu::CommandMenu(const QString &title, QWidget *window, std::function<bool()> idle)
    : QMenu(title, window), m_window(window), m_idle(std::move(idle)) {}

QAction *CommandMenu::addCommand(QAbstractButton *button, const QKeySequence &shortcut) {
    // The entry clicks the button, so the entry and the button share the button's clicked
    // handlers.
    QAction *action = addCommand(button->text(), shortcut, [button] { button->click(); });
    button->setToolTip(
        u"%1 (%2)"_s.arg(button->text(), shortcut.toString(QKeySequence::NativeText)));
    enableWith(action, button);
    return action;
}

void CommandMenu::enableWith(QAction *action, QAbstractButton *button) {
    // Copies the state now; later changes arrive through eventFilter.
    action->setEnabled(button->isEnabled());
    m_actionsOfButton.insert(button, action);
    button->installEventFilter(this);
}

QAction *CommandMenu::addCommand(const QString &caption, const QKeySequence &shortcut,
                                 std::function<void()> run) {
    QAction *action = addAction(caption);
    action->setShortcut(shortcut);
    // Added to the window as well, so the shortcut fires even while the menu is closed.
    m_window->addAction(action);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (m_idle())
            run();
    });
    return action;
}

bool CommandMenu::eventFilter(QObject *watched, QEvent *event) {
    // One button may back several actions, since the hash keeps duplicates.
    if (event->type() == QEvent::EnabledChange)
        for (QAction *action : m_actionsOfButton.values(watched))
            action->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
    return QMenu::eventFilter(watched, event);
}
