#pragma once

#include <QObject>

// Keeps the state of the Escape key for the whole application (an event filter on every
// window), so that a long operation can ask whether the key is down right now. A release that
// never reaches the application (the press closed a dialog, another application took the
// keyboard) must not leave the key down for good, so the state starts afresh whenever a modal
// window (a question, a progress window) is shown and whenever the application gains or loses
// the focus. A key held down meanwhile is seen again from its next auto-repeated press.
class EscapeKey : public QObject {
    Q_OBJECT
public:
    static EscapeKey *Instance(); // installs the filter on first use
    static bool IsDown();

Q_SIGNALS:
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EscapeKey();
    bool m_down = false;
};
