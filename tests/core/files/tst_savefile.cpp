#include "core/files/SaveFile.h"
#include "FailingFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray OldContent = "the previous good file\n"_ba;

// Far more than a pipe holds, so the writes have to wait for the reader.
const QByteArray PipeContent(1 << 20, 'p');

bool isFifo(const QString &path) {
    struct stat node {};
    return ::stat(QFile::encodeName(path).constData(), &node) == 0 && S_ISFIFO(node.st_mode);
}

bool isCharacterDevice(const QString &path) {
    struct stat node {};
    return ::stat(QFile::encodeName(path).constData(), &node) == 0 && S_ISCHR(node.st_mode);
}

// Everything that arrives at the read end of a pipe until its writer closes it.
QByteArray readToEnd(int readEnd) {
    ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) & ~O_NONBLOCK);
    QByteArray received;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, n);
    return received;
}

enum class Reader { Reads, None, Leaves };
enum class LinkTarget { File, NullDevice, FullDevice, Itself };

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesFile_data();
    void replacesFile();
    void unwritableFolderLeavesFileUntouched();
    void writesIntoPipe_data();
    void writesIntoPipe();
    void writesThroughSymlink_data();
    void writesThroughSymlink();
    void lockedFolderIsWrittenInPlace_data();
    void lockedFolderIsWrittenInPlace();
    void fullFilesystemLeavesFileUntouched_data();
    void fullFilesystemLeavesFileUntouched();
};

void TestSaveFile::replacesFile_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << false;
    QTest::newRow("over an existing longer file") << true;
}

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
    if (!unwritable.ready())
        QSKIP("no folder can be made unwritable here (root, but mounting is not allowed)");
    const QString path = folder + u"/placemarks(kml).kml"_s;

    SaveFile file(path);
    file.write(QByteArray(100000, 'n'));
    QVERIFY(!file.commit());
    QVERIFY(!file.errorString().isEmpty());
    QCOMPARE(contentOf(path), OldContent);
}

void TestSaveFile::writesIntoPipe_data() {
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<Reader>("reader");
    QTest::newRow("FIFO") << false << Reader::Reads;
    QTest::newRow("symlink to a FIFO") << true << Reader::Reads;
    // Refused at once rather than waiting for a reader that never comes.
    QTest::newRow("FIFO nobody reads") << false << Reader::None;
    QTest::newRow("symlink to a FIFO nobody reads") << true << Reader::None;
    // The failed write is reported; the process lives on.
    QTest::newRow("FIFO whose reader goes") << false << Reader::Leaves;
}

void TestSaveFile::writesIntoPipe() {
    QFETCH(bool, throughLink);
    QFETCH(Reader, reader);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fifo = dir.filePath(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(u"placemarks(tab).tab"_s);
    if (throughLink)
        QVERIFY(QFile::link(fifo, link));
    const int readEnd = reader == Reader::None
                            ? -1
                            : ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QCOMPARE(readEnd < 0, reader == Reader::None);

    QByteArray received;
    bool committed = false;
    QString error;
    {
        SaveFile file(throughLink ? link : fifo);
        std::thread readerThread;
        if (reader == Reader::Reads)
            readerThread = std::thread([&] { received = readToEnd(readEnd); });
        if (reader == Reader::Leaves)
            ::close(readEnd);
        file.write(PipeContent);
        committed = file.commit();
        error = file.errorString();
        if (readerThread.joinable())
            readerThread.join();
    }
    if (reader == Reader::Reads)
        ::close(readEnd);

    QCOMPARE(committed, reader == Reader::Reads);
    QCOMPARE(error.isEmpty(), committed);
    if (reader == Reader::Leaves)
        QCOMPARE(error, qt_error_string(EPIPE));
    if (committed)
        QCOMPARE(received, PipeContent);
    QVERIFY(isFifo(fifo));
    if (throughLink)
        QCOMPARE(QFileInfo(link).symLinkTarget(), fifo);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             throughLink ? (QStringList{u"pipe"_s, u"placemarks(tab).tab"_s})
                         : QStringList{u"pipe"_s});
}

void TestSaveFile::writesThroughSymlink_data() {
    QTest::addColumn<LinkTarget>("linkTarget");
    QTest::addColumn<bool>("saved");
    QTest::newRow("symlink to a file") << LinkTarget::File << true;
    QTest::newRow("symlink to a device") << LinkTarget::NullDevice << true;
    QTest::newRow("symlink to a device that cannot take the bytes")
        << LinkTarget::FullDevice << false;
    QTest::newRow("symlink to itself") << LinkTarget::Itself << false;
}

void TestSaveFile::writesThroughSymlink() {
    QFETCH(LinkTarget, linkTarget);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"folder"_s);
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
    const QString link = folder + u"/placemarks(kml).kml"_s;
    const QString target = linkTarget == LinkTarget::Itself ? link : elsewhere + u"/target"_s;
    switch (linkTarget) {
    case LinkTarget::File:
        QVERIFY(writePlainly(target, QByteArray(100000, 'o')));
        break;
    // Nodes of their own: the system's /dev/null must never be at stake in a test.
    case LinkTarget::NullDevice:
    case LinkTarget::FullDevice:
        if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600,
                    ::makedev(1, linkTarget == LinkTarget::NullDevice ? 3 : 7)) != 0)
            QSKIP("making a device node needs root");
        break;
    case LinkTarget::Itself:
        break;
    }
    QVERIFY(QFile::link(target, link));

    SaveFile file(link);
    file.write("new content\n");
    QCOMPARE(file.commit(), saved);
    QCOMPARE(file.errorString().isEmpty(), saved);

    // The link is still the link, the device still the device, and nothing was left beside them.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"placemarks(kml).kml"_s});
    if (linkTarget != LinkTarget::Itself)
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{u"target"_s});
    if (linkTarget == LinkTarget::NullDevice || linkTarget == LinkTarget::FullDevice)
        QVERIFY(isCharacterDevice(target));
    if (linkTarget == LinkTarget::File)
        QCOMPARE(contentOf(target), "new content\n"_ba);
}

void TestSaveFile::lockedFolderIsWrittenInPlace_data() {
    QTest::addColumn<LockedFolder::Lock>("lock");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("saved");
    // Shorter than the old file, so that a tail left behind would show.
    QTest::newRow("read-only folder") << LockedFolder::Lock::ReadOnly << qint64(10) << true;
    QTest::newRow("immutable folder") << LockedFolder::Lock::Immutable << qint64(10) << true;
    // More than the filesystem holds: the failed write in place is reported.
    QTest::newRow("immutable folder on a full filesystem")
        << LockedFolder::Lock::Immutable << qint64(1 << 20) << false;
}

void TestSaveFile::lockedFolderIsWrittenInPlace() {
    QFETCH(LockedFolder::Lock, lock);
    QFETCH(qint64, size);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"folder"_s);
    const LockedFolder locked(folder, u"placemarks(tab).tab"_s, OldContent, lock,
                              FullFolder::FilesystemBytes);
    if (!locked.ready())
        QSKIP("no such folder can be made here (an immutable folder needs root)");
    const QString path = folder + u"/placemarks(tab).tab"_s;
    const QByteArray content(size, 'n');

    SaveFile file(path);
    QCOMPARE(contentOf(path), OldContent); // emptied only as the new content comes
    file.write(content);
    QCOMPARE(file.commit(), saved);
    // The system's own words for the failure.
    QCOMPARE(file.errorString(), saved ? QString() : qt_error_string(ENOSPC));
    if (saved)
        QCOMPARE(contentOf(path), content);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{u"placemarks(tab).tab"_s});
}

void TestSaveFile::fullFilesystemLeavesFileUntouched_data() {
    QTest::addColumn<qsizetype>("pieceSize");
    QTest::addColumn<qsizetype>("totalSize");
    // Small pieces sit in the file's buffer, so the disk being full shows only when it is
    // flushed; a big piece fails at once.
    QTest::newRow("small pieces") << qsizetype(100) << qsizetype(200000);
    QTest::newRow("one big piece") << qsizetype(1 << 20) << qsizetype(1 << 20);
    QTest::newRow("just over the free space") << qsizetype(4096) << qsizetype(64 * 1024);
}

void TestSaveFile::fullFilesystemLeavesFileUntouched() {
    QFETCH(qsizetype, pieceSize);
    QFETCH(qsizetype, totalSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FullFolder full(dir.path(), u"placemarks(tab).tab"_s, OldContent);
    if (!full.ready())
        QSKIP("filling a filesystem needs a tmpfs, and mounting one needs root");
    const QString path = dir.filePath(u"placemarks(tab).tab"_s);

    SaveFile file(path);
    for (qsizetype written = 0; written < totalSize; written += pieceSize)
        file.write(QByteArray(pieceSize, 'n'));
    QVERIFY(!file.commit());
    QCOMPARE(file.errorString(), qt_error_string(ENOSPC));
    QCOMPARE(contentOf(path), OldContent);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"placemarks(tab).tab"_s});
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
