#include "core/geo/GeocodingRun.h"
#include "core/store/AnswerStore.h"
#include "core/store/AnswerStoreSettings.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/StatusBarWindow.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Enough rows that reading or writing them takes longer than the progress window's delay, also
// on a fast machine.
constexpr int LongListRows = 1'500'000;

QByteArray longList() {
    QByteArray list = "#\tname\tdescription\tstreet\tzip\tcity\tcountry\tlatitude\tlongitude\n"_ba;
    list.reserve(LongListRows * 64);
    for (int row = 1; row <= LongListRows; ++row)
        list += QByteArray::number(row) + "\tShop " + QByteArray::number(row) +
                "\t\tHauptstrasse 1\t01067\tDresden\tDE\t51.05\t13.74\n";
    return list;
}

// Does `act` once the progress window shows (the one titled `only`, when given), and remembers
// its title. The window lets events in while the step runs, so the timer is heard.
class InProgressWindow : public QObject {
public:
    explicit InProgressWindow(const std::function<void(StatusBarWindow *)> &act,
                              const QString &only = {}) {
        connect(&m_timer, &QTimer::timeout, this, [this, act, only] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<StatusBarWindow *>(window);
                if (progress && progress->isVisible() && m_title.isEmpty() &&
                    (only.isEmpty() || progress->windowTitle() == only)) {
                    m_title = progress->windowTitle();
                    act(progress);
                }
            }
        });
        m_timer.start(10);
    }
    QString title() const { return m_title; }

private:
    QTimer m_timer;
    QString m_title;
};

// Presses Escape in the progress window as soon as it shows.
class EscapeInProgressWindow : public InProgressWindow {
public:
    explicit EscapeInProgressWindow(const QString &only = {})
        : InProgressWindow(
              [](StatusBarWindow *progress) { QTest::keyClick(progress, Qt::Key_Escape); }, only) {}
};

} // namespace

// Escape in the progress window of a long load or save: the table, or the file saved over,
// stays exactly as it was.
class TestLongSteps : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<NeueKarteWindow> window;
    QTemporaryDir dir;

    AddressTableModel *table() const { return window->AdresslistBox->table(); }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        window = std::make_unique<NeueKarteWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void escapeDuringLoadKeepsTheTable() {
        table()->replaceRows(
            {AddressRecord{u"1"_s, u"Kept"_s, {}, {}, {}, u"Berlin"_s, {}, {}, {}}});
        const QString path = dir.filePath(u"long.tab"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(longList()) > 0);
        file.close();

        DialogAnswerer answerer({u"UTF-8"_s});
        EscapeInProgressWindow escape;
        window->LoadAddressList(path);

        if (escape.title().isEmpty() && table()->rowCountAll() == LongListRows)
            QSKIP("The list was read before its progress window was due.");
        QCOMPARE(escape.title(), u"reading address list(hit ESC to cancel)..."_s);
        QCOMPARE(table()->rowCountAll(), 1);
        QCOMPARE(table()->cell(0, 1), u"Kept"_s);
    }

    // The outcomes of a long list are looked up in the answer store after it is read: Escape
    // there ends the look-up, not the load.
    void escapeDuringLookUpKeepsTheList() {
        const QTemporaryDir own;
        const QString store = own.filePath(u"answers.sqlite"_s);
        QVERIFY(AnswerStore(AnswerStoreSettings::fromValues(store, {})).trouble().isEmpty());
        Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, store);
        const QString path = own.filePath(u"long.tab"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(longList()) > 0);
        file.close();

        DialogAnswerer answerer({u"UTF-8"_s});
        const QString lookUp = u"looking up the answer store(hit ESC to skip)..."_s;
        EscapeInProgressWindow escape(lookUp);
        window->LoadAddressList(path);
        Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, {});

        if (escape.title().isEmpty())
            QSKIP("The outcomes were looked up before their progress window was due.");
        QCOMPARE(escape.title(), lookUp);
        QCOMPARE(table()->rowCountAll(), LongListRows);
    }

    // What a run will cost is counted in the answer store before the question: Escape while a
    // long list is counted asks without the counts.
    void escapeWhileCountingAsksWithoutCounts() {
        const QTemporaryDir own;
        Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, own.filePath(u"answers.sqlite"_s));
        Prefs_Modul::Prefs_PutValue(u"GeocodingService"_s, u"http://127.0.0.1:9"_s);
        // A look-up in the store costs far more than reading a row: fewer rows take as long.
        constexpr int CountedRows = 200'000;
        std::vector<AddressRecord> rows;
        rows.reserve(CountedRows);
        for (int row = 1; row <= CountedRows; ++row)
            rows.push_back(AddressRecord{QString::number(row),
                                         {},
                                         {},
                                         u"Street %1"_s.arg(row),
                                         u"01067"_s,
                                         u"Dresden"_s,
                                         u"DE"_s,
                                         {},
                                         {}});
        table()->replaceRows(std::move(rows));

        DialogAnswerer answerer({u"Cancel"_s});
        const QString counting = u"counting the requests(hit ESC to skip)..."_s;
        EscapeInProgressWindow escape(counting);
        window->GeodatenBtn_Action();
        Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, {});
        Prefs_Modul::Prefs_PutValue(u"GeocodingService"_s, {});

        if (escape.title().isEmpty())
            QSKIP("The rows were counted before their progress window was due.");
        QCOMPARE(answerer.texts(), QStringList{GeocodingRun::Question.toString()});
    }

    // Removing many rows first works out which outcomes go with them, reading the table only:
    // Escape there leaves the table, its outcomes and the undo steps as they were.
    void escapeDuringRemovalKeepsTheTable() {
        std::vector<AddressRecord> rows;
        rows.reserve(LongListRows);
        for (int row = 1; row <= LongListRows; ++row)
            rows.push_back(AddressRecord{QString::number(row),
                                         u"Shop"_s,
                                         {},
                                         u"Hauptstrasse 1"_s,
                                         u"01067"_s,
                                         u"Dresden"_s,
                                         u"DE"_s});
        table()->replaceRows(std::move(rows));
        window->undoStack()->clear();
        // An outcome, which removing rows looks for; the position by hand goes into a store of
        // the test's own, so that later loads find none.
        const QTemporaryDir own;
        Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, own.filePath(u"answers.sqlite"_s));
        window->p_PutRow(LongListRows - 1, 51.05, 13.74);
        Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, {});
        QCOMPARE(window->undoStack()->count(), 1);

        window->AdresslistBox->selectAll();
        DialogAnswerer answerer({u"OK"_s});
        const QString removing = u"removing rows(hit ESC to cancel)..."_s;
        EscapeInProgressWindow escape(removing);
        window->DeleteBtn->click();

        if (escape.title().isEmpty() && table()->rowCountAll() == 0)
            QSKIP("The rows were removed before their progress window was due.");
        QCOMPARE(escape.title(), removing);
        QCOMPARE(table()->rowCountAll(), LongListRows);
        QCOMPARE(table()->cell(0, 0), u"1"_s);
        QCOMPARE(window->undoStack()->count(), 1);
        QVERIFY(window->rowOutcomes().find(*table(), LongListRows - 1));
    }

    // A list cut short while it is read: the notice says so after its first line, and the table
    // keeps its rows.
    void listChangedDuringLoadIsTold() {
        table()->replaceRows(
            {AddressRecord{u"1"_s, u"Kept"_s, {}, {}, {}, u"Berlin"_s, {}, {}, {}}});
        const QTemporaryDir own; // the saving test counts the files of the shared folder
        const QString path = own.filePath(u"changing.tab"_s);
        const QByteArray list = longList();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(list) > 0);
        file.close();

        DialogAnswerer answerer({u"UTF-8"_s, u"OK"_s});
        InProgressWindow cut(
            [&path, size = list.size()](StatusBarWindow *) { QFile::resize(path, size / 2); });
        window->LoadAddressList(path);

        if (cut.title().isEmpty() && table()->rowCountAll() == LongListRows)
            QSKIP("The list was read before its progress window was due.");
        QCOMPARE(answerer.texts().value(1),
                 u"Exception in ChooseFile, ReadFile\nThe file changed while it was read."_s);
        QCOMPARE(table()->rowCountAll(), 1);
        QCOMPARE(table()->cell(0, 1), u"Kept"_s);
    }

    void escapeDuringSaveKeepsTheOldFile() {
        const QString source = dir.filePath(u"source.tab"_s);
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(longList()) > 0);
        file.close();
        {
            DialogAnswerer answerer({u"UTF-8"_s});
            window->LoadAddressList(source);
        }
        QCOMPARE(table()->rowCountAll(), LongListRows);

        const QString path = dir.filePath(u"out.tab"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the previous file\n") > 0);
        old.close();
        DialogAnswerer answerer({path, u"Yes"_s}); // and yes, replace it
        EscapeInProgressWindow escape;
        window->SaveFileBtn->click();

        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray content = saved.readAll();
        if (escape.title().isEmpty() && content.size() > 100)
            QSKIP("The list was saved before its progress window was due.");
        QCOMPARE(escape.title(), u"saving file(hit ESC to cancel)..."_s);
        QCOMPARE(content, "the previous file\n"_ba);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(),
                 3); // no temporary file left beside it
    }
};

QTEST_MAIN(TestLongSteps)
#include "tst_longsteps.moc"
