/*
 * Locates, reads and parses the key<TAB>value preferences file. read() checks what is at the path
 * before opening it, tightens its permissions, reads at most one byte past MaxBytes and hands the
 * bytes to parse(). parse() splits them into lines and decodes each line on its own; text() writes
 * entries back in the same line form.
 */
#include "core/prefs/PrefsFile.h"

#include "core/files/RegularFile.h"
#include "core/files/SaveFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace PrefsFile {
namespace {

// A file made or copied by hand may be open to others although it can hold the key. One that is
// not ours to change stays as it is.
void restrictToOwner(const QString &path) {
    // The bits kept when group and other bits are stripped: SaveFile::OwnerOnly plus owner
    // execute.
    constexpr QFileDevice::Permissions OwnerBits = SaveFile::OwnerOnly | QFileDevice::ExeOwner;
    constexpr QFileDevice::Permissions GroupAndOthers =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // Changed only when some group or other bit is set, so a file that is already owner-only is
    // left untouched; a failing setPermissions is ignored and reading goes on.
    if (permissions & GroupAndOthers)
        QFile::setPermissions(path, permissions & OwnerBits);
}

} // namespace

QString folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

Entries parse(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless: nothing of one line is carried into the next. A mark anywhere else is text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    Entries entries;
    while (!bytes.isEmpty()) {
        // For example, "a\tb\r\r\nc" gives the line "a\tb", with both CRs chopped, and then "c"; a
        // final LF adds no empty line because the loop stops on empty bytes.
        const qsizetype end = bytes.indexOf('\n');
        QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        while (line.endsWith('\r'))
            line.chop(1);
        const QString text = decoder(line);
        const qsizetype tab = text.indexOf(u'\t');
        // A blank line, or any line without a tab, overwrites the empty key.
        if (tab < 0)
            entries.insert(QString(), text);
        else
            entries.insert(text.left(tab), text.mid(tab + 1));
    }
    return entries;
}

QByteArray text(const Entries &entries) {
    QByteArray content;
    // Each entry ends with LF, the last one included.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        content += it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n';
    return content;
}

Reading read(const QString &path) {
    Reading reading;
    if (!QFileInfo::exists(path))
        return reading;
    // Checked before opening, so a pipe or device at the path is never opened and cannot hold up
    // the read.
    if (RegularFile::nodeAt(path) != RegularFile::Node::File) {
        reading.result = Reading::Result::NotAFile;
        return reading;
    }
    restrictToOwner(path);
    RegularFile regularFile(path);
    if (!regularFile.isOpen()) {
        // regularFile.node() decides between the two results: an open failure on something that is
        // not a regular file is reported as NotAFile.
        reading.result = regularFile.node() == RegularFile::Node::File ? Reading::Result::NotOpened
                                                                       : Reading::Result::NotAFile;
        reading.error = regularFile.errorString();
        return reading;
    }
    QFile &file = regularFile.file();
    // One byte past the limit tells a file that grew after its size was taken.
    const QByteArray content = file.size() > MaxBytes ? QByteArray() : file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        reading.result = Reading::Result::ReadFailed;
        reading.error = file.errorString();
        return reading;
    }
    // Either test gives TooLarge: a size already past the limit, or content that grew past it
    // after the size was taken.
    if (file.size() > MaxBytes || content.size() > MaxBytes) {
        reading.result = Reading::Result::TooLarge;
        // MaxBytes / (1024 * 1024) is 1, so the message reads "larger than 1 MiB".
        reading.error = QCoreApplication::translate("PrefsFile", "larger than %1 MiB")
                            .arg(MaxBytes / (1024 * 1024));
        return reading;
    }
    reading.result = Reading::Result::Read;
    reading.entries = parse(content);
    return reading;
}

} // namespace PrefsFile
