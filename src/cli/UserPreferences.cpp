/*
 * Reads the preferences file from PrefsFile's folder and turns each way the reading can fail into
 * a notice through Console, returning whatever entries the reading produced.
 */
#include "cli/UserPreferences.h"

#include "cli/Console.h"

#include <QCoreApplication>
#include <QDir>

PrefsFile::Entries UserPreferences::read() {
    const QString folder = PrefsFile::folder();
    // With no folder there is nothing to read and nothing is told.
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QString::fromUtf16(PrefsFile::FileName));
    PrefsFile::Reading reading = PrefsFile::read(path);
    switch (reading.result) {
    case PrefsFile::Reading::Result::Read:
    // A file that is missing is normal and is not told.
    case PrefsFile::Reading::Result::Missing:
        break;
    case PrefsFile::Reading::Result::NotAFile:
        Console::error(
            QCoreApplication::translate("UserPreferences",
                                        "%1 is not a file and was not read; the defaults apply.")
                .arg(path));
        break;
    case PrefsFile::Reading::Result::NotOpened:
    case PrefsFile::Reading::Result::ReadFailed:
        Console::error(QCoreApplication::translate("UserPreferences",
                                                   "%1 could not be read (%2); the defaults apply.")
                           .arg(path, reading.error));
        break;
    case PrefsFile::Reading::Result::TooLarge:
        Console::error(QCoreApplication::translate("UserPreferences",
                                                   "%1 was not read (%2); the defaults apply.")
                           .arg(path, reading.error));
        break;
    }
    // The entries are returned in every case, left as the reading produced them.
    return std::move(reading.entries);
}
