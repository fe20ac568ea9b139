#pragma once

#include <QApplication>
#include <QPointer>

#include "gui/window/MainMenue.h"
#include "gui/window/NeueKarteWindow.h"

// The application object: start-up, the About and Quit commands.
class App : public QApplication {
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // Runs once when the event loop has started: preferences, main window, About splash.
    void InitializeApplication();
    void AboutMenue_Action();
    void FileQuit_Action();

    // Asks "Really like to quit?"; on "Yes" ends the event loop with status 0 and returns true.
    static bool QuitConfirmation();

    MainMenue *menuBar() const { return m_menu; }
    NeueKarteWindow *mainWindow() const { return m_window; }

private:
    QPointer<MainMenue> m_menu;
    // The address list named on the command line ("plotfinch FILE", a file manager's "Open
    // with"), loaded once the window is up; empty: none.
    QString m_startFile;
    QPointer<NeueKarteWindow> m_window;
};
