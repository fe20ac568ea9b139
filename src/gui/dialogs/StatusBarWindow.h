#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress window of a long operation (a geocoding run, a sort): a title, a bar and a status
// line. Modal to the user, it never blocks its caller: a change that moves the bar is painted at
// once, at most once a display frame, so the bar also moves while its caller runs a long loop
// without the loop waiting on the display; a change within a frame is painted when the event loop
// next runs, so the last change always shows. A change that would carry the bar past its maximum
// is dropped, never clamped. Closing it destroys it.
//
// Only its owner closes it, through close() on a StatusBarWindow. Any other close request (the
// window system's close box, a window manager's shortcut, a close event from elsewhere) is refused
// and reported as closeRequested: the window cannot go away and leave its operation running
// unseen behind it. For the same reason it is not minimised on its own: it has no minimise box,
// one minimised by the window manager comes back at once, and it goes and comes with the window
// it belongs to. A minimised modal window would leave every other window taking no input, with
// nothing to bring it back where no taskbar lists it.
class StatusBarWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int WindowWidth = 485;
    static constexpr int WindowHeight = 40;
    static constexpr int Margin = 9;
    static constexpr int ControlWidth = 462;
    static constexpr int BarTop = 9;
    static constexpr int BarHeight = 12;
    static constexpr int TextTop = 19;
    static constexpr int TextHeight = 20;
    static constexpr int TextPixelSize = 11;
    static constexpr int ExposeWaitMs = 500;
    static constexpr int ExposePollMs = 10;
    // The shortest time between two paints of the bar: one frame of a 60 Hz display.
    static constexpr int FrameMs = 16;

    // `owner`: a widget of the window the operation runs for (none: it stands alone).
    explicit StatusBarWindow(QWidget *owner = nullptr);

    void Initialize(const QString &windowTitle, qint32 maximum);
    void Update(qint32 newValue);
    void UpdateInc(qint32 increment);
    void UpdateStatustext(const QString &statusLine);
    // The owner's close; hides QWidget::close so that the owner's own calls stay as they are.
    bool close();

    qint32 value() const { return m_value; }
    qint32 maximum() const { return m_maximum; }

    QProgressBar *StatusBar;
    QLabel *StatusText;

Q_SIGNALS:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setValue(qint32 value);
    int filledWidth(qint32 value) const;
    void measureBar();
    void waitUntilExposed();
    void followOwner();

    // The bar's value and maximum. The bar widget itself is moved only when its filled part
    // changes by a pixel, which spares a sort half a million needless updates.
    qint32 m_value = 0;
    qint32 m_maximum = 0;
    int m_barWidth = 0;   // the width of the bar's filled part when full
    int m_shownWidth = 0; // the width of the filled part as last set on the bar
    QElapsedTimer m_sincePaint;
    bool m_ownerCloses = false;
};
