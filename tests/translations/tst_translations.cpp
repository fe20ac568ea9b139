#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

// The texts of a .ts file without a finished translation, as "context: source".
QStringList unfinished(QIODevice &file) {
    QStringList missing;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const bool open = xml.attributes().value(u"type"_s) == u"unfinished";
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (open || text.trimmed().isEmpty())
                missing.append(context + u": "_s + source);
        }
    }
    if (xml.hasError())
        missing.append(u"(unreadable: "_s + xml.errorString() + u')');
    return missing;
}

} // namespace

// Every text the sources mark for translation has a finished translation in each .ts file, as
// lupdate finds them now: the files in the repository are copied, brought up to date with the
// sources in the copy, and read.
class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTextTranslated_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << u"de"_s;
        QTest::newRow("French") << u"fr"_s;
    }
    void everyTextTranslated() {
        QFETCH(QString, language);
        const QString name = u"plotfinch_%1.ts"_s.arg(language);
        QTemporaryDir dir;
        const QString copy = dir.filePath(name);
        QVERIFY(QFile::copy(QStringLiteral(TRANSLATIONS_DIR) + u'/' + name, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(LUPDATE), {u"-locations"_s, u"none"_s, u"-no-obsolete"_s,
                                                QStringLiteral(SOURCES_DIR), u"-ts"_s, copy});
        QVERIFY(lupdate.waitForFinished(120000));
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

        QFile updated(copy);
        QVERIFY(updated.open(QIODevice::ReadOnly));
        const QStringList missing = unfinished(updated);
        QVERIFY2(
            missing.isEmpty(),
            qPrintable(u"%1 text(s) without a finished translation in %2:\n"_s.arg(missing.size())
                           .arg(name) +
                       missing.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
