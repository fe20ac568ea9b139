#include "gui/prefs/Prefs_Modul.h"
#include "gui/window/NeueKarteWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// The main window on a screen narrower and lower than its design size: a 1280 by 800 screen at
// twice the scale, 640 by 400 to the window. The window fits the screen, and every button can be
// reached, from the keyboard as with the scroll bar. (On a screen that holds the design size, the
// window tests check that it has that size.)
class TestSmallScreen : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<NeueKarteWindow> window;

    QList<QAbstractButton *> buttons() const {
        return {window->ChooseFileBtn, window->GeodatenBtn,    window->DeleteBtn, window->GoogleBtn,
                window->SaveFileBtn,   window->SaveKMLFileBtn, window->AboutBtn,  window->QuitBtn};
    }
    QScrollArea *scroller() const { return qobject_cast<QScrollArea *>(window->centralWidget()); }
    // Whether all of `button` shows in the window now, uncovered.
    bool shown(QAbstractButton *button) const {
        const QRect visible = scroller()->viewport()->rect();
        const QRect place(button->mapTo(scroller()->viewport(), QPoint()), button->size());
        return visible.contains(place) &&
               window->childAt(button->mapTo(window.get(), button->rect().center())) == button;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 640, 400));
    }
    void init() {
        window = std::make_unique<NeueKarteWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(scroller());
    }
    void cleanup() { window.reset(); }

    void fitsTheScreen() {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
        // No smaller than the screen requires: the content keeps its design height where it can.
        QCOMPARE(window->frameGeometry().width(), available.width());
        QVERIFY(window->minimumWidth() <= window->width());
        // The controls keep their design places inside the view.
        QCOMPARE(window->QuitBtn->geometry().topLeft().x(), 796);
        QCOMPARE(window->SaveKMLFileBtn->geometry(), QRect(776, 9, 134, 22));
    }

    void everyButtonReachableByTab() {
        // As with a list loaded and a row selected.
        for (QAbstractButton *button : buttons())
            button->setEnabled(true);
        window->ChooseFileBtn->setFocus();
        QList<QAbstractButton *> reached;
        for (int step = 0; step < 12 && reached.size() < buttons().size(); ++step) {
            auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            if (button && !reached.contains(button)) {
                QVERIFY2(shown(button), qPrintable(button->text()));
                reached.append(button);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(reached, buttons());
    }

    // With the mouse: some place of the scroll bars shows each button whole.
    void everyButtonReachableByScrolling() {
        QScrollBar *across = scroller()->horizontalScrollBar();
        QScrollBar *down = scroller()->verticalScrollBar();
        QVERIFY(across->isVisible() && across->maximum() > 0);
        const auto places = [](const QScrollBar *bar) {
            QList<int> values;
            for (int value = bar->minimum(); value < bar->maximum();
                 value += std::max(1, bar->pageStep() / 2))
                values.append(value);
            values.append(bar->maximum());
            return values;
        };
        for (QAbstractButton *button : buttons()) {
            bool reached = false;
            for (const int x : places(across)) {
                for (const int y : places(down)) {
                    across->setValue(x);
                    down->setValue(y);
                    reached = reached || shown(button);
                }
            }
            QVERIFY2(reached, qPrintable(button->text()));
        }
    }
};

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PLOTFINCH_SCREEN_CONFIG);
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
