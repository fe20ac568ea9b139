#include "core/geo/RequestBudget.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/AboutWindow.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"
#include "gui/window/App.h"
#include "gui/window/MainMenue.h"
#include "gui/window/NeueKarteWindow.h"
#include "support/DialogAnswerer.h"
#include "support/GeocoderReplies.h"
#include "support/TestHttpServer.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the user sees in the language that LANGUAGE names, the test's environment.
struct Expected {
    QString fileMenu;
    QString chooseFile;
    QString nextLook; // a command of the review
    QString question; // with the cost of a run over one row, the store empty
    QString all;
    QString finished; // the notice of that run, one row found
    QString qtCancel; // a standard button of Qt's own, without its mnemonic
    QString limit;    // a number in a notice
};

Expected expected(const QByteArray &language) {
    if (language == "de")
        return {u"Datei"_s,
                u"Datei wählen..."_s,
                u"Nächste zu prüfende Zeile"_s,
                u"Geokoordinaten jetzt abrufen?\n1 Zeile: 1 beim Dienst anzufragen, 0 im "
                "Antwortspeicher"_s,
                u"Alle"_s,
                u"Die Geodaten sind abgerufen.\n1 Zeile: 1 gefunden"_s,
                u"Abbrechen"_s,
                u"Der Abruf wurde an der in den Einstellungen festgelegten Grenze von 2.500 "
                "Anfragen am Tag beendet (MaxRequestsPerDay)."_s};
    return {u"Fichier"_s,
            u"Ouvrir..."_s,
            u"Ligne à vérifier suivante"_s,
            u"Obtenir les coordonnées maintenant\u00a0?\n1 ligne\u00a0: 1 à demander au service, "
            "0 dans le cache des réponses"_s,
            u"Toutes"_s,
            u"Les coordonnées sont récupérées.\n1 ligne\u00a0: 1 trouvée"_s,
            u"Annuler"_s,
            u"Le traitement s'est arrêté à la limite de 2\u202f500 requêtes par jour fixée dans "
            "les préférences (MaxRequestsPerDay)."_s};
}

} // namespace

// The window as the application object starts it under LANGUAGE=de or fr (the test runs once
// for each): its menus and buttons, a run's question and notice, Qt's own buttons and the
// numbers in notices speak that language.
class TestTranslatedWindow : public QObject {
    Q_OBJECT
private:
    App *app = nullptr;
    Expected m_expected;

private Q_SLOTS:
    void initTestCase() {
        app = qobject_cast<App *>(QCoreApplication::instance());
        QVERIFY(app);
        m_expected = expected(qgetenv("LANGUAGE"));
        QTRY_VERIFY(app->mainWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!AboutWindow::Shared(), 5000);
    }

    void menusAndButtons() {
        QCOMPARE(app->menuBar()->actions().first()->text(), m_expected.fileMenu);
        QCOMPARE(app->mainWindow()->ChooseFileBtn->text(), m_expected.chooseFile);
        QCOMPARE(app->mainWindow()->NextLookMenue->text(), m_expected.nextLook);
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), m_expected.qtCancel);
    }

    void runQuestionAndNotice() {
        TestHttpServer server;
        server.setFallback(TestHttpServer::Response::page(GeocoderReplies::location("1", "2")));
        QTemporaryDir store;
        Prefs_Modul::Prefs_PutValue(u"GeocodingService"_s, u"http://"_s + server.hostAndPort());
        Prefs_Modul::Prefs_PutValue(u"AnswerStore"_s, store.filePath(u"answers.sqlite"_s));
        NeueKarteWindow *window = app->mainWindow();
        window->AdresslistBox->table()->replaceRows(
            {AddressRecord{u"1"_s, u"Name"_s, {}, u"Street 1"_s, u"1000"_s, u"Town"_s, u"Land"_s}});
        DialogAnswerer answers({m_expected.all, u"OK"_s});

        window->GeodatenBtn_Action();

        QTRY_COMPARE_WITH_TIMEOUT(answers.remaining(), 0, 10000);
        QCOMPARE(answers.texts(), (QStringList{m_expected.question, m_expected.finished}));
    }

    void numbersInTheLanguagesForm() {
        QCOMPARE(RequestBudget::limitNotice(2500, true), m_expected.limit);
    }
};

int main(int argc, char *argv[]) {
    QStandardPaths::setTestModeEnabled(true);
    App app(argc, argv);
    TestTranslatedWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translatedwindow.moc"
