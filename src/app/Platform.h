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

// Opens a URL in the default web browser; returns at once.
void OpenInBrowser(const QUrl &url);

} // namespace Platform

// Keeps the state of the Escape key for the whole application (an event filter on every
// window), so that a long operation can ask whether the key is down right now.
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
