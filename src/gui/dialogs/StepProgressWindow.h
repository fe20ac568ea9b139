#pragma once

#include "core/files/StepProgress.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QString>

class QWidget;
class StatusBarWindow;

// The window's side of a long step that runs in one go (loading a list, saving a file, writing
// the map page): a busy cursor from the start, and once the step has taken ShowAfterMs the
// progress window, where Escape or a close request asks the step to stop, unless the step cannot
// stop halfway. A step that ends sooner shows nothing but the cursor. Lives as long as the step;
// its end closes the window.
class StepProgressWindow {
public:
    enum class Stop { OnEscape, Never };
    static constexpr qint64 ShowAfterMs = 500;
    // While the window is up, events are let in this often: it is drawn and Escape is seen.
    static constexpr qint64 EventsEveryMs = 40;
    // The bar's steps.
    static constexpr qint32 BarSteps = 1000;

    // `owner`: a widget of the window the step runs for.
    StepProgressWindow(QString title, QWidget *owner, Stop stop = Stop::OnEscape);
    ~StepProgressWindow();
    StepProgressWindow(const StepProgressWindow &) = delete;
    StepProgressWindow &operator=(const StepProgressWindow &) = delete;

    // What the step reports to; false once the user asked it to stop.
    StepProgress progress() {
        return [this](qint64 done, qint64 total) { return report(done, total); };
    }

private:
    bool report(qint64 done, qint64 total);

    QString m_title;
    QPointer<QWidget> m_owner;
    Stop m_stoppable;
    QElapsedTimer m_clock;
    qint64 m_eventsAtMs = 0;
    QPointer<StatusBarWindow> m_window;
    QMetaObject::Connection m_escape;
    bool m_stop = false;
};
