#include "core/files/SaveFile.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The writers hand over large blocks, so a buffer of the file's own adds nothing; without one,
// each write reaches the system at once and a failure comes with the system's own cause (a
// buffered write that the system takes in part fails later without one).
constexpr QIODevice::OpenMode Mode = QIODevice::WriteOnly | QIODevice::Unbuffered;

// True when no new file can be made beside the file at `path` (the folder is read-only or
// immutable), judged by the permissions this process holds right now.
bool folderTakesNoNewFile(const QString &path) {
    const QString folder = QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath();
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0;
}

} // namespace

SaveFile::SaveFile(const QString &path, QFileDevice::Permissions permissions) : m_file(path) {
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat target {};
    const bool exists = ::stat(nativePath.constData(), &target) == 0;
    if (!exists && errno != ENOENT) {
        // Only a path that names nothing yet gets a new file: a symlink loop would be replaced.
        fail(qt_error_string(errno));
        return;
    }
    if (exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode)) {
        m_sigpipeBlock.emplace();
        if (const int error = openInPlace(nativePath, InPlace::PipeOrDevice))
            fail(qt_error_string(error));
        return;
    }
    if (m_file.open(Mode)) {
        if (permissions && !m_file.setPermissions(permissions))
            fail();
        return;
    }
    const QString replaceError = m_file.errorString();
    if (exists && S_ISREG(target.st_mode) && folderTakesNoNewFile(path) &&
        openInPlace(nativePath, InPlace::File) == 0) {
        if (permissions && !m_direct.setPermissions(permissions))
            fail();
        return;
    }
    fail(replaceError);
}

SaveFile::SaveFile(StandardOutputTag) {
    m_sigpipeBlock.emplace();
    // A descriptor of its own, so that closing it leaves standard output open.
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        fail(qt_error_string(errno));
        return;
    }
    if (!m_direct.open(fd, Mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(qt_error_string(EIO));
        return;
    }
    m_inPlace = true;
}

int SaveFile::openInPlace(const QByteArray &nativePath, InPlace target) {
    // A pipe is opened without waiting, so that one nobody reads fails at once instead of
    // freezing the caller; the writes then wait for the reader as usual.
    const int flags = target == InPlace::PipeOrDevice ? O_WRONLY | O_NONBLOCK : O_WRONLY;
    const int fd = ::open(nativePath.constData(), flags | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno;
    struct stat opened {};
    int error = 0;
    if (::fstat(fd, &opened) != 0)
        error = errno;
    // What was a pipe or device when looked at must still be one: a file that took its place
    // meanwhile would be overwritten without the replace step.
    else if (target == InPlace::PipeOrDevice && S_ISREG(opened.st_mode))
        error = EEXIST;
    else if (target == InPlace::PipeOrDevice &&
             ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    else if (!m_direct.open(fd, Mode, QFileDevice::AutoCloseHandle))
        error = EIO;
    if (error) {
        ::close(fd);
        return error;
    }
    m_inPlace = true;
    m_emptyPending = target == InPlace::File;
    return 0;
}

bool SaveFile::emptyOnce() {
    if (!m_emptyPending)
        return true;
    m_emptyPending = false;
    return m_direct.resize(0);
}

QFileDevice &SaveFile::device() {
    return m_inPlace ? static_cast<QFileDevice &>(m_direct) : m_file;
}

void SaveFile::write(QByteArrayView bytes) {
    if (!m_error.isEmpty() || bytes.isEmpty())
        return;
    if (!emptyOnce()) {
        fail();
        return;
    }
    // A write the system takes in part (a disk filling up) is followed by one for the rest,
    // which then fails with the cause.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = device().write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            fail();
            return;
        }
        done += qsizetype(written);
    }
}

bool SaveFile::commit() {
    // Everything must be on disk before commit(): it closes the file without looking at a failed
    // last write and would then put a short or empty file in place of the old one.
    if (m_error.isEmpty() &&
        (!emptyOnce() || !device().flush() || device().error() != QFileDevice::NoError))
        fail();
    if (!m_error.isEmpty())
        return false;
    if (m_inPlace) {
        m_direct.close();
        return true;
    }
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

void SaveFile::fail(const QString &error) {
    m_error = error.isEmpty() ? device().errorString() : error;
    if (m_error.isEmpty())
        m_error = QStringLiteral("the file could not be written");
    if (m_file.isOpen())
        m_file.cancelWriting();
}
