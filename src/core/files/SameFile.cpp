#include "core/files/SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <optional>
#include <tuple>

namespace {

// Device and inode of what the path leads to, and the name below it when the path names no file
// yet (the identity is then the folder's).
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    QString name;

    friend bool operator==(const Identity &a, const Identity &b) {
        return std::tie(a.device, a.inode, a.name) == std::tie(b.device, b.inode, b.name);
    }
};

std::optional<Identity> nodeOf(const QString &path, const QString &name = {}) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Identity{status.st_dev, status.st_ino, name};
}

std::optional<Identity> identityOf(const QString &path) {
    if (std::optional<Identity> existing = nodeOf(path))
        return existing;
    const QFileInfo info(path);
    return nodeOf(info.absolutePath(), info.fileName());
}

} // namespace

bool sameFile(const QString &first, const QString &second) {
    const std::optional<Identity> a = identityOf(first);
    const std::optional<Identity> b = identityOf(second);
    if (a && b)
        return *a == *b;
    return QDir::cleanPath(QFileInfo(first).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(second).absoluteFilePath());
}
