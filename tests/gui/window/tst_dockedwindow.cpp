#include "gui/prefs/Prefs_Modul.h"
#include "gui/window/NeueKarteWindow.h"
#include "gui/window/RowPanel.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The window with the row panel beside the table on a 1280 by 800 screen, which holds the design
// size but not much more: the window stays on the screen, whether the panel shows from the start
// or is shown later.
class TestDockedWindow : public QObject {
    Q_OBJECT
private:
    static void onTheScreen(const NeueKarteWindow &window) {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY2(available.contains(window.frameGeometry()),
                     qPrintable(u"%1,%2 %3x%4"_s.arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
    }

    void panelKeepsTheWindowOnTheScreen() {
        Prefs_Modul::Prefs_PutValue(u"RowPanel"_s, u"1"_s);
        NeueKarteWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.rowPanel()->isVisible());
        onTheScreen(window);

        window.RowPanelMenue->trigger();
        QTRY_VERIFY(!window.rowPanel()->isVisible());
        window.RowPanelMenue->trigger();
        QTRY_VERIFY(window.rowPanel()->isVisible());
        onTheScreen(window);
        QVERIFY(window.rowPanel()->width() > 0);
    }
};

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PLOTFINCH_SCREEN_CONFIG);
    QApplication app(argc, argv);
    TestDockedWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dockedwindow.moc"
