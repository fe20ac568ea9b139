/*
 * Sets a wait cursor for the life of a step and creates the StatusBarWindow only once report() is
 * called after ShowAfterMs. Progress is scaled to BarSteps, and events are let in only at
 * intervals.
 */
#include "gui/dialogs/StepProgressWindow.h"

#include "gui/dialogs/StatusBarWindow.h"
#include "gui/platform/EscapeKey.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <utility>

StepProgressWindow::StepProgressWindow(QString title, QWidget *owner, Stop stop)
    : m_title(std::move(title)), m_owner(owner), m_stoppable(stop) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor changes once the window system hears of it; the step itself runs no events.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_clock.start();
}

StepProgressWindow::~StepProgressWindow() {
    // The connection to the shared Escape key is dropped first because its lambda refers to this
    // object.
    QObject::disconnect(m_escape);
    if (m_window)
        m_window->close();
    QApplication::restoreOverrideCursor();
}

bool StepProgressWindow::report(qint64 done, qint64 total) {
    const qint64 elapsed = m_clock.elapsed();
    // The window appears at the first report after ShowAfterMs, not on a timer; a step that never
    // reports shows no window.
    if (!m_window && elapsed >= ShowAfterMs) {
        m_window = new StatusBarWindow(m_owner);
        if (m_stoppable == Stop::OnEscape) {
            QObject::connect(m_window, &StatusBarWindow::closeRequested, m_window,
                             [this] { m_stop = true; });
            m_escape = QObject::connect(EscapeKey::Instance(), &EscapeKey::pressed,
                                        EscapeKey::Instance(), [this] { m_stop = true; });
        }
        m_window->Initialize(m_title, BarSteps);
    }
    if (m_window) {
        if (total > 0)
            m_window->Update(qint32(std::min(done, total) * BarSteps / total));
        if (elapsed - m_eventsAtMs >= EventsEveryMs) {
            m_eventsAtMs = elapsed;
            // Events are let in at most once every EventsEveryMs, which keeps frequent reports
            // cheap.
            QCoreApplication::processEvents();
        }
    }
    return !m_stop;
}
