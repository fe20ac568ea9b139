#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// Writes a file so that a failure changes nothing: the bytes go to a new file beside the target,
// which takes the target's place only once everything has been written. Until then, and after
// any failure, the file at the path is exactly what it was.
class SaveFile {
public:
    // `permissions`, when given, are those of a file that is new at the path.
    explicit SaveFile(const QString &path, QFileDevice::Permissions permissions = {});

    // Ignored after a failure.
    void write(QByteArrayView bytes);
    // Puts the new file in place; false (and the old file untouched) if anything failed.
    bool commit();
    QString errorString() const { return m_error; }

private:
    void fail();

    QSaveFile m_file;
    QString m_error;
};
