/*
 * Tests Prefs_Modul's preferences store against a real file in a temporary home folder. The tests
 * cover how Prefs_Initialize reads tab-separated lines, which permissions it leaves, when
 * Prefs_PutValue reaches the file, and how too-large or non-regular files are handled.
 * initTestCase points HOME and the standard paths at the temporary folder once, and init resets
 * the store and deletes the file before each test, so every test starts with no file.
 * DialogAnswerer stands in for the user wherever a notice or error dialog appears and records its
 * text.
 */
#include "core/platform/Platform.h"
#include "gui/prefs/Prefs_Modul.h"
#include "support/DialogAnswerer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

class TestPrefs : public QObject {
    Q_OBJECT
private:
    // Kept for the whole run; QTemporaryDir deletes the folder when the test object is destroyed.
    QTemporaryDir home;

    static QString prefsFile() {
        // Follows HOME, so it only points into the temporary folder after initTestCase.
        return QDir(Platform::PreferencesFolder()).filePath(u"plotfinchPrefs.txt"_s);
    }
    static void writePrefsFile(const QByteArray &content) {
        QFile file(prefsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    static QByteArray readPrefsFile() {
        QFile file(prefsFile());
        // A missing or unreadable file reads as empty, just like an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() {
        // The store lives in this test's own folder.
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        // Test mode moves the standard locations to test-only folders, away from the user's real
        // settings.
        QStandardPaths::setTestModeEnabled(true);
        // Stops the run before any real preferences file could be touched.
        QVERIFY(prefsFile().startsWith(home.path()));
        // Created up front so writePrefsFile can open its file in a folder that exists.
        QDir().mkpath(Platform::PreferencesFolder());
    }
    void init() {
        Prefs_Modul::Prefs_Reset();
        QFile::remove(prefsFile());
    }

    void firstStartCreatesAnOwnerOnlyEmptyFile() {
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        QVERIFY(QFile::exists(prefsFile()));
        QCOMPARE(readPrefsFile(), QByteArray());
        // Neither group nor others may read a file that can hold an API key.
        QCOMPARE(QFile::permissions(prefsFile()) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    }

    void readsEntries_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "GeocodingService\t127.0.0.1:8080\n"_ba << u"GeocodingService"_s
                               << u"127.0.0.1:8080"_s;
        // Only the first tab separates key from value; later tabs stay in the value.
        QTest::newRow("tab inside the value") << "key\ta\tb\n"_ba << u"key"_s << u"a\tb"_s;
        QTest::newRow("later line wins") << "k\tfirst\nk\tsecond\n"_ba << u"k"_s << u"second"_s;
        QTest::newRow("absent key") << "k\tv\n"_ba << u"other"_s << QString();
        // The CR before LF is dropped, and a last line without an end still counts.
        QTest::newRow("CR LF and no last line end") << "a\t1\r\nb\t2"_ba << u"b"_s << u"2"_s;
        QTest::newRow("UTF-8") << "city\tM\xc3\xbcnchen\n"_ba << u"city"_s << u"München"_s;
        // A broken sequence ends with its line: the next key stays the key.
        QTest::newRow("broken sequence at a line end, next key")
            << "city\tM\xc3\nGeocodingKey\tk\n"_ba << u"GeocodingKey"_s << u"k"_s;
        // With CR LF ending the line, the dangling byte turns into U+FFFD at the end of the value.
        QTest::newRow("broken sequence at a line end, its own value")
            << "city\tM\xc3\r\nGeocodingKey\tk\n"_ba << u"city"_s << u"M\uFFFD"_s;
        // A leading mark at the very start of the file is removed before the first key.
        QTest::newRow("mark at the start of the file")
            << "\xEF\xBB\xBFGeocodingKey\tk\n"_ba << u"GeocodingKey"_s << u"k"_s;
        QTest::newRow("mark on line 2 belongs to the key")
            << "a\t1\n\xEF\xBB\xBFGeocodingKey\tk\n"_ba << u"\uFEFFGeocodingKey"_s << u"k"_s;
        QTest::newRow("mark after an empty line 1 belongs to the key")
            << "\n\xEF\xBB\xBFGeocodingKey\tk\n"_ba << u"GeocodingKey"_s << QString();
        // Only one leading mark is removed; the second becomes part of the key.
        QTest::newRow("second mark at the start belongs to the key")
            << "\xEF\xBB\xBF\xEF\xBB\xBFk\tv\n"_ba << u"\uFEFFk"_s << u"v"_s;
    }
    void readsEntries() {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, value);
        writePrefsFile(content);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        QCOMPARE(Prefs_Modul::Prefs_GetValue(key), value);
    }

    // The file can hold the key: one that others may read or write is made owner-only at start,
    // and nothing else about it changes.
    void startMakesFileOwnerOnly_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("modeAfterStart");
        QTest::newRow("readable by everyone") << 0644 << 0600;
        QTest::newRow("writable by the group") << 0620 << 0600;
        // Only the group and other bits are cleared; the owner's own bits stay, so 0777 becomes
        // 0700.
        QTest::newRow("open to all") << 0777 << 0700;
        QTest::newRow("owner-only stays") << 0600 << 0600;
        QTest::newRow("read-only for the owner stays") << 0400 << 0400;
    }
    void startMakesFileOwnerOnly() {
        QFETCH(int, mode);
        QFETCH(int, modeAfterStart);
        writePrefsFile("GeocodingKey\tsecret\n"_ba);
        const QByteArray path = QFile::encodeName(prefsFile());
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(int(after.st_mode & 0777), modeAfterStart);
        // The content is still read after the mode change.
        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"GeocodingKey"_s), u"secret"_s);
        ::chmod(path.constData(), 0600);
    }

    void putWritesOnlyOnRequest() {
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        Prefs_Modul::Prefs_PutValue(u"key"_s, u"value"_s);
        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"key"_s), u"value"_s);
        // PutValue changes only the store in memory; the file stays empty until WriteToFile.
        QCOMPARE(readPrefsFile(), QByteArray());

        // A restart without writing loses the value.
        Prefs_Modul::Prefs_Reset();
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"key"_s), QString());

        Prefs_Modul::Prefs_PutValue(u"key"_s, u"a\tb"_s);
        Prefs_Modul::Prefs_WriteToFile();
        // Written as key, tab, value, newline, with the value's tab kept; the first-tab rule reads
        // it back whole.
        QCOMPARE(readPrefsFile(), "key\ta\tb\n"_ba);
        Prefs_Modul::Prefs_Reset();
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"key"_s), u"a\tb"_s);
    }

    void beforeInitialize() {
        // Put before Initialize and before the answerer exists, so only GetValue's error dialog is
        // recorded.
        Prefs_Modul::Prefs_PutValue(u"key"_s, u"ignored"_s);
        DialogAnswerer answers({u"OK"_s});
        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"key"_s), QString());
        QCOMPARE(answers.texts(), QStringList{u"Exception in Prefs_GetValue"_s});
        QVERIFY(Prefs_Modul::Prefs_Initialize());
        // After Initialize the earlier put has left nothing behind.
        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"key"_s), QString());
    }

    // A file past the limit is not read at all (a sparse one of 300 MB would otherwise be read
    // whole), nor written over: a notice says so and the defaults apply.
    void tooLargeFileRefusedWithNotice_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        // The limit is inclusive: 1048576 bytes are still read, 1048577 are not.
        QTest::newRow("exactly 1 MiB") << qint64(1024 * 1024) << true;
        QTest::newRow("one byte more") << qint64(1024 * 1024 + 1) << false;
        QTest::newRow("300 MB") << qint64(300) * 1000 * 1000 << false;
    }
    void tooLargeFileRefusedWithNotice() {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        writePrefsFile("k\tv\n"_ba);
        {
            QFile file(prefsFile());
            // Resizing pads the file with zero bytes after the one entry.
            QVERIFY(file.resize(size));
        }
        // A notice is expected only past the limit, and OK answers it.
        DialogAnswerer answers(read ? QStringList() : QStringList{u"OK"_s});

        QVERIFY(Prefs_Modul::Prefs_Initialize());

        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"k"_s), read ? u"v"_s : QString());
        if (read) {
            QCOMPARE(answers.texts(), QStringList());
        } else {
            QCOMPARE(answers.texts(), QStringList{u"The preferences file "_s + prefsFile() +
                                                  u" was not read (larger than 1 MiB); the "
                                                  "defaults apply."_s});
        }
        // The size is unchanged, so the file was not cut or rewritten to another length.
        QCOMPARE(QFileInfo(prefsFile()).size(), size);
    }

    // What is not a regular file is neither read nor changed, and holds up nothing: a pipe nobody
    // writes would keep the start waiting for ever.
    void noFileLeftAloneStoreEmptySilently_data() {
        QTest::addColumn<QString>("node");
        QTest::newRow("a pipe nobody writes") << u"fifo"_s;
        QTest::newRow("a symlink to it") << u"link"_s;
        QTest::newRow("a folder") << u"folder"_s;
    }
    void noFileLeftAloneStoreEmptySilently() {
        QFETCH(QString, node);
        const QString fifo = home.filePath(u"fifo"_s);
        QFile::remove(fifo);
        // A pipe that nothing writes to, which would block a plain open for reading.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        // Three cases at the preferences path: the pipe itself, a symlink to it, or a folder.
        if (node == u"fifo"_s)
            QVERIFY(QFile::rename(fifo, prefsFile()));
        else if (node == u"link"_s)
            QVERIFY(QFile::link(fifo, prefsFile()));
        else
            QVERIFY(QDir().mkpath(prefsFile()));
        const QByteArray path = QFile::encodeName(prefsFile());
        struct stat before {};
        QCOMPARE(::stat(path.constData(), &before), 0);

        // Initialize still succeeds, with an empty store and no dialog.
        QVERIFY(Prefs_Modul::Prefs_Initialize());

        QCOMPARE(Prefs_Modul::Prefs_GetValue(u"k"_s), QString());
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        // stat follows the symlink, so each case checks the node behind the path kept both its
        // type and permissions and its inode.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        // The folder is removed here because init's QFile::remove does not delete folders.
        if (node == u"folder"_s)
            QVERIFY(QDir(prefsFile()).removeRecursively());
    }
};

QTEST_MAIN(TestPrefs)
#include "tst_prefs.moc"
