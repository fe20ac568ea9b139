/*
 * Checks how NeueKarteWindow loads and saves address lists. A list can be loaded through the
 * choose-file button or dropped on the window, and a save can write tab, KML or another format
 * chosen by the file's extension, with the command line's convert expected to write the same
 * bytes. init gives each test a new shown window and an empty temporary folder. DialogAnswerer
 * answers, in order, each dialog the window opens and records the dialog's text. Every test then
 * checks that sequence of texts, the table's cells and the enabled state of the three row buttons.
 * The file dialog's text is always first, so tests compare the messages from index 1 on.
 */
#include "core/files/AddressListReader.h"
#include "core/files/FailingFolders.h"
#include "core/table/AddressTableModel.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gdal.h>
#include <ogr_api.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The exact character-set question shown after a tab list is chosen. Tests find it in the recorded
// dialog texts, usually at index 1, after the file dialog.
const QString EncodingQuestion =
    u"Please select textencoding to use.\n[MacOSX≈UTF-8, Windows≈WinLatin1]"_s;
// Put into the target file before a save that is made to fail. The same bytes must still be there
// afterwards.
const QByteArray OldContent = "the previous good file\n"_ba;
// Generous: the sanitizer build starts a process slowly.
constexpr int ProcessWaitMs = 60000;

// Takes every row of the model as text, across all AddressRecord columns, in model order. Tests
// compare this against expected rows, or against a snapshot taken before, to show that a refused
// load left the table exactly as it was.
QList<QStringList> cellsOf(const AddressTableModel *table) {
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCountAll(); ++row) {
        QStringList cells;
        for (int column = 0; column < AddressRecord::ColumnCount; ++column)
            cells.append(table->cell(row, column));
        rows.append(cells);
    }
    return rows;
}

} // namespace

class TestNeueKarteWindowFiles : public QObject {
    Q_OBJECT
private:
    // Made new by init for each test and destroyed first in cleanup, so no table state or button
    // state carries from one test into the next.
    std::unique_ptr<NeueKarteWindow> window;
    // A fresh folder for each test. cancelledSaveWritesNothing relies on it being empty at the
    // start.
    std::unique_ptr<QTemporaryDir> dir;

    // Reaches the model through the window's list box, so the checks see the rows the window
    // itself holds.
    AddressTableModel *table() const { return window->AdresslistBox->table(); }
    // Enabled flags of the geodata, save and save-KML buttons, in that order. Tests compare them
    // with a list of three bools.
    QList<bool> rowButtons() const {
        return {window->GeodatenBtn->isEnabled(), window->SaveFileBtn->isEnabled(),
                window->SaveKMLFileBtn->isEnabled()};
    }
    // Forces all three buttons into a known state, often the wrong one for the table. A command
    // that is expected to set them from the rows then visibly changes them.
    void setRowButtons(bool enabled) {
        for (QToolButton *button :
             {window->GeodatenBtn, window->SaveFileBtn, window->SaveKMLFileBtn})
            button->setEnabled(enabled);
    }
    // Writes the bytes unchanged into the test folder. Returns the path, or an empty string when
    // writePlainly reports a failure.
    QString writeList(const QString &name, const QByteArray &bytes) {
        const QString path = dir->filePath(name);
        return writePlainly(path, bytes) ? path : QString();
    }
    // Rows as a sort and a removal leave them: numbers out of order and with gaps. The buttons
    // stay as they are.
    void fillTable() {
        // Besides the numbering, the cells test escaping ("&" and angle brackets), a zip with a
        // leading zero, and a second row whose coordinate cells hold "error" and "data" instead of
        // numbers.
        table()->replaceRows({
            AddressRecord{u"3"_s,
                          u"A & B"_s,
                          {},
                          u"Main St 1"_s,
                          u"01067"_s,
                          u"Dresden"_s,
                          u"DE"_s,
                          u"51.05"_s,
                          u"13.74"_s},
            AddressRecord{
                u"1"_s, u"<Köln>"_s, u"x"_s, {}, {}, u"Köln"_s, {}, u"error"_s, u"data"_s},
        });
    }

private Q_SLOTS:
    // Test mode keeps QStandardPaths off the user's real folders. Preferences must be set up
    // before any window is built.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
    }
    // Waits until the window is exposed, so clicks and sent drag events reach a window that is on
    // screen.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        window = std::make_unique<NeueKarteWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window goes before the folder it may have read from or written to.
    void cleanup() {
        window.reset();
        dir.reset();
    }

    // The list's byte 0xFC reads as "ü" under WinLatin1 and as "¸" under MacRoman, so each answer
    // leaves its own name in the table.
    void chooseFileReadsInTheChosenCharacterSet_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::newRow("WinLatin1") << u"WinLatin1"_s << u"Müller"_s;
        QTest::newRow("MacRoman") << u"MacRoman"_s << u"M¸ller"_s;
    }
    // The list's header is matched regardless of case ("NAME"), lines end in CRLF, and the blank
    // line gives no row. The last line, "\tB", has an empty zip and the name B. The loaded rows
    // replace the filled ones completely and are numbered anew from 1.
    void chooseFileReadsInTheChosenCharacterSet() {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        fillTable();
        const QString path =
            writeList(u"list.txt"_s, "zip\tNAME\tcity\r\n01067\tM\xFCller\tDresden\r\n\r\n\tB"_ba);

        // First the path for the file dialog, then the character set for the question.
        DialogAnswerer answerer({path, answer});
        window->ChooseFileBtn->click();

        // Every answer was taken, so both dialogs came up.
        QCOMPARE(answerer.remaining(), 0);
        QCOMPARE(answerer.texts().value(1), EncodingQuestion);
        QCOMPARE(cellsOf(table()), (QList<QStringList>{
                                       {u"1"_s, name, {}, {}, u"01067"_s, u"Dresden"_s, {}, {}, {}},
                                       {u"2"_s, u"B"_s, {}, {}, {}, {}, {}, {}, {}},
                                   }));
        // The new table has rows, so all three buttons end up enabled.
        QCOMPARE(rowButtons(), (QList<bool>{true, true, true}));
    }

    // Each list either loads as it should or is refused with its reason, the table as it was.
    void chooseFileLoadsOrRefuses_data() {
        using Kind = ImportRefusal::Kind;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("answers");     // after the file dialog's
        QTest::addColumn<QStringList>("messages");    // after the file dialog's
        // The answers and messages of a row start after the file dialog, whose answer the test
        // adds itself.
        QTest::addColumn<QList<QStringList>>("rows"); // none: the table is kept

        const QString utf8 = u"UTF-8"_s;
        const QString ok = u"OK"_s;
        const QString notUtf8 = ImportRefusal(Kind::InvalidUtf8, 2).text();
        const QByteArray latin = "name\tcity\nM\xFCller\tK\xF6ln\n"_ba;
        // An empty expected table means the table must stay exactly as fillTable left it.
        const auto kept = QList<QStringList>();
        // Builds the one expected row: numbered 1, with no description and no coordinates.
        const auto row = [](const QString &name, const QString &street, const QString &zip,
                            const QString &city, const QString &country = {}) {
            return QList<QStringList>{{u"1"_s, name, {}, street, zip, city, country, {}, {}}};
        };

        QTest::newRow("UTF-8") << "name\tcity\nM\xC3\xBCller\tK\xC3\xB6ln\n"_ba << QStringList{utf8}
                               << QStringList{EncodingQuestion}
                               << row(u"Müller"_s, {}, {}, u"Köln"_s);
        // After the refusal is confirmed with OK, the question comes again, not the file dialog.
        // Escape at that second question ends the command with nothing loaded.
        QTest::newRow("not UTF-8, Escape at the question again")
            << latin << QStringList{utf8, ok, DialogAnswerer::Escape}
            << QStringList{EncodingQuestion, notUtf8, EncodingQuestion} << kept;
        QTest::newRow("not UTF-8, then WinLatin1")
            << latin << QStringList{utf8, ok, u"WinLatin1"_s}
            << QStringList{EncodingQuestion, notUtf8, EncodingQuestion}
            << row(u"Müller"_s, {}, {}, u"Köln"_s);
        // Each wrong pick leads to the same refusal and back to the question, as often as it
        // happens.
        QTest::newRow("not UTF-8 twice, then MacRoman")
            << latin << QStringList{utf8, ok, utf8, ok, u"MacRoman"_s}
            << QStringList{EncodingQuestion, notUtf8, EncodingQuestion, notUtf8, EncodingQuestion}
            << row(u"M¸ller"_s, {}, {}, u"Kˆln"_s);
        // CSV goes through the mapping step (tst_columnchoice), with no character-set question.
        QTest::newRow("comma-separated, the mapping step closed with Escape")
            << "name,street,city\nA,B,C\n"_ba << QStringList{DialogAnswerer::Escape}
            << QStringList{u"Columns of the list"_s} << kept;
        QTest::newRow("semicolon-separated, the mapping step closed with Escape")
            << "Name;Stra\xDF"
               "e;Ort\nA;B;C\n"_ba
            << QStringList{DialogAnswerer::Escape} << QStringList{u"Columns of the list"_s}
            << kept;
        // A header with no usable column is refused after the question. The refusal lists the
        // header's names.
        QTest::newRow("no known column")
            << "Vorname\tTelefon\nA\t1\n"_ba << QStringList{utf8, ok}
            << QStringList{EncodingQuestion,
                           ImportRefusal::noKnownColumn({u"Vorname"_s, u"Telefon"_s}, 2).text()}
            << kept;
        QTest::newRow("empty file")
            << QByteArray() << QStringList{utf8, ok}
            << QStringList{EncodingQuestion, ImportRefusal::noKnownColumn({}, 0).text()} << kept;
        QTest::newRow("a line without end")
            << "name\nA\n"_ba + QByteArray(AddressListReader::MaxLineBytes + 1, 'x')
            << QStringList{utf8, ok}
            << QStringList{EncodingQuestion, ImportRefusal(Kind::LineTooLong, 3).text()} << kept;
        // The common names "Straße", "PLZ" and "Land" are recognised, and " Ort " matches once its
        // surrounding spaces are trimmed, filling street, zip, city and country.
        QTest::newRow("common names only")
            << "Stra\xC3\x9F"
               "e\tPLZ\t Ort \tLand\nHauptstr. 1\t01067\tDresden\tDE\n"_ba
            << QStringList{utf8} << QStringList{EncodingQuestion}
            << row({}, u"Hauptstr. 1"_s, u"01067"_s, u"Dresden"_s, u"DE"_s);
        // "city" and "Stadt" both name the city. The own name wins, so the city is Y, not X, even
        // though it stands to the right.
        QTest::newRow("own name right of a common one")
            << "name\tStadt\tpostcode\tcity\nA\tX\t1\tY\n"_ba << QStringList{utf8}
            << QStringList{EncodingQuestion} << row(u"A"_s, {}, u"1"_s, u"Y"_s);
        // The own name wins from the left as well: "city" gives Y, and "ville" is ignored.
        QTest::newRow("own name left of a common one")
            << "city\tname\tville\nY\tA\tX\n"_ba << QStringList{utf8}
            << QStringList{EncodingQuestion} << row(u"A"_s, {}, {}, u"Y"_s);
    }
    // The buttons start disabled. Whether the list loads or is refused, the table still has rows
    // afterwards, so all three must be enabled.
    void chooseFileLoadsOrRefuses() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, messages);
        QFETCH(QList<QStringList>, rows);
        fillTable();
        setRowButtons(false);
        const QList<QStringList> before = cellsOf(table());

        // The file dialog's answer comes first, then the row's answers.
        DialogAnswerer answerer(QStringList{writeList(u"list.txt"_s, bytes)} + answers);
        window->ChooseFileBtn->click();

        QCOMPARE(answerer.remaining(), 0);
        QCOMPARE(answerer.texts().sliced(1), messages);
        // An empty expected table stands for "unchanged".
        QCOMPARE(cellsOf(table()), rows.isEmpty() ? before : rows);
        QCOMPARE(rowButtons(), (QList<bool>{true, true, true}));
    }

    // What is not a file is refused before the question, and a pipe with no writer does not
    // hold up the window.
    void chooseFileRefusesWhatIsNoFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<RegularFile::Node>("node");
        QTest::newRow("a pipe nobody writes") << u"fifo"_s << RegularFile::Node::Pipe;
        QTest::newRow("a symlink to a device") << u"zero"_s << RegularFile::Node::Device;
    }
    // Both the FIFO and the symlink are made in every row, and the row picks which one to choose.
    // No character-set answer is queued, because the refusal must come before the question.
    void chooseFileRefusesWhatIsNoFile() {
        QFETCH(QString, name);
        QFETCH(RegularFile::Node, node);
        fillTable();
        const QList<QStringList> before = cellsOf(table());
        // Owner-only permissions. Opening a FIFO for reading blocks until a writer opens it, so
        // the refusal has to come from the node type, before any open.
        QCOMPARE(::mkfifo(QFile::encodeName(dir->filePath(u"fifo"_s)).constData(), 0600), 0);
        // The link points to a device, so the refusal must follow the link and report the device.
        QVERIFY(QFile::link(u"/dev/zero"_s, dir->filePath(u"zero"_s)));

        DialogAnswerer answerer({dir->filePath(name), u"OK"_s});
        window->ChooseFileBtn->click();

        QCOMPARE(answerer.remaining(), 0);
        // The refusal text for the node's type, shown after the file dialog and confirmed with OK.
        QCOMPARE(answerer.texts().sliced(1), QStringList{ImportRefusal(node).text()});
        QCOMPARE(cellsOf(table()), before);
    }

    // A list whose only column is country gives no rows at all, so the table empties and every row
    // button turns off.
    void chooseFileWithoutRowsDisablesButtons() {
        fillTable();
        setRowButtons(true);
        const QString path = writeList(u"list.txt"_s, "country\nDE\n"_ba);
        DialogAnswerer answerer({path, u"UTF-8"_s});
        window->ChooseFileBtn->click();
        QCOMPARE(table()->rowCountAll(), 0);
        QCOMPARE(rowButtons(), (QList<bool>{false, false, false}));
    }

    // The buttons start out wrong for the table, as after removing every row; leaving the
    // command without loading keeps the table and sets them right.
    void leavingWithoutLoadingSetsButtonsFromRows_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("escape"); // at the question, else the file dialog is cancelled
        QTest::newRow("file dialog cancelled, rows") << true << false;
        QTest::newRow("file dialog cancelled, no rows") << false << false;
        QTest::newRow("Escape at the question, rows") << true << true;
        QTest::newRow("Escape at the question, no rows") << false << true;
    }
    // The buttons start opposite to what the rows call for, so only a command that sets them from
    // the rows passes.
    void leavingWithoutLoadingSetsButtonsFromRows() {
        QFETCH(bool, rows);
        QFETCH(bool, escape);
        if (rows)
            fillTable();
        setRowButtons(!rows);
        const QList<QStringList> before = cellsOf(table());
        // With Escape, a real list is chosen so that the question appears. With Cancel, the file
        // dialog itself is left.
        const QStringList answers =
            escape ? QStringList{writeList(u"list.txt"_s, "name\nA\n"_ba), DialogAnswerer::Escape}
                   : QStringList{DialogAnswerer::Cancel};

        DialogAnswerer answerer(answers);
        window->ChooseFileBtn->click();

        QCOMPARE(answerer.texts().size(), answers.size()); // no message
        QCOMPARE(cellsOf(table()), before);
        // The buttons follow the rows that were kept: enabled with rows, disabled without.
        QCOMPARE(rowButtons(), (QList<bool>{rows, rows, rows}));
    }

    void unreadableFileKeepsTableSetsButtons() {
        fillTable();
        setRowButtons(false);
        const QList<QStringList> before = cellsOf(table());

        // Opens, but every read would fail: a list is read up to the size its file states at
        // open, here none, so it is refused as empty before a read is tried.
        DialogAnswerer answerer({u"/proc/self/mem"_s, u"UTF-8"_s, u"OK"_s});
        window->ChooseFileBtn->click();

        // Index 2 is the refusal, after the file dialog and the question. Only its start is
        // compared.
        QVERIFY2(answerer.texts().value(2).startsWith(u"The first line names no known column."_s),
                 qPrintable(answerer.texts().value(2)));
        QCOMPARE(cellsOf(table()), before);
        // The table was kept and has rows, so the buttons are enabled again.
        QCOMPARE(rowButtons(), (QList<bool>{true, true, true}));
    }

    void droppedFileLoads_data() {
        QTest::addColumn<QString>("carried"); // what the drag carries
        QTest::addColumn<bool>("loads");
        QTest::newRow("one file") << u"file"_s << true;
        QTest::newRow("two files") << u"two files"_s << false;
        QTest::newRow("a folder") << u"folder"_s << false;
        QTest::newRow("a web address") << u"web"_s << false;
        QTest::newRow("text") << u"text"_s << false;
    }
    // A drop loads only when it carries exactly one local file. For anything else, the enter, move
    // and drop events are all refused, and no question is asked.
    void droppedFileLoads() {
        QFETCH(QString, carried);
        QFETCH(bool, loads);
        fillTable();
        const QList<QStringList> before = cellsOf(table());
        const QString path = writeList(u"list.txt"_s, "name\tcity\nAlice\tBerlin\n"_ba);
        const QUrl file = QUrl::fromLocalFile(path);
        QMimeData mime;
        if (carried == u"file"_s)
            mime.setUrls({file});
        else if (carried == u"two files"_s)
            mime.setUrls({file, QUrl::fromLocalFile(writeList(u"second.txt"_s, "name\nB\n"_ba))});
        else if (carried == u"folder"_s)
            mime.setUrls({QUrl::fromLocalFile(dir->path())});
        else if (carried == u"web"_s)
            mime.setUrls({QUrl(u"http://example.org/list.txt"_s)});
        else
            mime.setText(path);
        // Offering both copy and move gives the later check on the chosen drop action something to
        // decide between.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // A drop opens no file dialog, since the path comes with the drag. The only answer is for
        // the character-set question.
        DialogAnswerer answerer({u"UTF-8"_s});

        // The enter and move events are sent straight to the window, so no real drag session is
        // needed.
        QDragEnterEvent enter(QPoint(400, 200), offered, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &enter);
        QDragMoveEvent move(QPoint(420, 210), offered, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &move);
        QCOMPARE(enter.isAccepted(), loads);
        QCOMPARE(move.isAccepted(), loads);
        QDropEvent drop(QPointF(420, 210), offered, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window.get(), &drop);
        QCOMPARE(drop.isAccepted(), loads);
        if (loads) {
            // The file is copied from, never moved.
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
            // Polled, because the load and its question may only come after the drop event has
            // returned.
            QTRY_COMPARE(answerer.remaining(), 0);
            QCOMPARE(answerer.texts(), QStringList{EncodingQuestion});
            QCOMPARE(
                cellsOf(table()),
                (QList<QStringList>{{u"1"_s, u"Alice"_s, {}, {}, {}, u"Berlin"_s, {}, {}, {}}}));
            QCOMPARE(rowButtons(), (QList<bool>{true, true, true}));
        } else {
            // Gives a load time to ask its question. Finding the one answer still unused shows
            // that none was asked.
            QTest::qWait(50);
            QCOMPARE(answerer.remaining(), 1);
            QCOMPARE(cellsOf(table()), before);
        }
    }

    // The output starts with a header whose first column is "#". Rows follow in table order (3
    // before 1), with cells as they are: no escaping, UTF-8 for "ö", and the zip's leading zero
    // kept.
    void savesTabFile() {
        fillTable();
        setRowButtons(true);
        const QString path = dir->filePath(u"out.tab"_s);
        DialogAnswerer answerer({path});
        window->SaveFileBtn->click();

        // The file dialog's text is the suggested file name.
        QCOMPARE(answerer.texts(), QStringList{u"placemarks(tab).tab"_s});
        QCOMPARE(contentOf(path),
                 "#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n"
                 "3\tA & B\t\tMain St 1\t01067\tDresden\tDE\t51.05\t13.74\n"
                 "1\t<K\xC3\xB6ln>\tx\t\t\tK\xC3\xB6ln\t\terror\tdata\n"_ba);
    }

    // Names are escaped ("&amp;", "&lt;" and "&gt;"), and a Point is written only for a row with
    // numeric coordinates, longitude first. The description joins description, street with zip,
    // city and country. For row 2 that gives "x", then " " from the empty street and zip, then
    // "Köln" and the empty country: "x,  , Köln, ".
    void savesKmlFile() {
        fillTable();
        setRowButtons(true);
        const QString path = dir->filePath(u"out.kml"_s);
        DialogAnswerer answerer({path});
        window->SaveKMLFileBtn->click();

        QCOMPARE(answerer.texts(), QStringList{u"placemarks(kml).kml"_s});
        QCOMPARE(contentOf(path), "<?xml version='1.0' encoding='UTF-8'?>\n"
                                  "<kml xmlns='http://www.opengis.net/kml/2.2'>\n"
                                  "<Document>\n"
                                  "<Placemark>\n"
                                  "<name>A &amp; B</name>\n"
                                  "<description>, Main St 1 01067, Dresden, DE</description>\n"
                                  "<Point><coordinates>13.74,51.05</coordinates></Point>\n"
                                  "</Placemark>\n"
                                  "<Placemark>\n"
                                  "<name>&lt;K\xC3\xB6ln&gt;</name>\n"
                                  "<description>x,  , K\xC3\xB6ln, </description>\n"
                                  "</Placemark>\n"
                                  "</Document>\n"
                                  "</kml>\n"_ba);
    }

    // "Save as..." goes with "Save kml-file...", and writes the format of the name's extension,
    // or of the chosen file type (the first, GeoJSON) when the name has none.
    void savesAsTheChosenFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("features");
        QTest::addColumn<QStringList>("notices");
        // GeoPackage and GeoJSON keep both rows.
        QTest::newRow("GeoPackage") << u"out.gpkg"_s << u"out.gpkg"_s << 2 << QStringList();
        QTest::newRow("no extension") << u"out"_s << u"out.geojson"_s << 2 << QStringList();
        // The second row's "error" and "data" are no position, so GPX writes one feature and the
        // window shows a notice that needs an OK.
        QTest::newRow("GPX leaves a row out")
            << u"out.gpx"_s << u"out.gpx"_s << 1
            << QStringList{u"1 of the rows have no usable coordinates and were left out: GPX "
                           "waypoints holds only places with a position."_s};
    }
    // The saved file is read back with GDAL to check the feature count, and that the extra
    // column's value for the first row went along.
    void savesAsTheChosenFormat() {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(int, features);
        QFETCH(QStringList, notices);
        fillTable();
        // The current rows plus one extra column named Kundennummer. Only the first row gets a
        // value for it, K-7.
        AddressList carrying{table()->records(), {u"Kundennummer"_s}};
        carrying.rows[0].setCarriedCells({u"K-7"_s});
        table()->replaceList(std::move(carrying));
        // The "Save as" menu entry follows the save buttons: disabled with them, enabled with
        // them.
        setRowButtons(false);
        QVERIFY(!window->SaveAsMenue->isEnabled());
        setRowButtons(true);
        QVERIFY(window->SaveAsMenue->isEnabled());
        // After the path, one OK for each notice the row expects.
        DialogAnswerer answerer({dir->filePath(name)});
        for (int notice = 0; notice < notices.size(); ++notice)
            answerer.add(u"OK"_s);

        window->SaveAsMenue->trigger();

        // The suggested name ends in .geojson, the first file type offered. Any notices come after
        // it.
        QCOMPARE(answerer.texts(), QStringList{u"placemarks.geojson"_s} + notices);
        // Registers GDAL's drivers, which must happen before the file can be opened.
        GDALAllRegister();
        GDALDatasetH dataset = GDALOpenEx(QFile::encodeName(dir->filePath(written)).constData(),
                                          GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
        QVERIFY(dataset);
        OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
        // TRUE makes OGR count the features even when that is slow, so the count is exact.
        QCOMPARE(OGR_L_GetFeatureCount(layer, TRUE), features);
        // The carried column goes along (GPX's reader puts "ogr_" before an extension's name).
        OGRFeatureH first = OGR_L_GetNextFeature(layer);
        QVERIFY(first);
        const OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
        QString carried;
        for (int field = 0; field < OGR_FD_GetFieldCount(definition); ++field)
            if (QByteArrayView(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, field)))
                    .endsWith("Kundennummer"))
                carried = QString::fromUtf8(OGR_F_GetFieldAsString(first, field));
        // Frees the feature and closes the dataset before the final comparison.
        OGR_F_Destroy(first);
        GDALClose(dataset);
        QCOMPARE(carried, u"K-7"_s);
    }

    // "plotfinch convert" of a list writes the very bytes the window saves after loading it.
    void convertSavesWhatTheWindowSaves_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("answer");   // to the window's question for the character set
        QTest::addColumn<QString>("encoding"); // the command line's --encoding
        // Markers, coordinates the KML leaves out, cells to escape, a line without an address
        // and row numbers the table numbers anew.
        const QByteArray utf8 = "#\tname\tstreet\tcity\tcountry\tlatitude\tlongitude\n"
                                "7\tA & B\tHauptstraße 5\tMünchen\tDeutschland\t48.1\t11.5\n"
                                "9\tC <d>\t\t\t\terror\terror\n"
                                "\n"
                                "\tE\tRue 1\tParis\tFrance\t-\t-\n"
                                "\tG\tGasse 3\tWien\tÖsterreich\tdata\tdata\n"_ba;
        // Byte 0x80 reads differently in the two 8-bit sets, so an answer paired with the wrong
        // --encoding would give different output.
        const QByteArray latin = "name\tcity\tlatitude\nA\tM\xfcnchen \x80\t1.5\n"_ba;
        // Each row pairs the window's name for a character set with the name the command line
        // takes for the same set.
        QTest::newRow("UTF-8") << utf8 << u"UTF-8"_s << u"utf-8"_s;
        QTest::newRow("WinLatin1") << latin << u"WinLatin1"_s << u"windows-1252"_s;
        QTest::newRow("MacRoman") << latin << u"MacRoman"_s << u"macintosh"_s;
    }
    // The window loads the list and saves it as tab and KML. The command line then converts the
    // same list into each form, and the bytes must match exactly.
    void convertSavesWhatTheWindowSaves() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, answer);
        QFETCH(QString, encoding);
        const QString list = writeList(u"list.txt"_s, bytes);
        const QString windowTab = dir->filePath(u"window.tab"_s);
        const QString windowKml = dir->filePath(u"window.kml"_s);
        // The list's path, the character set, then the paths for the tab save and the KML save,
        // used in the order of the three clicks below.
        DialogAnswerer answerer({list, answer, windowTab, windowKml});
        window->ChooseFileBtn->click();
        window->SaveFileBtn->click();
        window->SaveKMLFileBtn->click();
        QCOMPARE(answerer.remaining(), 0);

        // Without DISPLAY and QT_QPA_PLATFORM, the child has no display to use, and it must still
        // convert and exit with 0.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        for (const QString &form : {u"tab"_s, u"kml"_s}) {
            const QString converted = dir->filePath(u"convert."_s + form);
            QProcess convert;
            convert.setProcessEnvironment(environment);
            convert.start(
                QStringLiteral(PLOTFINCH_EXECUTABLE),
                {u"convert"_s, list, u"--encoding"_s, encoding, u"--"_s + form, converted});
            QVERIFY(convert.waitForFinished(ProcessWaitMs));
            QCOMPARE(convert.exitStatus(), QProcess::NormalExit);
            QCOMPARE(convert.exitCode(), 0);
            // Anything on standard error fails the test, even when the exit code is 0.
            QCOMPARE(convert.readAllStandardError(), QByteArray());
            QCOMPARE(contentOf(converted), contentOf(form == u"tab"_s ? windowTab : windowKml));
        }
    }

    // Both file dialogs are cancelled, and nothing, not even a temporary file, may be left in the
    // test folder.
    void cancelledSaveWritesNothing() {
        fillTable();
        setRowButtons(true);
        DialogAnswerer answerer({DialogAnswerer::Cancel, DialogAnswerer::Cancel});
        window->SaveFileBtn->click();
        window->SaveKMLFileBtn->click();
        // Exactly two dialog texts were recorded: the two file dialogs and no message.
        QCOMPARE(answerer.texts().size(), 2); // the two file dialogs, no message
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<bool>("full"); // else unwritable
        QTest::addColumn<bool>("kml");
        QTest::newRow("tab file, unwritable folder") << false << false;
        QTest::newRow("kml file, unwritable folder") << false << true;
        QTest::newRow("tab file, full filesystem") << true << false;
        QTest::newRow("kml file, full filesystem") << true << true;
    }
    // Tab and KML saves are made to fail in a folder that cannot be written or whose filesystem is
    // full. The window shows its error message, and the file that was there keeps its old bytes.
    void failedSaveKeepsTheOldFile() {
        QFETCH(bool, full);
        QFETCH(bool, kml);
        // More rows than the full filesystem has room for.
        std::vector<AddressRecord> rows;
        for (int i = 1; i <= 2000; ++i)
            rows.push_back(AddressRecord{QString::number(i),
                                         u"Name %1"_s.arg(i),
                                         {},
                                         u"Street %1"_s.arg(i),
                                         u"01067"_s,
                                         u"City"_s});
        table()->replaceRows(std::move(rows));
        setRowButtons(true);

        const QString folder = dir->filePath(u"folder"_s);
        const QString name = u"placemarks"_s;
        // Only the kind of folder the row asks for is made. It holds a file named placemarks with
        // OldContent.
        std::optional<UnwritableFolder> unwritable;
        std::optional<FullFolder> fullFolder;
        if (full)
            fullFolder.emplace(folder, name, OldContent);
        else
            unwritable.emplace(folder, name, OldContent);
        if (!(full ? fullFolder->ready() : unwritable->ready()))
            QSKIP("no such folder can be made here (mounting a tmpfs needs root)");

        // The file dialog asks before replacing the file.
        DialogAnswerer answerer({folder + u'/' + name, u"Yes"_s, u"OK"_s});
        (kml ? window->SaveKMLFileBtn : window->SaveFileBtn)->click();

        QCOMPARE(answerer.remaining(), 0);
        // Index 2 is the error message, after the file dialog and the replace question.
        QCOMPARE(answerer.texts().value(2), u"Exception in WriteMapFile"_s);
        QCOMPARE(contentOf(folder + u'/' + name), OldContent);
    }

    // A list saved as tab and loaded again gives back the same cells, only renumbered.
    void listSurvivesSaveAndLoad() {
        fillTable();
        setRowButtons(true);
        const QList<QStringList> saved = cellsOf(table());
        const QString path = dir->filePath(u"out.tab"_s);
        {
            // The save's answerer has its own scope, so it is gone before the load's answerer is
            // made.
            DialogAnswerer answerer({path});
            window->SaveFileBtn->click();
        }
        DialogAnswerer answerer({path, u"UTF-8"_s});
        window->ChooseFileBtn->click();

        // The same cells in the same order, numbered again; the zip keeps its leading zero.
        QList<QStringList> expected = saved;
        // The saved rows were numbered 3 and 1. Loading numbers them 1 and 2 in file order.
        for (int row = 0; row < expected.size(); ++row)
            expected[row][0] = QString::number(row + 1);
        QCOMPARE(cellsOf(table()), expected);
        QCOMPARE(table()->cell(0, AddressRecord::Zip), u"01067"_s);
    }
};

// Creates the application that the window and the dialogs need, then runs the tests.
QTEST_MAIN(TestNeueKarteWindowFiles)
#include "tst_neuekartewindowfiles.moc"
