/*
 * Tests `SaveFile`: bytes written in pieces reach the target path only when `commit()` succeeds. A
 * failed commit returns false, gives an error text and leaves the old file as it was. After each
 * test the folder holds only the target file. The failing folders come from `FailingFolders.h` and
 * are skipped where they cannot be made.
 */
#include "FailingFolders.h"
#include "files/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The content a failed save must leave in place, byte for byte.
const QByteArray OldContent = "the previous good file\n"_ba;

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesFile_data();
    void replacesFile();
    void unwritableFolderLeavesFileUntouched();
    void fullFilesystemLeavesFileUntouched_data();
    void fullFilesystemLeavesFileUntouched();
};

void TestSaveFile::replacesFile_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << false;
    QTest::newRow("over an existing longer file") << true;
}

// A 100000-byte existing file checks that the short new content replaces it entirely rather than
// overwriting its start. The folder listing shows no other file was left beside it.
void TestSaveFile::replacesFile() {
    QFETCH(bool, existing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"placemarks(tab).tab"_s);
    if (existing)
        QVERIFY(writePlainly(path, QByteArray(100000, 'o')));

    SaveFile file(path);
    file.write("first ");
    file.write("second\n");
    QVERIFY(file.commit());
    QCOMPARE(contentOf(path), "first second\n"_ba);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"placemarks(tab).tab"_s});
}

void TestSaveFile::unwritableFolderLeavesFileUntouched() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"folder"_s);
    const UnwritableFolder unwritable(folder, u"placemarks(kml).kml"_s, OldContent);
    // Skipped rather than failed, since a root run without mount rights cannot make the folder.
    if (!unwritable.ready())
        QSKIP("no folder can be made unwritable here (root, but mounting is not allowed)");
    const QString path = folder + u"/placemarks(kml).kml"_s;

    SaveFile file(path);
    file.write(QByteArray(100000, 'n'));
    // The write calls themselves report nothing; the failure must surface at `commit()`.
    QVERIFY(!file.commit());
    QVERIFY(!file.errorString().isEmpty());
    QCOMPARE(contentOf(path), OldContent);
}

void TestSaveFile::fullFilesystemLeavesFileUntouched_data() {
    QTest::addColumn<qsizetype>("pieceSize");
    QTest::addColumn<qsizetype>("totalSize");
    // Small pieces sit in the file's buffer, so the disk being full shows only when it is
    // flushed; a big piece fails at once.
    QTest::newRow("small pieces") << qsizetype(100) << qsizetype(200000);
    QTest::newRow("one big piece") << qsizetype(1 << 20) << qsizetype(1 << 20);
    // 16 pieces of 4096 bytes fill exactly the 64 KiB filesystem, which already holds the old
    // file, so the last bytes do not fit.
    QTest::newRow("just over the free space") << qsizetype(4096) << qsizetype(64 * 1024);
}

void TestSaveFile::fullFilesystemLeavesFileUntouched() {
    QFETCH(qsizetype, pieceSize);
    QFETCH(qsizetype, totalSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The tmpfs is mounted over the temporary folder itself, so the target and anything else
    // written beside it share its 64 KiB.
    const FullFolder full(dir.path(), u"placemarks(tab).tab"_s, OldContent);
    if (!full.ready())
        QSKIP("filling a filesystem needs a tmpfs, and mounting one needs root");
    const QString path = dir.filePath(u"placemarks(tab).tab"_s);

    SaveFile file(path);
    for (qsizetype written = 0; written < totalSize; written += pieceSize)
        file.write(QByteArray(pieceSize, 'n'));
    QVERIFY(!file.commit());
    QVERIFY(!file.errorString().isEmpty());
    QCOMPARE(contentOf(path), OldContent);
    // A failed save must not leave a partly written file beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"placemarks(tab).tab"_s});
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
