// The progress window: its layout, the drop-not-clamp rule of its three updates, and that a
// change which moves the bar is painted before the call returns, once a frame at most, while
// others paint nothing.
#include "gui/dialogs/StatusBarWindow.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <QWindow>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Counts the paint events a widget gets, through an event filter that never consumes an event, so
// painting goes on as usual.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

class TestStatusBarWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void startsHiddenWithItsLayout();
    void initializeShowsAndPaintsAtOnce();
    void updates_data();
    void updates();
    void paintsOnlyWhenTheBarMoves();
    void paintsAtMostOnceAFrameAndTheLastChange();
    void statusLine();
    void closingDestroysIt();
    void onlyItsOwnerClosesIt_data();
    void onlyItsOwnerClosesIt();
    void minimisedOnlyWithItsOwner();

private:
    // Keeps the new, parentless window in the QPointer so that cleanup can close it and check that
    // it was deleted.
    StatusBarWindow *newWindow() {
        m_window = new StatusBarWindow;
        return m_window;
    }
    // Becomes null once the window is deleted, which is how the tests see that closing destroyed
    // it.
    QPointer<StatusBarWindow> m_window;
};

// Runs after each test. Closing leads to a deferred delete, as closingDestroysIt shows, and
// sending the posted DeferredDelete events carries it out now, so no window outlives its test.
void TestStatusBarWindow::cleanup() {
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window.isNull());
}

void TestStatusBarWindow::startsHiddenWithItsLayout() {
    StatusBarWindow *window = newWindow();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->windowTitle(), u"Status"_s);
    QCOMPARE(window->size(), QSize(485, 40));
    // Equal minimum and maximum sizes keep the 485 by 40 window from being resized.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // It is not minimised on its own (minimisedOnlyWithItsOwner).
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY((window->geometry().center() - screenCentre).manhattanLength() <= 1);

    // The bar spans y 9 to 20 and the label starts at y 19, so the two overlap by two rows.
    QCOMPARE(window->StatusBar->geometry(), QRect(9, 9, 462, 12));
    QVERIFY(!window->StatusBar->isTextVisible());
    // Before Initialize both the value and the maximum are 0.
    QCOMPARE(window->value(), 0);
    QCOMPARE(window->maximum(), 0);
    QCOMPARE(window->StatusText->geometry(), QRect(9, 19, 462, 20));
    QCOMPARE(window->StatusText->font().pixelSize(), 11);
    QCOMPARE(window->StatusText->textInteractionFlags(), Qt::NoTextInteraction);
    QVERIFY(window->StatusText->text().isEmpty());
}

void TestStatusBarWindow::initializeShowsAndPaintsAtOnce() {
    StatusBarWindow *window = newWindow();
    // The counter is installed before Initialize, so a paint count above 0 means the bar was
    // painted before Initialize returned, without the event loop running.
    PaintCounter paints(window->StatusBar);
    window->Initialize(u"fetching geodata(hit ESC to cancel)..."_s, 5);
    QVERIFY(window->isVisible());
    QVERIFY(paints.count > 0);
    QCOMPARE(QApplication::activeModalWidget(), window);
    QCOMPARE(window->windowTitle(), u"fetching geodata(hit ESC to cancel)..."_s);
    QCOMPARE(window->maximum(), 5);
    QCOMPARE(window->value(), 0);
    QCOMPARE(window->StatusBar->value(), 0);
    QVERIFY(window->StatusText->text().isEmpty());
}

// Steps: "u<n>" calls Update(n), "i<n>" calls UpdateInc(n).
void TestStatusBarWindow::updates_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("bar");
    // The lowest 32-bit value. Adding -1 to it would overflow, so the increment is dropped rather
    // than wrapping.
    const int lowest = std::numeric_limits<qint32>::min();
    QTest::newRow("maximum 0 drops every increment") << 0 << u"i1 i1"_s << 0 << u"empty"_s;
    QTest::newRow("one increment too many is dropped")
        << 5 << u"i1 i1 i1 i1 i1 i1"_s << 5 << u"full"_s;
    QTest::newRow("update past the maximum is not clamped") << 10 << u"u4 u11"_s << 4 << u"4"_s;
    QTest::newRow("update moves back") << 10 << u"u8 u3"_s << 3 << u"3"_s;
    QTest::newRow("update to the maximum") << 10 << u"u10"_s << 10 << u"full"_s;
    QTest::newRow("increment past the maximum is dropped whole") << 10 << u"u8 i3"_s << 8 << u"8"_s;
    QTest::newRow("negative increment") << 10 << u"u5 i-2"_s << 3 << u"3"_s;
    QTest::newRow("negative value shows empty") << 10 << u"u6 u-4"_s << -4 << u"empty"_s;
    QTest::newRow("sum below 32 bits is dropped")
        << 10 << u"u%1 i-1"_s.arg(lowest) << lowest << u"empty"_s;
    QTest::newRow("negative maximum") << -1 << u"u0 u-1 i-1 i1 i1"_s << -1 << u"empty"_s;
}

void TestStatusBarWindow::updates() {
    QFETCH(int, maximum);
    QFETCH(QString, steps);
    QFETCH(int, value);
    QFETCH(QString, bar);
    StatusBarWindow *window = newWindow();
    window->Initialize(u"Tabelle sortieren..."_s, maximum);
    for (const QString &step : steps.split(u' ')) {
        // The number after the step's letter.
        const int number = step.mid(1).toInt();
        if (step.startsWith(u'u'))
            window->Update(number);
        else
            window->UpdateInc(number);
    }
    QCOMPARE(window->value(), value);
    QCOMPARE(window->maximum(), maximum);
    // "empty" and "full" name the ends of the bar, whose own maximum need not equal the window's.
    // With maximum 0 the bar's maximum must still be above 0.
    const int shown = bar == u"empty"_s  ? 0
                      : bar == u"full"_s ? window->StatusBar->maximum()
                                         : bar.toInt();
    QCOMPARE(window->StatusBar->value(), shown);
    QCOMPARE(window->StatusBar->minimum(), 0);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of
    // progress.
    QVERIFY(window->StatusBar->maximum() > 0); // never the busy indicator
}

void TestStatusBarWindow::paintsOnlyWhenTheBarMoves() {
    StatusBarWindow *window = newWindow();
    window->Initialize(u"Tabelle sortieren..."_s, 1000000);
    PaintCounter paints(window->StatusBar);
    // Sleeps just past one frame, so the next change is not held back by the once-a-frame limit.
    const auto nextFrame = [] { QThread::msleep(StatusBarWindow::FrameMs + 1); };

    nextFrame();
    // Out of a range of 1000000, one step is far below one pixel of the 462-pixel bar, so the
    // value changes but nothing is painted.
    window->Update(1); // far less than a pixel
    QCOMPARE(window->value(), 1);
    QCOMPARE(paints.count, 0);
    // Half the range moves the bar, and the paint happens before Update returns.
    window->Update(500000);
    QCOMPARE(paints.count, 1);
    nextFrame();
    // 500001 falls on the same pixel as 500000, so there is no paint even in a new frame.
    window->Update(500001);
    QCOMPARE(paints.count, 1);
    // A value above the maximum is dropped and not clamped, so the value stays 500001.
    window->Update(1000001); // dropped
    QCOMPARE(window->value(), 500001);
    QCOMPARE(paints.count, 1);
    // This is the first paint of the frame that began before 879, so reaching the maximum paints
    // at once and fills the bar.
    window->Update(1000000);
    QCOMPARE(paints.count, 2);
    QCOMPARE(window->StatusBar->value(), window->StatusBar->maximum());
    nextFrame();
    // Moving back to 0 in a new frame paints again.
    window->Update(0); // back to the start
    QCOMPARE(paints.count, 3);

    // A short range moves the bar at every step, one paint a frame.
    window->Initialize(u"Tabelle sortieren..."_s, 4);
    paints.count = 0;
    for (int step = 1; step <= 4; ++step) {
        nextFrame();
        window->UpdateInc(1);
        QCOMPARE(paints.count, step);
    }
    nextFrame();
    window->UpdateInc(1);
    QCOMPARE(paints.count, 4);
}

void TestStatusBarWindow::paintsAtMostOnceAFrameAndTheLastChange() {
    StatusBarWindow *window = newWindow();
    window->Initialize(u"Tabelle sortieren..."_s, 100000);
    PaintCounter paints(window->StatusBar);

    // A long loop on the GUI thread, as a sort runs: the bar moves while it runs, never more
    // often than the display shows frames.
    QElapsedTimer loop;
    loop.start();
    qint32 value = 0;
    // Updates without pause for about six frames. Stepping by 997 modulo 100001 keeps the value in
    // 0 to 100000 and keeps it jumping across the bar.
    while (loop.elapsed() < 6 * StatusBarWindow::FrameMs)
        window->Update(value = (value + 997) % 100001);
    // The most frames the loop can have touched, a partial one included. For example, an elapsed
    // time of 6 * FrameMs + 2 gives 7.
    const qint64 frames = loop.elapsed() / StatusBarWindow::FrameMs + 1;
    QVERIFY2(paints.count >= 1 && paints.count <= frames,
             qPrintable(u"%1 paints in %2 frames"_s.arg(paints.count).arg(frames)));

    // A change within a frame is drawn once the event loop runs.
    window->Update(1000);
    window->Update(90000);
    const int beforeLoop = paints.count;
    QTRY_VERIFY(paints.count > beforeLoop);
    QCOMPARE(window->StatusBar->value(), 90000);
}

void TestStatusBarWindow::statusLine() {
    StatusBarWindow *window = newWindow();
    window->Initialize(u"Status"_s, 3);
    // Counts paints on the label. A status text change paints it once before the call returns and
    // leaves the progress value as it was.
    PaintCounter paints(window->StatusText);
    window->UpdateStatustext(u"Zeile 2 von 3 – fertig"_s);
    QCOMPARE(window->StatusText->text(), u"Zeile 2 von 3 – fertig"_s);
    QCOMPARE(paints.count, 1);
    QCOMPARE(window->value(), 0);
}

void TestStatusBarWindow::closingDestroysIt() {
    StatusBarWindow *window = newWindow();
    window->Initialize(u"Status"_s, 3);
    window->close();
    // Sending the deferred deletes carries out the deletion that the close queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window.isNull());
}

void TestStatusBarWindow::onlyItsOwnerClosesIt_data() {
    QTest::addColumn<bool>("throughPlatformWindow");
    QTest::newRow("a close event sent to it") << false;
    // The way the window system's close box or a window manager's shortcut reach it.
    QTest::newRow("its platform window closed") << true;
}

void TestStatusBarWindow::onlyItsOwnerClosesIt() {
    QFETCH(bool, throughPlatformWindow);
    StatusBarWindow *window = newWindow();
    window->Initialize(u"Tabelle sortieren..."_s, 3);
    // Records closeRequested, which a refused close must emit exactly once.
    QSignalSpy requests(window, &StatusBarWindow::closeRequested);

    // Neither way closes the window: the platform window's close returns false, and the event is
    // left unaccepted.
    if (throughPlatformWindow) {
        QVERIFY(!window->windowHandle()->close());
    } else {
        QCloseEvent close;
        QCoreApplication::sendEvent(window, &close);
        QVERIFY(!close.isAccepted());
    }
    // Sending the deferred deletes here shows that the refused close queued no deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(requests.count(), 1);
    QVERIFY(!m_window.isNull());
    QVERIFY(window->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), window);
    // A close() called from code succeeds, and emits no second closeRequested.
    QVERIFY(window->close());
    QCOMPARE(requests.count(), 1);
}

// Minimised on its own, the modal window would leave the window it belongs to taking no input, and
// where no taskbar lists it nothing would bring it back: it comes back at once, and goes and comes
// with its owner, above which it stands.
void TestStatusBarWindow::minimisedOnlyWithItsOwner() {
    // The owner is shown and exposed first, so it has a platform window to serve as the transient
    // parent.
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    // Created with the owner as its parent, which makes its platform window transient for the
    // owner's, as the next check requires.
    m_window = new StatusBarWindow(&owner);
    m_window->Initialize(u"fetching geodata(hit ESC to cancel)..."_s, 5);
    QCOMPARE(m_window->windowHandle()->transientParent(), owner.windowHandle());

    // As a window manager's shortcut or menu would minimise it.
    m_window->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());

    // Minimising the owner minimises the window too, and restoring the owner brings it back.
    owner.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(m_window->isMinimized());
    owner.setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!m_window->isMinimized());
    QVERIFY(m_window->isVisible());
}

QTEST_MAIN(TestStatusBarWindow)
#include "tst_statusbarwindow.moc"
