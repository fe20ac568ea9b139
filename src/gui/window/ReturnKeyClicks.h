#pragma once

#include <QObject>

class QAbstractButton;

// Lets Return and Enter press a focused button as Space does: down on the press, clicked on the
// release. A click on the release opens a button's dialog only once the key is up, so the key
// cannot repeat into the dialog and answer it.
class ReturnKeyClicks : public QObject {
    Q_OBJECT
public:
    explicit ReturnKeyClicks(QObject *parent) : QObject(parent) {}
    void watch(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
