#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <optional>

// Folders in which saving a file fails, each already holding one file that a failed save must
// leave untouched.

// The test process gets mounts of its own, before any thread starts: no other process sees them,
// and they vanish with the process even when its time-out kills it. Needs root, as in CI.
inline bool enterOwnMountNamespace() {
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
inline const bool OwnMountNamespace = enterOwnMountNamespace();

// A small tmpfs mounted over a folder for its lifetime.
class TinyTmpfs {
public:
    TinyTmpfs(const QString &folder, qint64 bytes) : m_folder(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = OwnMountNamespace &&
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

inline bool writePlainly(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder nobody may write to. Root may write anywhere, so for root it is a tmpfs remounted
// read-only, otherwise a folder without write permission.
class UnwritableFolder {
public:
    UnwritableFolder(const QString &folder, const QString &fileName, const QByteArray &content)
        : m_folder(folder) {
        if (!QDir().mkpath(folder))
            return;
        if (::geteuid() == 0) {
            m_tmpfs.emplace(folder, 1 << 20);
            if (!m_tmpfs->mounted())
                return;
        }
        if (!writePlainly(folder + u'/' + fileName, content))
            return;
        m_ready = m_tmpfs ? m_tmpfs->makeReadOnly()
                          : QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~UnwritableFolder() {
        if (!m_tmpfs)
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    // False when it could not be made, e.g. when running as root where mounting is not allowed.
    bool ready() const { return m_ready; }

private:
    QString m_folder;
    std::optional<TinyTmpfs> m_tmpfs;
    bool m_ready = false;
};

// A folder on a filesystem with little more room than its one file needs (root only).
class FullFolder {
public:
    static constexpr qint64 FilesystemBytes = 64 * 1024;

    FullFolder(const QString &folder, const QString &fileName, const QByteArray &content)
        : m_created(QDir().mkpath(folder)), m_tmpfs(folder, FilesystemBytes) {
        m_ready = m_created && m_tmpfs.mounted() && writePlainly(folder + u'/' + fileName, content);
    }
    bool ready() const { return m_ready; }

private:
    bool m_created;
    TinyTmpfs m_tmpfs;
    bool m_ready = false;
};
