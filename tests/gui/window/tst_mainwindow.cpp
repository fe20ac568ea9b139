/*
 * Qt Test suite for the main address-list window: it checks the opening layout and the anchoring
 * on resize, the table's columns, which buttons a selection enables, row removal, tab order, keys
 * and shortcuts, the Commands menu that mirrors the buttons, and that commands do nothing while
 * something else is busy. init() builds a fresh window for every test function and data row, and
 * cleanup() destroys it, so no selection or enabled state carries over. Dialogs are answered by a
 * DialogAnswerer and popups are caught by PopupWatcher. Tests judge what a command did by
 * comparing the texts these two recorded. Preferences are initialised once in test mode, and file
 * URLs are routed to the open() slot.
 */
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/AboutWindow.h"
#include "gui/dialogs/StatusBarWindow.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/NeueKarteWindow.h"
#include "gui/window/Pictures.h"
#include "support/DialogAnswerer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {
// Row i gets "i" in column 0 and "name i" in column 1, with the other fields left empty; for
// example, count 3 gives the numbers "1", "2" and "3". A count of zero or less gives no rows.
std::vector<AddressRecord> numberedRows(int count) {
    std::vector<AddressRecord> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(AddressRecord{QString::number(i), u"name %1"_s.arg(i)});
    return rows;
}

// Clearing first makes the selection exactly the given rows, whatever was selected before. Each
// row is selected whole through its column-0 index, and an empty list leaves nothing selected.
void selectRows(SortableListbox *list, const QList<int> &rows) {
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Records and closes every popup menu that opens, by its first row.
class PopupWatcher : public QObject {
public:
    // Polls every 5 ms, so it only sees popups while the event loop runs, as it does during key
    // clicks and qWait. Closing each popup lets a command that opens a menu return instead of
    // blocking the test.
    PopupWatcher() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown.append(menu->actions().value(0)->text());
                menu->close();
            }
        });
        m_timer.start(5);
    }
    // First-row texts in the order the popups were seen. Because each popup is closed at once, it
    // is normally recorded a single time.
    QStringList shown;

private:
    QTimer m_timer;
};

// Reads the "#" column of every row through rowCountAll(), in table order. The removal tests
// compare these numbers to see which rows survived.
QStringList column0(const AddressTableModel *table) {
    QStringList texts;
    for (int row = 0; row < table->rowCountAll(); ++row)
        texts.append(table->cell(row, 0));
    return texts;
}
} // namespace

// Each test function works on the window built in init(). The open() slot stands in for the
// desktop's handler of file URLs, so no real program is launched.
class TestMainWindow : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<NeueKarteWindow> window;
    QList<QUrl> opened; // by the stand-in for the browser

public Q_SLOTS:
    // setUrlHandler in initTestCase names this slot by the string "open", so it must stay a public
    // slot with this name and signature.
    void open(const QUrl &url) { opened.append(url); }

private Q_SLOTS:
    // Test mode points QStandardPaths away from the user's real locations, so preferences written
    // by these tests do not land there. Preferences must initialise before any window is built.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        QDesktopServices::setUrlHandler(u"file"_s, this, "open");
    }
    // Unsetting the handler stops QDesktopServices from keeping a pointer to this object after the
    // tests end.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(u"file"_s); }
    // Waiting until the window is exposed lets the geometry, layout and focus checks see widgets
    // that have already been laid out.
    void init() {
        window = std::make_unique<NeueKarteWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    // At the design size the central widget is 930 by 443. With an empty table, only Choose File,
    // About, Quit and the table start out enabled.
    void opensWithItsControls() {
        QCOMPARE(window->centralWidget()->size(), QSize(930, 443));
        // On a screen that holds it, nothing of the view that would scroll it on a smaller one
        // shows (tst_smallscreen).
        const auto *view = qobject_cast<QScrollArea *>(window->centralWidget());
        QVERIFY(view && view->frameShape() == QFrame::NoFrame);
        QVERIFY(!view->horizontalScrollBar()->isVisible() &&
                !view->verticalScrollBar()->isVisible());
        // The caption stays empty for the table. It is only compared for widgets that are buttons.
        struct Expected {
            QWidget *control;
            QRect geometry;
            QString caption;
            bool enabled;
        };
        const Expected controls[] = {
            {window->ChooseFileBtn, {18, 9, 130, 22}, u"Choose File..."_s, true},
            {window->GeodatenBtn, {151, 9, 186, 22}, u"Fetch geocoordinates..."_s, false},
            {window->DeleteBtn, {340, 9, 135, 22}, u"Remove row(s)..."_s, false},
            {window->GoogleBtn, {478, 9, 149, 22}, u"Show in browser"_s, false},
            {window->SaveFileBtn, {642, 9, 131, 22}, u"Save tab-file..."_s, false},
            {window->SaveKMLFileBtn, {776, 9, 134, 22}, u"Save kml-file..."_s, false},
            {window->AboutBtn, {18, 387, 69, 22}, u"About"_s, true},
            {window->QuitBtn, {796, 389, 114, 20}, u"Quit"_s, true},
            {window->AdresslistBox, {18, 37, 892, 338}, QString(), true},
        };
        // For tool buttons the icon must be set. The caption goes into the QVERIFY2 message so a
        // failure names the button.
        for (const Expected &e : controls) {
            QCOMPARE(e.control->geometry(), e.geometry);
            QCOMPARE(e.control->isEnabled(), e.enabled);
            if (auto *button = qobject_cast<QAbstractButton *>(e.control)) {
                QCOMPARE(button->text(), e.caption);
                if (qobject_cast<QToolButton *>(button))
                    QVERIFY2(!button->icon().isNull(), qPrintable(e.caption));
            }
        }
        // The third entry is compared by pointer: the browser menu and the Commands menu share the
        // same MapPageMenue action.
        const QList<QAction *> rows = window->GoogleBtn->menu()->actions();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0]->text(), u"by address..."_s);
        QCOMPARE(rows[1]->text(), u"by geocoordinates..."_s);
        QCOMPARE(rows[2], window->MapPageMenue);
        QVERIFY(!window->QuitBtn->isDefault() && !window->QuitBtn->autoDefault());
        QCOMPARE(window->geodatenIndex(), 0);
        QCOMPARE(window->MarkierteRows, QList<qint32>{0});
    }

    // The widths are fixed shares of the table's 892-pixel width, with integer division: column 0
    // gets 892*5/100 = 4460/100 = 44, and column 2 gets 892*20/100 = 17840/100 = 178.
    void tableOpensWithNineColumns() {
        SortableListbox *list = window->AdresslistBox;
        const QStringList headings = {u"#"_s,       u"name"_s,     u"description"_s,
                                      u"street"_s,  u"zip"_s,      u"city"_s,
                                      u"country"_s, u"latitude"_s, u"longitude"_s};
        QCOMPARE(list->model()->columnCount(), 9);
        for (int c = 0; c < 9; ++c)
            QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
        QCOMPARE(list->ColumnSortTypes, (QList<qint32>{1, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(list->headingIndex(), -1);
        QVERIFY(!list->Descending);
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(!list->showGrid());
        QVERIFY(!list->isSortingEnabled());
        QCOMPARE(list->columnWidth(0), 892 * 5 / 100);
        QCOMPARE(list->columnWidth(2), 892 * 20 / 100);
    }

    // Sizes are for the content only; the test adds the menu bar's height itself. The last row
    // asks for less than the minimum, to see the window hold at 930 by 192.
    void minimumSizeKeepsAnchors_data() {
        QTest::addColumn<QSize>("content");
        QTest::newRow("design size") << QSize(930, 443);
        QTest::newRow("minimum size") << QSize(930, 192);
        QTest::newRow("larger") << QSize(1200, 700);
        QTest::newRow("below minimum") << QSize(600, 100);
    }
    // QTRY waits because the resize can take effect after an event loop pass. The table keeps its
    // top-left at 18,37, a 20-pixel right margin and a 68-pixel bottom margin. At the design size
    // that gives a height of 443-37-68 = 338, which matches opensWithItsControls. About and Quit
    // keep their bottoms 34 pixels above the edge: 387+22 = 409 = 443-34.
    void minimumSizeKeepsAnchors() {
        QFETCH(QSize, content);
        const int menuHeight = window->menuWidget() ? window->menuWidget()->height() : 0;
        window->resize(content.width(), content.height() + menuHeight);
        QTRY_VERIFY(window->centralWidget()->width() >= 930);
        const QSize actual = window->centralWidget()->size();
        QVERIFY(actual.height() >= 192);
        const QRect table = window->AdresslistBox->geometry();
        QCOMPARE(table.topLeft(), QPoint(18, 37));
        QCOMPARE(actual.width() - table.right() - 1, 20);
        QCOMPARE(actual.height() - table.bottom() - 1, 68);
        QCOMPARE(window->AboutBtn->geometry().bottom() + 1, actual.height() - 34);
        QCOMPARE(window->QuitBtn->geometry().bottom() + 1, actual.height() - 34);
        QCOMPARE(actual.width() - window->QuitBtn->geometry().right() - 1, 20);
        // At the minimum height the table's height is 192-37-68 = 87. Asking for less is clamped
        // up to 192, so the same value holds there.
        if (content.height() <= 192)
            QCOMPARE(table.height(), 87);
    }

    // Remove needs at least one selected row. Show in browser needs exactly one.
    void selectionEnablesButtons_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("deleteEnabled");
        QTest::addColumn<bool>("browserEnabled");
        QTest::newRow("none") << QList<int>{} << false << false;
        QTest::newRow("one") << QList<int>{3} << true << true;
        QTest::newRow("two") << QList<int>{1, 4} << true << false;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << true << false;
    }
    void selectionEnablesButtons() {
        QFETCH(QList<int>, selected);
        QFETCH(bool, deleteEnabled);
        QFETCH(bool, browserEnabled);
        window->AdresslistBox->table()->replaceRows(numberedRows(5));
        // Selecting row 0 first means every data row starts from a non-empty selection. The "none"
        // row therefore tests clearing a selection, not the untouched start.
        selectRows(window->AdresslistBox, {0});
        selectRows(window->AdresslistBox, selected);
        QCOMPARE(window->DeleteBtn->isEnabled(), deleteEnabled);
        QCOMPARE(window->GoogleBtn->isEnabled(), browserEnabled);
        // The selection never touches the buttons that need rows.
        QVERIFY(!window->GeodatenBtn->isEnabled());
    }

    // Rows 1, 4 and 5 are selected, which are the numbers 2, 5 and 6. OK removes them and leaves
    // 1, 3, 4, 7, 8, 9 and 10. Declining with Abbrechen or Escape keeps all ten.
    void removeRows_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("OK") << u"OK"_s
                            << QStringList{u"1"_s, u"3"_s, u"4"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
        QTest::newRow("Abbrechen") << u"Abbrechen"_s << column0AllTen();
        QTest::newRow("Escape") << DialogAnswerer::Escape << column0AllTen();
    }
    // After a removal the selection is empty and Remove is disabled again. When the rows are kept,
    // the three selected rows stay selected and Remove stays enabled.
    void removeRows() {
        QFETCH(QString, answer);
        QFETCH(QStringList, remaining);
        window->AdresslistBox->table()->replaceRows(numberedRows(10));
        selectRows(window->AdresslistBox, {1, 4, 5});
        DialogAnswerer answers({answer});
        QTest::mouseClick(window->DeleteBtn, Qt::LeftButton);
        QCOMPARE(answers.texts(), QStringList{u"Really remove selected rows?"_s});
        QCOMPARE(column0(window->AdresslistBox->table()), remaining);
        const bool removed = remaining.size() < 10;
        QCOMPARE(window->AdresslistBox->selectionCount(), removed ? 0 : 3);
        QCOMPARE(window->DeleteBtn->isEnabled(), !removed);
    }

    // Fetch is enabled by hand before the removal. That it is still enabled after the table
    // empties shows that removing rows leaves that button alone.
    void removingEveryRowLeavesRowButtonsAlone() {
        window->AdresslistBox->table()->replaceRows(numberedRows(3));
        window->GeodatenBtn->setEnabled(true);
        window->AdresslistBox->selectAll();
        DialogAnswerer answers({u"OK"_s});
        QTest::mouseClick(window->DeleteBtn, Qt::LeftButton);
        QCOMPARE(window->AdresslistBox->rowCount(), 0);
        QVERIFY(window->GeodatenBtn->isEnabled());
    }

    // Calling Festplatte twice gives the same cacheKey, so the same pixmap comes back rather than
    // being rebuilt. The About picture carries no mask.
    void picturesShowWhiteAsTransparentButAbout() {
        QVERIFY(!Pictures::Ordner().isNull());
        QVERIFY(Pictures::Ordner().hasAlpha());
        QCOMPARE(Pictures::Festplatte().cacheKey(), Pictures::Festplatte().cacheKey());
        const QPixmap about = Pictures::About();
        QCOMPARE(about.size(), QSize(550, 207));
        QVERIFY(about.mask().isNull());
    }

    // Each list begins after Choose File, which holds the focus at the start, and ends back on it,
    // showing that Tab wraps around. As opened, the disabled buttons are skipped.
    void tabReachesEveryButtonInOrder_data() {
        QTest::addColumn<bool>("everyCommand");
        QTest::addColumn<QStringList>("order"); // from "Choose File..." on
        QTest::newRow("every command enabled") << true
                                               << QStringList{u"Fetch geocoordinates..."_s,
                                                              u"Remove row(s)..."_s,
                                                              u"Show in browser"_s,
                                                              u"Save tab-file..."_s,
                                                              u"Save kml-file..."_s,
                                                              u"table"_s,
                                                              u"About"_s,
                                                              u"Quit"_s,
                                                              u"Choose File..."_s};
        QTest::newRow("as opened, past the disabled buttons")
            << false << QStringList{u"table"_s, u"About"_s, u"Quit"_s, u"Choose File..."_s};
    }
    // Tab is pressed once per expected entry, always on whichever widget has the focus. Each
    // widget reached is named through nameOf.
    void tabReachesEveryButtonInOrder() {
        QFETCH(bool, everyCommand);
        QFETCH(QStringList, order);
        if (everyCommand)
            enableEveryCommand();
        activate();
        // The window opens with the focus on the first command.
        QCOMPARE(QApplication::focusWidget(), window->ChooseFileBtn);
        QStringList reached;
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.append(nameOf(QApplication::focusWidget()));
        }
        QCOMPARE(reached, order);
    }

    // Three keys on two buttons give six rows. The answers No and Abbrechen decline, so the window
    // stays open and the rows stay in place.
    void keysPressTheFocusedButton_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("question");
        const QPair<const char *, Qt::Key> keys[] = {
            {"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
        for (const auto &[name, key] : keys) {
            QTest::addRow("Quit, %s", name)
                << u"Quit"_s << int(key) << u"No"_s << u"Really like to quit?"_s;
            QTest::addRow("Remove row(s)..., %s", name)
                << u"Remove row(s)..."_s << int(key) << u"Abbrechen"_s
                << u"Really remove selected rows?"_s;
        }
    }
    // Exactly one question must appear, which shows the key pressed the focused button once. The
    // window still being visible shows that answering No kept it open.
    void keysPressTheFocusedButton() {
        QFETCH(QString, caption);
        QFETCH(int, key);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        enableEveryCommand();
        activate();
        QAbstractButton *button = buttonCaptioned(caption);
        button->setFocus(Qt::TabFocusReason);
        DialogAnswerer answerer({answer});
        QTest::keyClick(button, Qt::Key(key));
        QCOMPARE(answerer.texts(), QStringList{question});
        QVERIFY(window->isVisible());
    }

    // Return on the focused browser button opens its menu rather than running an entry. The
    // watcher records the menu's first row and closes it.
    void returnOpensThePopupOfShowInBrowser() {
        enableEveryCommand();
        activate();
        window->GoogleBtn->setFocus(Qt::TabFocusReason);
        PopupWatcher popups;
        QTest::keyClick(window->GoogleBtn, Qt::Key_Return);
        QCOMPARE(popups.shown, QStringList{u"by address..."_s});
    }

    // "runs" says whether exactly one dialog or popup should appear. "everyCommand" false leaves
    // the window as opened, where only Ctrl+O is enabled. An empty "shown" skips the text
    // comparison. For the save shortcuts the recorded text starts with the file name.
    void shortcutsRunTheirCommands_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("everyCommand");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown"); // the dialog's text or the popup's first row
        QTest::addColumn<bool>("runs");

        const QString fetch = u"Do you which to fetch geo ccorsinates now?"_s;
        const QString remove = u"Really remove selected rows?"_s;
        const QKeySequence ctrlO(Qt::CTRL | Qt::Key_O);
        QTest::newRow("Ctrl+O, as opened")
            << ctrlO << false << DialogAnswerer::Cancel << QString() << true;
        QTest::newRow("Ctrl+G") << QKeySequence(Qt::CTRL | Qt::Key_G) << true << u"Cancel"_s
                                << fetch << true;
        QTest::newRow("Ctrl+G, disabled")
            << QKeySequence(Qt::CTRL | Qt::Key_G) << false << u"Cancel"_s << fetch << false;
        QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << true << u"Abbrechen"_s << remove
                                << true;
        QTest::newRow("Delete, disabled")
            << QKeySequence(Qt::Key_Delete) << false << u"Abbrechen"_s << remove << false;
        QTest::newRow("Ctrl+B opens the popup") << QKeySequence(Qt::CTRL | Qt::Key_B) << true
                                                << QString() << u"by address..."_s << true;
        QTest::newRow("Ctrl+B, disabled") << QKeySequence(Qt::CTRL | Qt::Key_B) << false
                                          << QString() << u"by address..."_s << false;
        QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << true
                                << DialogAnswerer::Cancel << u"placemarks(tab).tab"_s << true;
        QTest::newRow("Ctrl+S, disabled")
            << QKeySequence(Qt::CTRL | Qt::Key_S) << false << DialogAnswerer::Cancel
            << u"placemarks(tab).tab"_s << false;
        QTest::newRow("Ctrl+Shift+S") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << true
                                      << DialogAnswerer::Cancel << u"placemarks(kml).kml"_s << true;
        QTest::newRow("Ctrl+Shift+S, disabled")
            << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << false << DialogAnswerer::Cancel
            << u"placemarks(kml).kml"_s << false;
        QTest::newRow("Ctrl+Alt+S") << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S) << true
                                    << DialogAnswerer::Cancel << u"placemarks.geojson"_s << true;
        QTest::newRow("Ctrl+Alt+S, disabled")
            << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S) << false << DialogAnswerer::Cancel
            << u"placemarks.geojson"_s << false;
    }
    // The 50 ms wait lets dialogs and the watcher's polling happen before the counts are taken.
    // The row count confirms that each declined command left the three rows, or the empty table,
    // untouched.
    void shortcutsRunTheirCommands() {
        QFETCH(QKeySequence, keys);
        QFETCH(bool, everyCommand);
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        QFETCH(bool, runs);
        if (everyCommand)
            enableEveryCommand();
        activate();
        DialogAnswerer answerer(answer.isEmpty() ? QStringList() : QStringList{answer});
        PopupWatcher popups;

        QTest::keySequence(window.get(), keys);
        QTest::qWait(50);

        const QStringList seen = answerer.texts() + popups.shown;
        QCOMPARE(seen.size(), runs ? 1 : 0);
        if (runs && !shown.isEmpty())
            QCOMPARE(seen.first().section(u'\n', 0, 0), shown); // a question may say more below
        QCOMPARE(window->AdresslistBox->rowCount(), everyCommand ? 3 : 0);
    }

    // The first six Commands entries mirror the buttons in order, with the same caption and
    // shortcut. Each button's tooltip is its caption followed by the native shortcut text in
    // parentheses.
    void commandsMenuFollowsTheButtons() {
        struct Entry {
            QAbstractButton *button;
            QKeySequence keys;
        };
        const Entry entries[] = {
            {window->ChooseFileBtn, QKeySequence(Qt::CTRL | Qt::Key_O)},
            {window->GeodatenBtn, QKeySequence(Qt::CTRL | Qt::Key_G)},
            {window->DeleteBtn, QKeySequence(Qt::Key_Delete)},
            {window->GoogleBtn, QKeySequence(Qt::CTRL | Qt::Key_B)},
            {window->SaveFileBtn, QKeySequence(Qt::CTRL | Qt::Key_S)},
            {window->SaveKMLFileBtn, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        };
        // The buttons' entries, then those without a button: the loads through the mapping step,
        // "Save as..." (enabled as "Save kml-file..." is), the map page's, then review and fix's.
        const QList<QAction *> actions = window->CommandsMenu->actions().first(std::size(entries));
        QCOMPARE(window->CommandsMenu->title(), u"Commands"_s);
        QCOMPARE(window->CommandsMenu->actions().mid(std::size(entries)),
                 (QList<QAction *>{window->LoadWithChoiceMenue, window->PasteListMenue,
                                   window->SaveAsMenue, window->MapPageMenue, window->UndoMenue,
                                   window->RedoMenue, window->NextLookMenue,
                                   window->PreviousLookMenue, window->OtherCandidatesMenue,
                                   window->MapPaneMenue, window->RowPanelMenue}));
        QCOMPARE(window->SaveAsMenue->text(), u"Save as..."_s);
        QCOMPARE(window->SaveAsMenue->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
        // Pairs each button with its menu entry. Save as... is paired with the kml button, since
        // it is enabled whenever that button is.
        const auto enabledStates = [&] {
            QList<QPair<bool, bool>> states; // the button's and the entry's
            for (qsizetype i = 0; i < actions.size(); ++i)
                states.append({entries[i].button->isEnabled(), actions[i]->isEnabled()});
            states.append({window->SaveKMLFileBtn->isEnabled(), window->SaveAsMenue->isEnabled()});
            return states;
        };
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QString caption = entries[i].button->text();
            QCOMPARE(actions[i]->text(), caption);
            QCOMPARE(actions[i]->shortcut(), entries[i].keys);
            QCOMPARE(entries[i].button->toolTip(),
                     caption + u" ("_s + entries[i].keys.toString(QKeySequence::NativeText) +
                         u")"_s);
        }
        // Pins the native text of the Delete key as it appears in the tooltip.
        QCOMPARE(window->DeleteBtn->toolTip(), u"Remove row(s)... (Del)"_s);
        for (const auto &[button, entry] : enabledStates())
            QCOMPARE(entry, button);
        enableEveryCommand();
        for (const auto &[button, entry] : enabledStates())
            QVERIFY(entry && button);
        // Selecting two rows disables Show in browser. Comparing again shows the entries also
        // follow a button that is switched off.
        selectRows(window->AdresslistBox, {0, 2});
        for (const auto &[button, entry] : enabledStates())
            QCOMPARE(entry, button);
        QVERIFY(!window->GoogleBtn->isEnabled());
    }

    void commandsWaitWhileBusy_data() {
        QTest::addColumn<QString>("busy");
        QTest::newRow("a modal window") << u"modal"_s;
        QTest::newRow("a geocoding run") << u"run"_s;
        QTest::newRow("a sort") << u"sort"_s;
    }
    // A hidden StatusBarWindow put in WWIn or TaskStatusWin makes the window busy, and the modal
    // case uses the shared About window. Every Commands entry except the two pane toggles is then
    // triggered, along with Ctrl+O, opening a row, and a drag and drop of a file. None of these
    // may ask a question, open a popup or a URL, or accept the drop.
    void commandsWaitWhileBusy() {
        QFETCH(QString, busy);
        enableEveryCommand();
        activate();
        if (busy == u"modal"_s)
            QVERIFY(AboutWindow::ShowShared()->isModal());
        // A progress window never shown: only the run or the sort holding it tells.
        else if (busy == u"run"_s)
            window->WWIn = new StatusBarWindow;
        else
            window->AdresslistBox->TaskStatusWin = new StatusBarWindow;
        QTemporaryFile list;
        QVERIFY(list.open());
        QMimeData oneFile;
        oneFile.setUrls({QUrl::fromLocalFile(list.fileName())});
        // Answers are ready so that a command that does ask gets answered and shows up in texts(),
        // instead of blocking the test.
        DialogAnswerer answerer({DialogAnswerer::Cancel, u"Cancel"_s, u"OK"_s});
        PopupWatcher popups;

        // Showing a pane beside the table changes nothing and may be done any time.
        for (QAction *entry : window->CommandsMenu->actions())
            if (entry != window->MapPaneMenue && entry != window->RowPanelMenue)
                entry->trigger();
        QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
        window->AdresslistBox_OpenRow(1);
        QDragEnterEvent enter(QPoint(400, 200), Qt::CopyAction, &oneFile, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(QPointF(400, 200), Qt::CopyAction, &oneFile, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &drop);
        QTest::qWait(50);

        QCOMPARE(answerer.texts() + popups.shown, QStringList());
        QCOMPARE(opened, QList<QUrl>());
        QVERIFY(!enter.isAccepted() && !drop.isAccepted());
        delete window->WWIn;
        delete window->AdresslistBox->TaskStatusWin;
        if (AboutWindow::Shared())
            AboutWindow::Shared()->close();
        // Waiting until the shared About window is gone keeps it from making the next test's
        // window busy.
        QTRY_VERIFY(!AboutWindow::Shared());
    }

private:
    // Three rows with one selected enables Remove and Show in browser through the selection. The
    // other three are enabled by hand, since filling the table alone leaves Fetch disabled.
    void enableEveryCommand() {
        window->AdresslistBox->table()->replaceRows(numberedRows(3));
        selectRows(window->AdresslistBox, {1});
        for (QToolButton *button :
             {window->GeodatenBtn, window->SaveFileBtn, window->SaveKMLFileBtn})
            button->setEnabled(true);
    }
    // Keys and shortcuts only reach an active window, so the keyboard tests call this before
    // pressing anything.
    void activate() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Any focused widget that is neither the table nor a button gets an empty name, so stray focus
    // shows up in the compared list.
    QString nameOf(const QWidget *widget) const {
        if (widget == window->AdresslistBox)
            return u"table"_s;
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        return button ? button->text() : QString();
    }
    // Returns the first button whose caption matches, or nullptr when none does.
    QAbstractButton *buttonCaptioned(const QString &caption) const {
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
            if (button->text() == caption)
                return button;
        return nullptr;
    }
    // The "#" column of numberedRows(10) when no row has been removed.
    static QStringList column0AllTen() {
        QStringList all;
        for (int i = 1; i <= 10; ++i)
            all.append(QString::number(i));
        return all;
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
