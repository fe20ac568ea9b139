#pragma once

#include <QFile>
#include <QString>

// A file opened for reading only when it is a regular file (symlinks followed). A pipe, a device,
// a socket or a folder is never read: a pipe nobody writes would keep the reader waiting for
// ever, and a device such as /dev/zero never ends. The path is looked at before anything is
// opened, and the opened descriptor once more, so that a pipe put in the file's place meanwhile
// is caught too; the open itself never waits.
class RegularFile {
public:
    enum class Node { File, Folder, Pipe, Device, Socket };

    explicit RegularFile(const QString &path);

    // What the path names. File also when it names nothing or cannot be looked at: opening then
    // fails, and errorString says why.
    static Node nodeAt(const QString &path);

    Node node() const { return m_node; }
    // Open for reading, unbuffered; only ever a regular file.
    bool isOpen() const { return m_file.isOpen(); }
    QFile &file() { return m_file; }
    QString errorString() const { return m_error; }

private:
    Node m_node;
    QFile m_file;
    QString m_error;
};
