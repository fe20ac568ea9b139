#include "core/files/SameFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

class TestSameFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameFile_data();
    void sameFile();
};

void TestSameFile::sameFile_data() {
    QTest::addColumn<QString>("first");  // relative to a folder holding list.txt, other.txt,
    QTest::addColumn<QString>("second"); // link.txt -> list.txt, hard.txt = list.txt, sub/
    QTest::addColumn<bool>("same");

    QTest::newRow("one path") << u"list.txt"_s << u"list.txt"_s << true;
    QTest::newRow("./ and ..") << u"list.txt"_s << u"./sub/../list.txt"_s << true;
    QTest::newRow("a symbolic link") << u"link.txt"_s << u"list.txt"_s << true;
    QTest::newRow("a hard link") << u"hard.txt"_s << u"list.txt"_s << true;
    QTest::newRow("two files") << u"list.txt"_s << u"other.txt"_s << false;
    QTest::newRow("a new file, spelt twice") << u"new.kml"_s << u"sub/../new.kml"_s << true;
    QTest::newRow("two new files") << u"new.kml"_s << u"new.txt"_s << false;
    QTest::newRow("a new file beside a file") << u"new.kml"_s << u"list.txt"_s << false;
    QTest::newRow("a new file in another folder") << u"new.kml"_s << u"sub/new.kml"_s << false;
    QTest::newRow("no folder") << u"none/a.kml"_s << u"none/../none/a.kml"_s << true;
}

void TestSameFile::sameFile() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    for (const QString &name : {u"list.txt"_s, u"other.txt"_s}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(folder.mkdir(u"sub"_s));
    QVERIFY(QFile::link(folder.filePath(u"list.txt"_s), folder.filePath(u"link.txt"_s)));
    QVERIFY(::link(QFile::encodeName(folder.filePath(u"list.txt"_s)).constData(),
                   QFile::encodeName(folder.filePath(u"hard.txt"_s)).constData()) == 0);
    QVERIFY(QDir::setCurrent(dir.path()));

    QCOMPARE(::sameFile(first, second), same);
    QCOMPARE(::sameFile(second, first), same);
}

QTEST_GUILESS_MAIN(TestSameFile)
#include "tst_samefile.moc"
