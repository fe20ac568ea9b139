#pragma once

#include "core/files/SigpipeBlock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <optional>

// Writes a file so that a failure changes nothing: the bytes go to a new file beside the target,
// which takes the target's place only once everything has been written. Until then, and after
// any failure, the file at the path is exactly what it was. A symlink stays a symlink: the file
// it points to is the one replaced.
//
// Two targets are written into as they stand instead, since nothing can take their place: a pipe
// or device (replacing it would destroy it; one that cannot be opened for writing, such as a pipe
// nobody reads, fails), and an existing file whose folder takes no new file (read-only or
// immutable) while the file itself may be written. Such a file is opened at once, so that one
// that cannot be written is known before any work is done, but emptied only when the first bytes
// (or the commit) come: until then, for the hours of a long run or after a kill, it keeps what it
// held. A failure while writing may leave a partly written file; it is reported all the same.
class SaveFile {
public:
    // For files that hold what only their owner should read.
    static constexpr QFileDevice::Permissions OwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // `permissions`, when given, are those of the file once written (never of a pipe or device).
    explicit SaveFile(const QString &path, QFileDevice::Permissions permissions = {});
    // Standard output, written into as it stands: whatever it is, the caller's shell opened it.
    struct StandardOutputTag {};
    static constexpr StandardOutputTag StandardOutput{};
    explicit SaveFile(StandardOutputTag);

    // Ignored after a failure.
    void write(QByteArrayView bytes);
    // Puts the new file in place; false (and the old file untouched) if anything failed.
    bool commit();
    QString errorString() const { return m_error; }

private:
    enum class InPlace { PipeOrDevice, File };
    // Opens the target itself for writing (a file emptied first); 0, or the error number.
    int openInPlace(const QByteArray &nativePath, InPlace target);
    QFileDevice &device();
    bool emptyOnce();
    void fail(const QString &error = {});

    std::optional<SigpipeBlock> m_sigpipeBlock; // declared first: it outlives m_direct's last write
    QSaveFile m_file;
    QFile m_direct; // the target itself, when it is written in place
    bool m_inPlace = false;
    bool m_emptyPending = false; // a file written in place, not emptied yet
    QString m_error;
};
