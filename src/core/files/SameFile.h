#pragma once

#include <QString>

// Whether two paths name the same file, by device and inode, so that a symbolic link, "./", ".."
// or a hard link counts as the file it leads to. A path that names no file yet is the file it
// would create: the name in its folder, the folder compared by device and inode. A path whose
// folder cannot be looked at is compared by its absolute, cleaned spelling.
bool sameFile(const QString &first, const QString &second);
