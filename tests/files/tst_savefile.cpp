#include "files/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray OldContent = "the previous good file\n"_ba;

// A small tmpfs mounted over a folder for the test's lifetime; needs root, as in CI.
class TinyTmpfs {
public:
    TinyTmpfs(const QString &folder, qint64 bytes) : m_folder(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::geteuid() == 0 &&
                    ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TinyTmpfs() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    TinyTmpfs(const TinyTmpfs &) = delete;
    TinyTmpfs &operator=(const TinyTmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    bool makeReadOnly() {
        return ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) ==
               0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

bool writePlainly(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    QVERIFY(QDir().mkdir(folder));
    // Root may write anywhere, so there the folder becomes a read-only filesystem instead.
    std::optional<TinyTmpfs> filesystem;
    if (::geteuid() == 0) {
        filesystem.emplace(folder, 1 << 20);
        if (!filesystem->mounted())
            QSKIP("running as root, but a tmpfs cannot be mounted here");
    }
    const QString path = folder + u"/placemarks(kml).kml"_s;
    QVERIFY(writePlainly(path, OldContent));
    if (filesystem)
        QVERIFY(filesystem->makeReadOnly());
    else
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    SaveFile file(path);
    file.write(QByteArray(100000, 'n'));
    const bool committed = file.commit();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!committed);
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
    QTest::newRow("just over the free space") << qsizetype(4096) << qsizetype(64 * 1024);
}

void TestSaveFile::fullFilesystemLeavesFileUntouched() {
    QFETCH(qsizetype, pieceSize);
    QFETCH(qsizetype, totalSize);
    if (::geteuid() != 0)
        QSKIP("filling a filesystem needs a tmpfs, and mounting one needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr qint64 FilesystemBytes = 64 * 1024;
    TinyTmpfs filesystem(dir.path(), FilesystemBytes);
    if (!filesystem.mounted())
        QSKIP("a tmpfs cannot be mounted here");
    const QString path = dir.filePath(u"placemarks(tab).tab"_s);
    QVERIFY(writePlainly(path, OldContent));

    SaveFile file(path);
    for (qsizetype written = 0; written < totalSize; written += pieceSize)
        file.write(QByteArray(pieceSize, 'n'));
    QVERIFY(!file.commit());
    QVERIFY(!file.errorString().isEmpty());
    QCOMPARE(contentOf(path), OldContent);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"placemarks(tab).tab"_s});
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
