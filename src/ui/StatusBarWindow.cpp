#include "ui/StatusBarWindow.h"

#include <QLabel>
#include <QProgressBar>

StatusBarWindow::StatusBarWindow()
    : StatusBar(new QProgressBar(this)), StatusText(new QLabel(this)) {}

void StatusBarWindow::Initialize(const QString &, qint32) {}
void StatusBarWindow::Update(qint32) {}
void StatusBarWindow::UpdateInc(qint32) {}
void StatusBarWindow::UpdateStatustext(const QString &) {}
qint32 StatusBarWindow::value() const {
    return StatusBar->value();
}
qint32 StatusBarWindow::maximum() const {
    return StatusBar->maximum();
}
