/*
 * Runs against the single App that main builds before QTest starts, so the test functions share
 * its state and depend on their declared order. initTestCase removes the preferences file and the
 * first test waits for the main window and splash that App raises on its own. Later tests reuse
 * that window and its menu bar. The last test enters the event loop and ends the application
 * through the quit confirmation, whose answers come from DialogAnswerer.
 */
#include "core/platform/Platform.h"
#include "gui/dialogs/AboutWindow.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/window/App.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/MainMenue.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives the real application object: start-up, the menu bar and the quit confirmation.
class TestStartup : public QObject {
    Q_OBJECT
private:
    App *app = nullptr;
    QString prefsFile() const {
        return QDir(Platform::PreferencesFolder()).filePath(u"plotfinchPrefs.txt"_s);
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // With no preferences file present, start-up must create it, and the first test then finds
        // it recreated and empty.
        QFile::remove(prefsFile());
        app = qobject_cast<App *>(QCoreApplication::instance());
        QVERIFY(app);
    }

    void startsWithPreferencesWindowAndSplash() {
        // The main window does not exist straight after construction; it appears only once events
        // run, which QTRY_VERIFY processes while it polls.
        QVERIFY(!app->mainWindow());
        QTRY_VERIFY(app->mainWindow());

        QVERIFY(QFile::exists(prefsFile()));
        QCOMPARE(QFileInfo(prefsFile()).size(), 0);

        NeueKarteWindow *window = app->mainWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), u"plotfinch"_s);
        QCOMPARE(window->centralWidget()->size(), QSize(930, 443));
        QCOMPARE(window->menuWidget(), app->menuBar());

        // The splash stands in front of the main window and closes by itself.
        AboutWindow *splash = AboutWindow::Shared();
        QVERIFY(splash && splash->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), splash);
        // The splash closes on its own timer, and Shared returns null once it is gone; the wait
        // allows up to 5000 ms for that.
        QTRY_VERIFY_WITH_TIMEOUT(!AboutWindow::Shared(), 5000);
    }

    void menuBarHoldsFileWithAboutAndQuitThenCommands() {
        const QList<QAction *> menus = app->menuBar()->actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus.first()->text(), u"File"_s);
        const QList<QAction *> items = menus.first()->menu()->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), u"About plotfinch"_s);
        QCOMPARE(items[0]->objectName(), u"AboutMenue"_s);
        QVERIFY(items[0]->shortcut().isEmpty());
        QCOMPARE(items[1]->text(), u"Quit"_s);
        QCOMPARE(items[1]->objectName(), u"FileQuit"_s);
        QCOMPARE(items[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        // The main window's own commands, beside "File".
        QCOMPARE(menus[1]->menu(), app->mainWindow()->CommandsMenu);
        QCOMPARE(menus[1]->text(), u"Commands"_s);
    }

    void aboutMenuShowsAboutWindowUntilPressed() {
        app->menuBar()->findChild<QAction *>(u"AboutMenue"_s)->trigger();
        AboutWindow *about = AboutWindow::Shared();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->VersionText->text(), u"v"_s + Platform::LongVersion());
        // Unlike the splash, this showing starts no close timer, so nothing but the press below
        // ends it.
        QVERIFY(!about->CloseTimer->isActive());

        // Only a mouse press closes it.
        QTest::keyClick(about, Qt::Key_Escape);
        QTest::keyClick(about, Qt::Key_Return);
        QVERIFY(AboutWindow::Shared() && about->isVisible());
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_VERIFY(!AboutWindow::Shared());
        // The next showing builds a fresh window.
        QVERIFY(AboutWindow::ShowShared() != nullptr);
        AboutWindow::Shared()->close();
        QTRY_VERIFY(!AboutWindow::Shared());
    }

    // Each of the four ways of asking to quit must lead to the same question and the same outcome.
    void quitAnsweredNoKeepsRunning_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu item") << u"menu"_s;
        QTest::newRow("shortcut") << u"shortcut"_s;
        QTest::newRow("button") << u"button"_s;
        QTest::newRow("window close") << u"close"_s;
    }
    void quitAnsweredNoKeepsRunning() {
        QFETCH(QString, how);
        NeueKarteWindow *window = app->mainWindow();
        window->activateWindow();
        // The window has to be active so that the Ctrl+Q key click reaches its shortcut.
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The "No" answer keeps the application running, and texts() records each question asked,
        // so the comparison below proves the question was asked exactly once.
        DialogAnswerer answers({u"No"_s});
        if (how == u"menu"_s)
            app->menuBar()->findChild<QAction *>(u"FileQuit"_s)->trigger();
        else if (how == u"shortcut"_s)
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        else if (how == u"button"_s)
            QTest::mouseClick(window->QuitBtn, Qt::LeftButton);
        else
            window->close();
        QCOMPARE(answers.texts(), QStringList{u"Really like to quit?"_s});
        QVERIFY(window->isVisible());
    }

    void quitAnsweredYesEndsWithStatusZero() {
        DialogAnswerer answers({u"Yes"_s});
        // The zero-delay timer defers the click until exec has started the event loop; a direct
        // click would run before exec, which would then never return. Answering "Yes" ends the
        // loop, and exec's status must be 0.
        QTimer::singleShot(0, app->mainWindow()->QuitBtn, &QPushButton::click);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(answers.texts(), QStringList{u"Really like to quit?"_s});
    }
};

int main(int argc, char *argv[]) {
    // App is built before qExec, so initTestCase can find it as the application instance.
    App app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
