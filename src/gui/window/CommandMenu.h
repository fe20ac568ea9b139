#pragma once

#include <QHash>
#include <QMenu>

#include <functional>

class QAbstractButton;
class QAction;
class QKeySequence;

// A menu of a window's command buttons, each entry with a keyboard shortcut. An entry is enabled
// exactly while its button is, and runs by clicking the button, so the button, the entry and the
// shortcut share one handler and one set of enabling rules. A button with a popup opens its popup.
class CommandMenu : public QMenu {
    Q_OBJECT
public:
    // `idle` tells whether commands may run now; an entry chosen while it says no does nothing.
    CommandMenu(const QString &title, QWidget *window, std::function<bool()> idle);

    // Adds the command of `button` (its caption) with `shortcut`, which the button's tool tip
    // names too. The shortcut works anywhere in the window, with or without a menu bar.
    QAction *addCommand(QAbstractButton *button, const QKeySequence &shortcut);
    // Adds a command without a button: `run` is its handler; its enabling is the caller's.
    QAction *addCommand(const QString &caption, const QKeySequence &shortcut,
                        std::function<void()> run);
    // Keeps `action` enabled exactly while `button` is: a command that shares its button's rule.
    void enableWith(QAction *action, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_idle;
    QMultiHash<const QObject *, QAction *> m_actionsOfButton;
};
