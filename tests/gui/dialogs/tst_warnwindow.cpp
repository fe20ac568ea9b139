/*
 * Drives the modal warning dialog from inside its own event loop and checks what it showed and
 * what it answered. Each test calls ask, which queues a zero-delay timer before the blocking
 * WarnWindow::Ask. Once the dialog's loop runs, the timer finds the active modal widget, copies
 * its size, title, text box and button state into a Shown record, then runs the test's answer
 * callback, which has to close the dialog before Ask can return. The answer ends up in the global
 * GlobalModule::WarnWindowResult, which tests seed or read around Ask. secondQuestionStartsFresh
 * also lets a DialogAnswerer answer one question without the timer.
 */
#include "gui/dialogs/GlobalModule.h"
#include "gui/dialogs/WarnWindow.h"
#include "support/DialogAnswerer.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// What the dialog looked like while it was up.
struct Shown {
    // Outer size of the whole dialog, while text holds the message label's geometry in dialog
    // coordinates.
    QSize size;
    QRect text;
    QString title;
    QList<bool> visible;     // buttons 1..3
    QList<QRect> geometry;   // buttons 1..3
    QList<QString> captions; // buttons 1..3
    int defaultButton = 0;   // 1..3, 0 for none
};

// QTest runs each private slot as a test and feeds a slot from its _data sibling one row at a
// time.
class TestWarnWindow : public QObject {
    Q_OBJECT
private:
    // Asks, records the open dialog, then closes it with `key` or by clicking `click`.
    static Shown ask(qint32 defaultButton, const QString &message, const QStringList &captions,
                     std::function<void(WarnWindow *)> answer) {
        // Filled by the timer while Ask blocks and read only after Ask returns, so capturing it by
        // reference stays valid.
        Shown shown;
        // A zero timeout fires once the dialog's own event loop spins, the first moment the dialog
        // is the active modal widget; it is queued before Ask because Ask only returns when the
        // dialog closes.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<WarnWindow *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown.size = dialog->size();
            shown.text = dialog->DoText->geometry();
            shown.title = dialog->windowTitle();
            const QPushButton *buttons[] = {dialog->Do1Btn, dialog->Do2Btn, dialog->Do3Btn};
            for (int i = 0; i < 3; ++i) {
                shown.visible.append(buttons[i]->isVisible());
                shown.geometry.append(buttons[i]->geometry());
                shown.captions.append(buttons[i]->text());
                // If several buttons were default the last one seen would win; the tests expect at
                // most one.
                if (buttons[i]->isDefault())
                    shown.defaultButton = i + 1;
            }
            // The callback must close the dialog, or Ask never returns and the test hangs.
            answer(dialog);
        });
        // value(i) gives an empty string past the end of the list, which the "only the middle" and
        // "none" rows show as hidden buttons.
        WarnWindow::Ask(defaultButton, message, captions.value(0), captions.value(1),
                        captions.value(2));
        return shown;
    }

private Q_SLOTS:
    // Heights are whole dialogs: 104 is the floor that up to three 45-character lines fit in, a
    // fourth line adds 13 to give 117, 200 characters in one line wrap to 135, 46 do not lift the
    // floor, and blank lines add nothing.
    void heightFollowsTheMessage_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("height");
        const QString line45(45, u'x');
        QTest::newRow("one line") << u"Really like to quit?"_s << 104;
        QTest::newRow("three lines") << QStringList(3, line45).join(u'\n') << 104;
        QTest::newRow("four lines") << QStringList(4, line45).join(u'\n') << 117;
        QTest::newRow("46 characters") << QString(46, u'x') << 104;
        QTest::newRow("200 characters") << QString(200, u'x') << 135;
        QTest::newRow("blank lines count nothing")
            << (line45 + u"\n\n\n\n"_s + line45 + u"\n"_s + line45) << 104;
        QTest::newRow("empty") << QString() << 104;
    }
    void heightFollowsTheMessage() {
        QFETCH(QString, message);
        QFETCH(int, height);
        const Shown shown = ask(1, message, {u"OK"_s}, [](WarnWindow *d) { d->Do1Btn->click(); });
        QCOMPARE(shown.size, QSize(365, height));
        // The label and the OK button are tied to the height: at 117 the label is 66 high and the
        // button's top is at 85, so its bottom at 105 sits 12 above the edge.
        QCOMPARE(shown.text, QRect(13, 7, 339, height - 51));
        QCOMPARE(shown.geometry[0], QRect(252, height - 32, 100, 20));
        QCOMPARE(shown.title,
                 u"plotfinch v."_s + QStringLiteral(PLOTFINCH_VERSION) + u" - Warning"_s);
    }

    void buttonsKeepTheirPlaces_data() {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<bool>>("visible");
        QTest::newRow("three") << QStringList{u"UTF-8"_s, u"WinLatin1"_s, u"MacRoman"_s}
                               << QList<bool>{true, true, true};
        QTest::newRow("only the middle")
            << QStringList{QString(), u"Mid"_s} << QList<bool>{false, true, false};
        QTest::newRow("none") << QStringList{} << QList<bool>{false, false, false};
    }
    void buttonsKeepTheirPlaces() {
        QFETCH(QStringList, captions);
        QFETCH(QList<bool>, visible);
        const Shown shown =
            ask(1, u"?"_s, captions, [](WarnWindow *d) { QTest::keyClick(d, Qt::Key_Escape); });
        QCOMPARE(shown.visible, visible);
        // Places are fixed whether a button is shown or not: button 1 is rightmost at x 252 and
        // button 3 leftmost at 38, with the top at 104 - 32 = 72 for a one-line message.
        QCOMPARE(shown.geometry,
                 (QList<QRect>{{252, 72, 100, 20}, {146, 72, 100, 20}, {38, 72, 100, 20}}));
        // Captions of hidden buttons are not compared; secondQuestionStartsFresh shows what they
        // hold.
        for (int i = 0; i < 3; ++i)
            if (visible[i])
                QCOMPARE(shown.captions[i], captions[i]);
        // Escape answers -1.
        QCOMPARE(GlobalModule::WarnWindowResult, -1);
    }

    void answers_data() {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");   // 0: click `click`
        QTest::addColumn<int>("click"); // button number to click
        QTest::addColumn<int>("shownDefault");
        QTest::addColumn<int>("result");
        QTest::newRow("button 1") << 1 << 0 << 1 << 1 << 1;
        QTest::newRow("button 2") << 1 << 0 << 2 << 1 << 2;
        QTest::newRow("button 3") << 1 << 0 << 3 << 1 << 3;
        QTest::newRow("Return presses the default") << 2 << int(Qt::Key_Return) << 0 << 2 << 2;
        QTest::newRow("Escape despite a default") << 1 << int(Qt::Key_Escape) << 0 << 1 << -1;
        QTest::newRow("default 0: Return does nothing, Escape -1")
            << 0 << int(Qt::Key_Return) << 0 << 0 << -1;
        // A default outside 1..3 marks no button, so Return presses nothing and the fallback
        // Escape gives -1.
        QTest::newRow("default 4: no default") << 4 << int(Qt::Key_Return) << 0 << 0 << -1;
    }
    void answers() {
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(int, click);
        QFETCH(int, shownDefault);
        QFETCH(int, result);
        // A sentinel: if the dialog wrote no result, the comparison sees 99 instead of a value
        // left by an earlier test.
        GlobalModule::WarnWindowResult = 99;
        const Shown shown = ask(defaultButton, u"Do you which to fetch geo ccorsinates now?"_s,
                                {u"All"_s, u"Selected"_s, u"Cancel"_s}, [=](WarnWindow *d) {
                                    if (click) {
                                        QPushButton *buttons[] = {d->Do1Btn, d->Do2Btn, d->Do3Btn};
                                        // A real mouse press and release, so the dialog answers as
                                        // it would for a user.
                                        QTest::mouseClick(buttons[click - 1], Qt::LeftButton);
                                        return;
                                    }
                                    QTest::keyClick(d, Qt::Key(key));
                                    // A Return that pressed nothing leaves the dialog up: close it.
                                    QTimer::singleShot(50, d, [d] {
                                        if (d->isVisible())
                                            QTest::keyClick(d, Qt::Key_Escape);
                                    });
                                });
        QCOMPARE(shown.defaultButton, shownDefault);
        QCOMPARE(GlobalModule::WarnWindowResult, result);
    }

    // A key held down since before the question repeats into it, and must not answer it.
    void heldKeyDoesNotAnswer_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }
    void heldKeyDoesNotAnswer() {
        QFETCH(int, key);
        bool stayedUp = false;
        ask(1, u"Fetching geodata: Cancelled by user."_s, {u"OK"_s}, [&](WarnWindow *d) {
            // The final true marks the press as an autorepeat, which is how a key held since
            // before the dialog opened arrives.
            QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(d, &repeated);
            // Read right after the synchronous send, before Escape closes the dialog the normal
            // way.
            stayedUp = d->isVisible() && GlobalModule::WarnWindowResult == -1;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QVERIFY(stayedUp);
        QCOMPARE(GlobalModule::WarnWindowResult, -1);
    }

    // The focus starts on the default button and Tab follows the buttons as they stand, from
    // left to right, round again after the rightmost; Shift+Tab goes back.
    void tabGoesLeftToRight_data() {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>(
            "focused"); // button numbers, before the first key and after each
        const QStringList three{u"UTF-8"_s, u"WinLatin1"_s, u"MacRoman"_s};
        // Button 1 stands rightmost and button 3 leftmost, so left to right is 3, 2, 1: Tab from
        // the default 1 wraps to 3, then 2, then back to 1.
        QTest::newRow("three, Tab") << three << int(Qt::Key_Tab) << QList<int>{1, 3, 2, 1};
        QTest::newRow("three, Shift+Tab")
            << three << int(Qt::Key_Backtab) << QList<int>{1, 2, 3, 1};
        // With two buttons the order is 2 then 1, so Tab from 1 wraps to 2 and back.
        QTest::newRow("two, Tab") << QStringList{u"Yes"_s, u"No"_s} << int(Qt::Key_Tab)
                                  << QList<int>{1, 2, 1};
    }
    void tabGoesLeftToRight() {
        QFETCH(QStringList, captions);
        QFETCH(int, key);
        QFETCH(QList<int>, focused);
        QList<int> seen;
        ask(1, u"?"_s, captions, [&](WarnWindow *d) {
            // Key clicks go to the focus widget, so the window has to be active before the first
            // one.
            QVERIFY(QTest::qWaitForWindowActive(d));
            const QPushButton *buttons[] = {d->Do1Btn, d->Do2Btn, d->Do3Btn};
            const auto focus = [&] {
                for (int i = 0; i < 3; ++i)
                    if (buttons[i]->hasFocus())
                        return i + 1;
                // 0 when the focus rests on none of the three buttons.
                return 0;
            };
            seen.append(focus());
            for (qsizetype step = 1; step < focused.size(); ++step) {
                // Sent to whatever holds the focus now, as a real keyboard press would be.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
                seen.append(focus());
            }
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(seen, focused);
    }

    // The focused button wears a ring in the highlight colour, which neither an unfocused button
    // nor the default button has: the two stay apart when the focus leaves the default.
    void focusedButtonIsMarkedApartFromTheDefault() {
        QList<bool> ringed; // buttons 1 (default), 2, 3, with the focus on button 3
        bool defaultRingedWhenFocused = false;
        ask(1, u"?"_s, {u"UTF-8"_s, u"WinLatin1"_s, u"MacRoman"_s}, [&](WarnWindow *d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            // A ring shows as the highlight colour on three edge pixels: the left and right ends
            // of the middle row and the middle of the top row.
            const auto hasRing = [](QPushButton *button) {
                const QImage image = button->grab().toImage();
                const QColor ring = button->palette().color(QPalette::Highlight);
                const int middle = image.height() / 2;
                return image.pixelColor(0, middle) == ring &&
                       image.pixelColor(image.width() - 1, middle) == ring &&
                       image.pixelColor(image.width() / 2, 0) == ring;
            };
            // Taken before the Tab, while the default button still holds the focus.
            defaultRingedWhenFocused = d->Do1Btn->hasFocus() && hasRing(d->Do1Btn);
            // From button 1 this Tab moves the focus to button 3, the leftmost.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (QPushButton *button : {d->Do1Btn, d->Do2Btn, d->Do3Btn})
                ringed.append(hasRing(button));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QVERIFY(defaultRingedWhenFocused);
        QCOMPARE(ringed, (QList<bool>{false, false, true}));
    }

    void secondQuestionStartsFresh() {
        DialogAnswerer answers({u"MacRoman"_s});
        // The answerer picks the button captioned MacRoman, button 3, so the result is 3.
        WarnWindow::Ask(1, u"first"_s, u"UTF-8"_s, u"WinLatin1"_s, u"MacRoman"_s);
        QCOMPARE(GlobalModule::WarnWindowResult, 3);
        const Shown shown =
            ask(1, u"second"_s, {u"OK"_s}, [](WarnWindow *d) { d->Do1Btn->click(); });
        QCOMPARE(shown.visible, (QList<bool>{true, false, false}));
        // Hidden buttons fall back to their placeholder captions, not the first question's, so
        // nothing carries over.
        QCOMPARE(shown.captions, (QList<QString>{u"OK"_s, u"Do2"_s, u"Do3"_s}));
        // The answerer saw only the first message; ask's callback closed the second.
        QCOMPARE(answers.texts(), QStringList{u"first"_s});
    }
};

// QTEST_MAIN builds a full QApplication, which the dialogs need.
QTEST_MAIN(TestWarnWindow)
#include "tst_warnwindow.moc"
