#include "core/table/AddressTableModel.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/App.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// The application started as a file manager's "Open with" starts it, through the desktop entry's
// command with a list's name: the window comes up with that list loaded as "Choose File..." loads
// it, the character-set question first.
class TestStartWithFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsTheNamedListAsChooseFileDoes() {
        DialogAnswerer answers({u"UTF-8"_s});
        auto *app = qobject_cast<App *>(QCoreApplication::instance());
        QVERIFY(app);
        QTRY_VERIFY(app->mainWindow());
        NeueKarteWindow *window = app->mainWindow();

        QTRY_COMPARE_WITH_TIMEOUT(window->AdresslistBox->rowCount(), 2, 10000);
        QCOMPARE(answers.texts(), QStringList{u"Please select textencoding to use.\n"
                                              "[MacOSX≈UTF-8, Windows≈WinLatin1]"_s});
        QCOMPARE(window->AdresslistBox->table()->cell(1, AddressRecord::City), u"München"_s);
        QVERIFY(window->GeodatenBtn->isEnabled());
        QVERIFY(window->SaveKMLFileBtn->isEnabled());
    }
};

// The desktop entry's command line, with %f replaced by a file's name as the file manager does.
static QStringList desktopEntryCommand(const QString &file) {
    QFile entry(QStringLiteral(PLOTFINCH_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).replace(u"%f"_s, file).split(u' ');
    }
    return {};
}

int main(int argc, char *argv[]) {
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir folder;
    QFile list(folder.filePath(u"list.tab"_s));
    if (!list.open(QIODevice::WriteOnly) ||
        list.write("name\tcity\nAnna\tBerlin\nBen\tM\xc3\xbcnchen\n") < 0)
        return 1;
    list.close();
    // A name relative to the folder it was started in.
    QDir::setCurrent(folder.path());
    const QStringList command = desktopEntryCommand(u"list.tab"_s);
    if (command != QStringList{u"plotfinch"_s, u"list.tab"_s}) {
        qWarning("The desktop entry does not start plotfinch with the file: %s",
                 qPrintable(command.join(u' ')));
        return 1;
    }
    QList<QByteArray> arguments{argv[0]};
    for (const QString &argument : command.mid(1))
        arguments.append(argument.toLocal8Bit());
    std::vector<char *> appArgv;
    for (QByteArray &argument : arguments)
        appArgv.push_back(argument.data());
    appArgv.push_back(nullptr);
    int appArgc = int(arguments.size());
    App app(appArgc, appArgv.data());
    TestStartWithFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startwithfile.moc"
