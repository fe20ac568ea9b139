#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/syscall.h>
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

// A folder nobody may write to, holding a file nobody may write. Root may write anywhere, so for
// root it is a tmpfs remounted read-only, otherwise a folder and a file without write permission.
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
                          : QFile::setPermissions(folder + u'/' + fileName, QFile::ReadOwner) &&
                                QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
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

// Root without its right to ignore file permissions, on this thread, for the guard's lifetime: a
// folder without write permission then refuses new files to root as to anyone.
class PermissionsHonoured {
public:
    PermissionsHonoured() {
        m_changed = ::geteuid() == 0 && ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_changed)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionsHonoured() {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsHonoured(const PermissionsHonoured &) = delete;
    PermissionsHonoured &operator=(const PermissionsHonoured &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

// A folder that takes no new file while the one file in it may still be written: without write
// permission (root honours it while the folder lives), or immutable (root only, on a tmpfs of its
// own, `tmpfsBytes` large).
class LockedFolder {
public:
    enum class Lock { ReadOnly, Immutable };

    LockedFolder(const QString &folder, const QString &fileName, const QByteArray &content,
                 Lock lock, qint64 tmpfsBytes = 1 << 20)
        : m_folder(folder) {
        if (!QDir().mkpath(folder))
            return;
        if (lock == Lock::Immutable) {
            m_tmpfs.emplace(folder, tmpfsBytes);
            if (!m_tmpfs->mounted())
                return;
        }
        if (!writePlainly(folder + u'/' + fileName, content))
            return;
        if (lock == Lock::Immutable) {
            m_ready = setImmutable(true);
            return;
        }
        m_permissions.emplace();
        m_ready = QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~LockedFolder() {
        if (m_tmpfs)
            setImmutable(false);
        m_permissions.reset();
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    bool ready() const { return m_ready; }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    QString m_folder;
    std::optional<TinyTmpfs> m_tmpfs;
    std::optional<PermissionsHonoured> m_permissions;
    bool m_ready = false;
};
