/*
 * Qt Test cases for the main window, each working on a fresh window that init builds, shows and
 * waits to be exposed, and that cleanup destroys. They check the controls' geometry, captions and
 * enabled states at the design size, the address table's columns and widths, and the anchors kept
 * when the window is resized. Rows are loaded straight into the table's model, and selections are
 * made through its selection model. The removal tests answer the confirmation dialog through
 * DialogAnswerer. A last case checks the pictures the window uses.
 */
#include "app/NeueKarteWindow.h"
#include "app/Pictures.h"
#include "prefs/Prefs_Modul.h"
#include "support/DialogAnswerer.h"
#include "table/AddressTableModel.h"
#include "table/SortableListbox.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Builds count records whose first cell is the row number from 1 and whose second is "name n";
// numberedRows(3) gives 1/name 1, 2/name 2, 3/name 3, so the rows left after a removal can be read
// back from column 0.
std::vector<AddressRecord> numberedRows(int count) {
    std::vector<AddressRecord> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(AddressRecord{QString::number(i), u"name %1"_s.arg(i)});
    return rows;
}

// Replaces the list's selection with whole rows at the given model rows; because the selection is
// cleared first, an empty list of rows leaves nothing selected, which is how the "none" case
// deselects.
void selectRows(SortableListbox *list, const QList<int> &rows) {
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Reads column 0 of every row up to rowCountAll, so the result lists the row numbers still
// present.
QStringList column0(const AddressTableModel *table) {
    QStringList texts;
    for (int row = 0; row < table->rowCountAll(); ++row)
        texts.append(table->cell(row, 0));
    return texts;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Made anew by init and reset by cleanup, so no rows, selection or button state carries over
    // from one test to the next.
    std::unique_ptr<NeueKarteWindow> window;

private Q_SLOTS:
    void initTestCase() {
        // Test mode points QStandardPaths at test locations before the preferences are
        // initialized, so the test never reads or writes a user's own preferences; a failed
        // initialization stops the whole test case.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
    }
    void init() {
        window = std::make_unique<NeueKarteWindow>();
        window->show();
        // Geometries and enabled states are read only once the window system has exposed the
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void opensWithItsControls() {
        // The rectangles below are in the central widget's coordinates at its design size of 930
        // by 443.
        QCOMPARE(window->centralWidget()->size(), QSize(930, 443));
        struct Expected {
            QWidget *control;
            QRect geometry;
            QString caption;
            bool enabled;
        };
        // Before any list is loaded, only Choose File, About, Quit and the address list are
        // enabled.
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
        for (const Expected &e : controls) {
            QCOMPARE(e.control->geometry(), e.geometry);
            QCOMPARE(e.control->isEnabled(), e.enabled);
            // Captions are compared for buttons only; tool buttons must also carry an icon and
            // take no focus.
            if (auto *button = qobject_cast<QAbstractButton *>(e.control)) {
                QCOMPARE(button->text(), e.caption);
                if (qobject_cast<QToolButton *>(button)) {
                    QVERIFY2(!button->icon().isNull(), qPrintable(e.caption));
                    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
                }
            }
        }
        const QList<QAction *> rows = window->GoogleBtn->menu()->actions();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->text(), u"by address..."_s);
        QCOMPARE(rows[1]->text(), u"by geocoordinates..."_s);
        QVERIFY(!window->QuitBtn->isDefault() && !window->QuitBtn->autoDefault());
        // With no list loaded, the geocoding index starts at 0 and the marked rows hold only row
        // 0.
        QCOMPARE(window->geodatenIndex(), 0);
        QCOMPARE(window->MarkierteRows, QList<qint32>{0});
    }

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
        // Column widths are percentages of the table's 892-pixel width, rounded down by integer
        // division: 5 % gives 4460 / 100 = 44 and 20 % gives 17840 / 100 = 178.
        QCOMPARE(list->columnWidth(0), 892 * 5 / 100);
        QCOMPARE(list->columnWidth(2), 892 * 20 / 100);
    }

    // Sizes of the central widget; the window is resized to that size plus the menu bar's height.
    void minimumSizeKeepsAnchors_data() {
        QTest::addColumn<QSize>("content");
        QTest::newRow("design size") << QSize(930, 443);
        QTest::newRow("minimum size") << QSize(930, 192);
        QTest::newRow("larger") << QSize(1200, 700);
        QTest::newRow("below minimum") << QSize(600, 100);
    }
    void minimumSizeKeepsAnchors() {
        QFETCH(QSize, content);
        // A window without a menu widget adds nothing to the height.
        const int menuHeight = window->menuWidget() ? window->menuWidget()->height() : 0;
        window->resize(content.width(), content.height() + menuHeight);
        // The width is polled until the layout has applied the resize; 930 is the least width, so
        // the 600-wide case must come out at 930 or more.
        QTRY_VERIFY(window->centralWidget()->width() >= 930);
        const QSize actual = window->centralWidget()->size();
        // 192 is the least height: the 100-high case must still come out at 192 or more.
        QVERIFY(actual.height() >= 192);
        const QRect table = window->AdresslistBox->geometry();
        QCOMPARE(table.topLeft(), QPoint(18, 37));
        QCOMPARE(actual.width() - table.right() - 1, 20);
        // The table keeps its top-left at (18, 37), a right margin of 20 and a bottom margin of
        // 68; at the least height this leaves 192 - 37 - 68 = 87 pixels, which is the height
        // checked below.
        QCOMPARE(actual.height() - table.bottom() - 1, 68);
        // About and Quit keep their bottom edges 34 pixels above the bottom of the central widget.
        QCOMPARE(window->AboutBtn->geometry().bottom() + 1, actual.height() - 34);
        QCOMPARE(window->QuitBtn->geometry().bottom() + 1, actual.height() - 34);
        QCOMPARE(actual.width() - window->QuitBtn->geometry().right() - 1, 20);
        if (content.height() <= 192)
            QCOMPARE(table.height(), 87);
    }

    // Delete needs at least one selected row, while the browser button needs exactly one.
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
        // Row 0 is selected first, so every case, "none" included, changes an existing selection,
        // and the buttons must follow that change.
        selectRows(window->AdresslistBox, {0});
        selectRows(window->AdresslistBox, selected);
        QCOMPARE(window->DeleteBtn->isEnabled(), deleteEnabled);
        QCOMPARE(window->GoogleBtn->isEnabled(), browserEnabled);
        // The selection never touches the buttons that need rows.
        QVERIFY(!window->GeodatenBtn->isEnabled());
    }

    // Only "OK" removes: model rows 1, 4 and 5 hold the records numbered 2, 5 and 6, which leaves
    // 1, 3, 4, 7, 8, 9, 10; "Abbrechen" and Escape leave all ten.
    void removeRows_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("OK") << u"OK"_s
                            << QStringList{u"1"_s, u"3"_s, u"4"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s};
        QTest::newRow("Abbrechen") << u"Abbrechen"_s << column0AllTen();
        QTest::newRow("Escape") << DialogAnswerer::Escape << column0AllTen();
    }
    void removeRows() {
        QFETCH(QString, answer);
        QFETCH(QStringList, remaining);
        window->AdresslistBox->table()->replaceRows(numberedRows(10));
        selectRows(window->AdresslistBox, {1, 4, 5});
        // Answers the confirmation with the given button text or key and records the texts of the
        // dialogs it met.
        DialogAnswerer answers({answer});
        QTest::mouseClick(window->DeleteBtn, Qt::LeftButton);
        QCOMPARE(answers.texts(), QStringList{u"Really remove selected rows?"_s});
        QCOMPARE(column0(window->AdresslistBox->table()), remaining);
        // After a removal the selection is empty and Delete is disabled; a refused removal keeps
        // the three rows selected and Delete enabled.
        const bool removed = remaining.size() < 10;
        QCOMPARE(window->AdresslistBox->selectionCount(), removed ? 0 : 3);
        QCOMPARE(window->DeleteBtn->isEnabled(), !removed);
    }

    void removingEveryRowLeavesRowButtonsAlone() {
        window->AdresslistBox->table()->replaceRows(numberedRows(3));
        // The geocoding button is enabled by hand, so the check below shows that removing every
        // row does not switch it off.
        window->GeodatenBtn->setEnabled(true);
        window->AdresslistBox->selectAll();
        DialogAnswerer answers({u"OK"_s});
        QTest::mouseClick(window->DeleteBtn, Qt::LeftButton);
        QCOMPARE(window->AdresslistBox->rowCount(), 0);
        QVERIFY(window->GeodatenBtn->isEnabled());
    }

    void picturesShowWhiteAsTransparentButAbout() {
        // Ordner must load and carry an alpha channel, Festplatte must give the same cache key on
        // two calls, and About must keep its 550 by 207 size with no mask.
        QVERIFY(!Pictures::Ordner().isNull());
        QVERIFY(Pictures::Ordner().hasAlpha());
        QCOMPARE(Pictures::Festplatte().cacheKey(), Pictures::Festplatte().cacheKey());
        const QPixmap about = Pictures::About();
        QCOMPARE(about.size(), QSize(550, 207));
        QVERIFY(about.mask().isNull());
    }

private:
    // The column-0 texts "1" to "10", expected by the cases that remove nothing.
    static QStringList column0AllTen() {
        QStringList all;
        for (int i = 1; i <= 10; ++i)
            all.append(QString::number(i));
        return all;
    }
};

// Creates the application object the window needs and runs each private slot as a test, with init
// and cleanup around each one.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
