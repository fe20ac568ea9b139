#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// The small facilities of the desktop the rest of the application relies on.
namespace Platform {

// The application's display name and its version strings.
QString DisplayName();
QString ShortVersion();
QString LongVersion();

// The folder holding the pictures: "resources" beside the executable in the build tree, the
// installed data folder otherwise.
QString ResourceFolder();
// The user's per-user configuration folder.
QString PreferencesFolder();

// Opens a URL in the default web browser; returns at once. False when the desktop could not
// hand it on (no browser, no handler for the URL).
bool OpenInBrowser(const QUrl &url);

} // namespace Platform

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
