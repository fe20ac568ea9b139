#include "gui/window/App.h"

#include "core/platform/Platform.h"
#include "core/platform/Translations.h"
#include "gui/dialogs/AboutWindow.h"
#include "gui/dialogs/GlobalModule.h"
#include "gui/dialogs/Guarded.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/platform/EscapeKey.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/MainMenue.h"
#include "gui/window/NeueKarteWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// Exit status when the preferences cannot be set up: no window could carry the menu.
static constexpr int NoPreferencesExitStatus = 1;

App::App(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(Platform::DisplayName());
    setApplicationVersion(Platform::ShortVersion());
    // Before the first text is made.
    Translations::install();
    m_menu = new MainMenue;
    setQuitOnLastWindowClosed(false);
    EscapeKey::Instance();
    // Qt has taken its own options out of the arguments by now.
    if (const QStringList arguments = QCoreApplication::arguments();
        arguments.size() == 2 && !arguments[1].startsWith(u'-'))
        m_startFile = QFileInfo(arguments[1]).absoluteFilePath();

    // Handlers are bound by item name, not by position.
    connect(m_menu->findChild<QAction *>(u"AboutMenue"_s), &QAction::triggered, this,
            &App::AboutMenue_Action);
    connect(m_menu->findChild<QAction *>(u"FileQuit"_s), &QAction::triggered, this,
            &App::FileQuit_Action);

    // The application's open event: once the event loop runs.
    QTimer::singleShot(0, this, &App::InitializeApplication);
}

App::~App() {
    // The menu bar belongs to the main window once it is installed there.
    if (m_menu && !m_menu->parent())
        delete m_menu;
    delete m_window;
}

void App::InitializeApplication() {
    if (!Prefs_Modul::Prefs_Initialize()) {
        exit(NoPreferencesExitStatus);
        return;
    }
    Guarded(u"Exception in InitApp"_s, [this] {
        m_window = new NeueKarteWindow;
        m_window->setMenuBar(m_menu);
        m_menu->addMenu(m_window->CommandsMenu);
        m_window->show();
        // The splash closes by itself; the About window asked for later stays until pressed.
        AboutWindow::ShowShared()->CloseTimer->start();
        // Asked from the event loop, as a drop is: the start itself is over by then.
        if (!m_startFile.isEmpty())
            QTimer::singleShot(0, m_window, [window = m_window, path = m_startFile] {
                window->LoadAddressList(path);
            });
    });
}

void App::AboutMenue_Action() {
    AboutWindow::ShowShared();
}

void App::FileQuit_Action() {
    QuitConfirmation();
}

bool App::QuitConfirmation() {
    WarnWindow::Ask(1, tr("Really like to quit?"), tr("Yes"), tr("No"));
    if (GlobalModule::WarnWindowResult != 1)
        return false;
    QCoreApplication::exit(0);
    return true;
}
