/*
 * Reads and writes the preferences file's lines. parse splits the bytes into lines and cuts each
 * line at its first tab into a hash, and text writes the hash back one line per entry.
 */
#include "prefs/PrefsFile.h"

#include <QStringDecoder>

namespace PrefsFile {

Entries parse(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless: nothing of one line is carried into the next. A mark anywhere else is text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    Entries entries;
    while (!bytes.isEmpty()) {
        // A line runs up to the next LF, and with no LF left the rest is the last line.
        const qsizetype end = bytes.indexOf('\n');
        QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        // Every trailing CR goes, so "a\tb\r\r\n" gives the value "b".
        while (line.endsWith('\r'))
            line.chop(1);
        const QString text = decoder(line);
        const qsizetype tab = text.indexOf(u'\t');
        if (tab < 0)
            entries.insert(QString(), text);
        else
            entries.insert(text.left(tab), text.mid(tab + 1));
    }
    return entries;
}

QByteArray text(const Entries &entries) {
    QByteArray content;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        content += it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n';
    return content;
}

} // namespace PrefsFile
