#include "core/files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RegularFile::Node nodeOf(mode_t mode) {
    if (S_ISREG(mode))
        return RegularFile::Node::File;
    if (S_ISDIR(mode))
        return RegularFile::Node::Folder;
    if (S_ISFIFO(mode))
        return RegularFile::Node::Pipe;
    if (S_ISSOCK(mode))
        return RegularFile::Node::Socket;
    return RegularFile::Node::Device;
}

} // namespace

RegularFile::Node RegularFile::nodeAt(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Node::File;
    return nodeOf(status.st_mode);
}

RegularFile::RegularFile(const QString &path) : m_node(nodeAt(path)) {
    if (m_node != Node::File)
        return;
    // Without waiting: a pipe that took the file's place since it was looked at opens at once
    // and is then refused. A regular file reads as usual with the flag set.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_error = qt_error_string(errno);
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        m_error = qt_error_string(errno);
    } else {
        m_node = nodeOf(status.st_mode);
        if (m_node == Node::File && !m_file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                                                 QFileDevice::AutoCloseHandle))
            m_error = m_file.errorString();
    }
    if (!m_file.isOpen())
        ::close(fd);
}
