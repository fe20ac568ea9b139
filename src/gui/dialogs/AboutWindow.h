#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QTimer;

// The About picture with the version; a mouse press closes it. One shared instance, rebuilt on
// the next showing after it was closed.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int Width = 550;
    static constexpr int Height = 207;
    static constexpr int CloseTimerPeriodMs = 2000;

    // Creates the shared window if needed, shows it without waiting and brings it to the front.
    static AboutWindow *ShowShared();
    static AboutWindow *Shared() { return s_instance; }

    QLabel *VersionText;
    QLabel *StatusText;
    QTimer *CloseTimer; // closes the window when switched on; created switched off

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AboutWindow();
    static QPointer<AboutWindow> s_instance;
};
