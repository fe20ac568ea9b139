// The mapping step of the window: CSV and spreadsheets through it, the choice remembered per
// header, Escape keeping the table, and cells pasted from a spreadsheet.
#include "core/geo/GeocodingSettings.h"
#include "core/platform/Platform.h"
#include "core/prefs/PrefsFile.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/ColumnChoiceDialog.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/CommandMenu.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each row: its nine cells, then its carried cells.
QList<QStringList> cellsOf(const AddressTableModel *table) {
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCountAll(); ++row) {
        QStringList cells;
        // Each row gives the nine columns, up to AddressRecord::ColumnCount. The row's carried
        // cells follow, those from source columns that got no place.
        for (int column = 0; column < AddressRecord::ColumnCount; ++column)
            cells.append(table->cell(row, column));
        cells += table->record(row).carriedCells();
        rows.append(cells);
    }
    return rows;
}

} // namespace

class TestColumnChoice : public QObject {
    Q_OBJECT
private:
    // A new window for each test, shown and exposed in init before any button is clicked.
    std::unique_ptr<NeueKarteWindow> window;
    // Holds the files the tests write; the file dialogs are answered with their paths.
    std::unique_ptr<QTemporaryDir> dir;

    AddressTableModel *table() const { return window->AdresslistBox->table(); }
    // Returns an empty path when the file could not be written whole. The dialog answer then names
    // no file, and the test fails at its dialog count.
    QString writeList(const QString &name, const QByteArray &bytes) {
        QFile file(dir->filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

private Q_SLOTS:
    void initTestCase() {
        // Test mode sends the standard locations, the preferences folder included, to test
        // folders. The removal below then touches no real user settings.
        QStandardPaths::setTestModeEnabled(true);
        // No choice remembered from an earlier run.
        QFile::remove(
            QDir(Platform::PreferencesFolder()).filePath(QString::fromUtf16(PrefsFile::FileName)));
        QVERIFY(Prefs_Modul::Prefs_Initialize());
    }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        window = std::make_unique<NeueKarteWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        dir.reset();
    }

    void presetFromNames_data() {
        QTest::addColumn<QStringList>("headers");
        // The street can take two source columns; both choices are read back by their shown text.
        QTest::addColumn<QStringList>("street"); // the two street choices, as shown
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("region");
        // Lower-case "street" and "city" are recognized. "Nr" alone fills neither the second
        // street choice nor the region.
        QTest::newRow("own names")
            << QStringList{u"street"_s, u"city"_s, u"Nr"_s} << QStringList{u"street"_s, u"(none)"_s}
            << u"city"_s << u"(none)"_s;
        // Both address lines go to the street. "Town" and "State" go to city and region.
        QTest::newRow("two address lines")
            << QStringList{u"Address 1"_s, u"Address 2"_s, u"Town"_s, u"State"_s}
            << QStringList{u"Address 1"_s, u"Address 2"_s} << u"Town"_s << u"State"_s;
        // Headers that name nothing known leave every choice at "(none)".
        QTest::newRow("nothing known")
            << QStringList{u"a"_s, u"b"_s} << QStringList{u"(none)"_s, u"(none)"_s} << u"(none)"_s
            << u"(none)"_s;
    }
    void presetFromNames() {
        QFETCH(QStringList, headers);
        QFETCH(QStringList, street);
        QFETCH(QString, city);
        QFETCH(QString, region);
        // No preview rows, and std::nullopt as the character set, so the dialog offers no
        // character set choice.
        ColumnChoiceDialog dialog(window.get(), {headers, {}}, ColumnMapping::fromNames(headers),
                                  std::nullopt);
        QCOMPARE((QStringList{dialog.choice(AddressRecord::Street)->currentText(),
                              dialog.choice(AddressRecord::Street, 1)->currentText()}),
                 street);
        QCOMPARE(dialog.choice(AddressRecord::City)->currentText(), city);
        QCOMPARE(dialog.choice(ColumnMapping::Region)->currentText(), region);
        QVERIFY(!dialog.encodingChoice());
    }

    // A choice made in the step joins the street; the character set reads the preview again.
    void choiceJoinsStreetAndRereads() {
        const QStringList headers{u"Straße"_s, u"Nr"_s, u"Ort"_s};
        int rereads = 0;
        // The preview starts with rows read in one character set. The callback counts its calls
        // and returns the rows as read in another.
        ColumnChoiceDialog dialog(
            window.get(), {headers, {{u"Weg"_s, u"1"_s, u"K\u00c3\u00b6ln"_s}}},
            ColumnMapping::fromNames(headers), TextEncoding::Utf8, [&](TextEncoding) {
                ++rereads;
                return ColumnChoiceDialog::Head{headers, {{u"Weg"_s, u"1"_s, u"Köln"_s}}};
            });
        // Index 2 is "Nr", as the inline comment says. The second street choice then joins it to
        // "Straße", and mappingText writes the pair with "+".
        dialog.choice(AddressRecord::Street, 1)->setCurrentIndex(2); // "Nr"
        dialog.encodingChoice()->setCurrentIndex(1);
        // One change of the character set rereads the preview exactly once, and the preview shows
        // the returned cell.
        QCOMPARE(rereads, 1);
        QCOMPARE(dialog.encoding(), TextEncoding::WindowsLatin1);
        QCOMPARE(dialog.findChild<QTableWidget *>(u"preview"_s)->item(0, 2)->text(), u"Köln"_s);
        QCOMPARE(dialog.mappingText(), u"name=,description=,street=Straße+Nr,zip=,city=Ort,"
                                       "country=,latitude=,longitude=,region="_s);
        // The second choice leaves the first street choice as it was.
        QCOMPARE(dialog.choice(AddressRecord::Street)->currentText(), u"Straße"_s);
    }

    // The request of the first row with an address follows the choice, the key blanked; without
    // a usable service the step says why none can be sent.
    void requestFollowsChoice() {
        const QStringList headers{u"Addr"_s, u"Town"_s, u"State"_s};
        // The first row holds only a region, so the request is built from the second row, the
        // first one with an address.
        ColumnChoiceDialog dialog(window.get(),
                                  {headers,
                                   {{{}, {}, u"XX"_s},
                                    {u"Main 1"_s, u"Springfield"_s, u"IL"_s},
                                    {u"Elm 2"_s, u"Shelbyville"_s, u"KY"_s}}},
                                  ColumnMapping::fromNames(headers), std::nullopt);
        const QString key = u"k3y-secret-77"_s;
        // The request is shown for a local base with the key set.
        dialog.showRequest(
            GeocodingSettings::fromValues(u"http://127.0.0.1:9"_s, key, {}, {}, u"nominatim"_s));
        QString request = dialog.requestText();
        QVERIFY2(request.startsWith(u"http://127.0.0.1:9/search?"_s), qPrintable(request));
        // The key must not appear, not even its first eight characters. No street is sent while no
        // street column is chosen.
        QVERIFY2(request.contains(u"city=Springfield"_s) && request.contains(u"state=IL"_s) &&
                     !request.contains(u"street="_s) && !request.contains(key.first(8)),
                 qPrintable(request));

        // Choosing "Addr" adds the street, its space encoded as %20, and keeps the city.
        dialog.choice(AddressRecord::Street)->setCurrentIndex(1); // "Addr"
        request = dialog.requestText();
        QVERIFY2(request.contains(u"street=Main%201"_s) && request.contains(u"city=Springfield"_s),
                 qPrintable(request));

        // An unknown protocol name produces no request. The shown text names the unknown protocol
        // instead.
        dialog.showRequest(GeocodingSettings::fromValues({}, {}, {}, {}, u"nosuch"_s));
        QVERIFY2(dialog.requestText().contains(u"nosuch"_s), qPrintable(dialog.requestText()));
    }

    void csvAsksOnceThenRemembers() {
        // The list is separated by semicolons. "Addr" and "Nr" are not recognized names, so they
        // end up as carried cells.
        const QString path =
            writeList(u"list.csv"_s, "Addr;Postal;Town;Nr\n\"Main 1\";10001;New York;7\n"_ba);
        const QList<QStringList> rows{
            {u"1"_s, {}, {}, {}, u"10001"_s, u"New York"_s, {}, {}, {}, u"Main 1"_s, u"7"_s}};
        {
            // The answers are the file path to the file dialog, then OK to the column step. The
            // step's title is the second dialog text.
            DialogAnswerer answerer({path, u"OK"_s});
            window->ChooseFileBtn->click();
            QCOMPARE(answerer.remaining(), 0);
            QCOMPARE(answerer.texts().value(1), u"Columns of the list"_s);
        }
        QCOMPARE(cellsOf(table()), rows);
        QCOMPARE(table()->carriedHeaders(), (QStringList{u"Addr"_s, u"Nr"_s}));
        QVERIFY(window->GeodatenBtn->isEnabled());

        table()->removeAllRows();
        {
            // One answer only: the known header skips the step. The load must still give the same
            // row.
            DialogAnswerer answerer({path}); // no mapping step: the header is known
            window->ChooseFileBtn->click();
            QCOMPARE(answerer.remaining(), 0);
        }
        QCOMPARE(cellsOf(table()), rows);

        // Asked for, the step comes again; Escape keeps the table.
        const QString other = writeList(u"other.csv"_s, "name,city\nA,B\n"_ba);
        // The menu entry asks for the step even though the header is known. Escape there leaves
        // the rows loaded before unchanged.
        DialogAnswerer answerer({other, DialogAnswerer::Escape});
        const auto actions = window->CommandsMenu->actions();
        const auto choose = std::find_if(actions.begin(), actions.end(), [](QAction *action) {
            return action->text() == u"Load with column choice..."_s;
        });
        QVERIFY(choose != actions.end());
        (*choose)->trigger();
        QCOMPARE(answerer.remaining(), 0);
        QCOMPARE(cellsOf(table()), rows);
    }

    // A workbook of two sheets asks which to read; Escape there keeps the table.
    void workbookAsksForTheSheet() {
        // The fixture folder comes from the environment when set, else from the build-time path. A
        // missing fixture skips the test rather than failing it.
        const QString fixture =
            qEnvironmentVariable("PLOTFINCH_SHARED_DIR", QStringLiteral(PLOTFINCH_SHARED_DIR)) +
            u"/fixtures/spreadsheets/addresses.ods"_s;
        if (!QFile::exists(fixture))
            QSKIP("the spreadsheet fixtures are missing (../shared/fixtures/spreadsheets)");
        const QString path = dir->filePath(u"addresses.ods"_s);
        QVERIFY(QFile::copy(fixture, path));
        {
            // The first dialog after the file asks for the sheet. Escape there loads nothing into
            // the empty table.
            DialogAnswerer answerer({path, DialogAnswerer::Escape});
            window->ChooseFileBtn->click();
            QCOMPARE(answerer.remaining(), 0);
            QCOMPARE(answerer.texts().value(1),
                     u"The workbook has several sheets. Which one holds the list?"_s);
        }
        QCOMPARE(table()->rowCountAll(), 0);
        // The answers are the path, the sheet's name, then OK to the column step.
        DialogAnswerer answerer({path, u"Kunden"_s, u"OK"_s});
        window->ChooseFileBtn->click();
        QCOMPARE(answerer.remaining(), 0);
        QVERIFY(table()->rowCountAll() > 0);
        QCOMPARE(table()->carriedHeaders().first(), u"Kundennr"_s);
    }

    void pasteLoadsCopiedCells() {
        // As a spreadsheet copies cells: tabs, a cell with a line break in quotes.
        QGuiApplication::clipboard()->setText(
            u"Name\tOrt\tKundennr\n\"Anna\nB\"\tKöln\t17\nBob\tUlm\t\n"_s);
        DialogAnswerer answerer({u"OK"_s});
        // Ctrl+V on the window loads the clipboard. Only the column step needs an answer.
        QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(answerer.remaining(), 0);
        QCOMPARE(cellsOf(table()),
                 (QList<QStringList>{
                     {u"1"_s, u"Anna\nB"_s, {}, {}, {}, u"Köln"_s, {}, {}, {}, u"17"_s},
                     {u"2"_s, u"Bob"_s, {}, {}, {}, u"Ulm"_s, {}, {}, {}},
                 }));
        QCOMPARE(table()->carriedHeaders(), QStringList{u"Kundennr"_s});
    }
};

QTEST_MAIN(TestColumnChoice)
#include "tst_columnchoice.moc"
