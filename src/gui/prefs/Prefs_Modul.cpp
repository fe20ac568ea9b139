/*
 * Keeps the preferences in a hash held in an optional, which is empty until Prefs_Initialize and
 * after Prefs_Reset, and mirrors it in a file in the folder the platform names. Prefs_Initialize
 * creates the folder and reads the file; a missing file is written out at once from the empty
 * store. Get and put touch only memory, so changes reach disk only through Prefs_WriteToFile.
 * Failures are shown through UpdateProtocoll as modal alerts.
 */
#include "gui/prefs/Prefs_Modul.h"

#include "core/files/SaveFile.h"
#include "core/platform/Platform.h"
#include "core/prefs/PrefsFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace Prefs_Modul {
namespace {

std::optional<QHash<QString, QString>> Prefs_Values;
QString Prefs_PrefsFolder;

QString prefsFilePath() {
    // An unset or vanished folder throws, and each caller's catch turns that into a reported
    // failure.
    if (Prefs_PrefsFolder.isEmpty() || !QFileInfo(Prefs_PrefsFolder).isDir())
        throw std::runtime_error("no preferences folder");
    return QDir(Prefs_PrefsFolder).filePath(QString::fromUtf16(PrefsFile::FileName));
}

} // namespace

bool Prefs_Initialize() {
    try {
        // Emplaced first, so the store exists and Get/Put work even when reading the file fails.
        Prefs_Values.emplace();
        Prefs_PrefsFolder = Platform::PreferencesFolder();
        if (!Prefs_PrefsFolder.isEmpty())
            QDir().mkpath(Prefs_PrefsFolder);
        // Its result is not checked: an unreadable file still gives a successful start with
        // whatever the store holds.
        Prefs_ReadFromFile();
        return true;
    } catch (...) {
        UpdateProtocoll(u"Exception in Prefs:Initialize"_s);
        return false;
    }
}

bool Prefs_ReadFromFile() {
    try {
        const QString path = prefsFilePath();
        const PrefsFile::Reading reading = PrefsFile::read(path);
        switch (reading.result) {
        case PrefsFile::Reading::Result::Missing:
            Prefs_WriteToFile();
            return true;
        // A pipe, a device or a folder in the file's place is left as it is, unread, so that a
        // pipe nobody writes cannot hold up the start; the store starts empty.
        case PrefsFile::Reading::Result::NotAFile:
        case PrefsFile::Reading::Result::NotOpened:
            return false;
        // Left as it is, so that nothing the user kept there is written over.
        case PrefsFile::Reading::Result::TooLarge:
            UpdateProtocoll(QCoreApplication::translate(
                                "Prefs", "The preferences file %1 was not read (%2); the "
                                         "defaults apply.")
                                .arg(path, reading.error));
            return false;
        case PrefsFile::Reading::Result::ReadFailed:
            // The store is emptied before the failure is reported, so no earlier entries survive.
            Prefs_Values.value().clear();
            throw std::runtime_error("read failed");
        case PrefsFile::Reading::Result::Read:
            break;
        }
        Prefs_Values.value() = reading.entries;
        return true;
    } catch (...) {
        UpdateProtocoll(u"Exception in Prefs:ReadPrefs"_s);
        return false;
    }
}

void Prefs_WriteToFile() {
    try {
        const QByteArray content = PrefsFile::text(Prefs_Values.value());
        SaveFile file(prefsFilePath(), SaveFile::OwnerOnly);
        // A file that cannot be created is left alone without a word; a failed write is reported.
        if (!file.errorString().isEmpty())
            return;
        file.write(content);
        if (!file.commit())
            throw std::runtime_error("write failed");
    } catch (...) {
        UpdateProtocoll(u"Exception in Prefs:WriteToFile"_s);
    }
}

QString Prefs_GetValue(const QString &prefKey) {
    // Before Initialize or after Reset there is no store; the failure is shown and an empty string
    // returned.
    if (!Prefs_Values) {
        UpdateProtocoll(u"Exception in Prefs_GetValue"_s);
        return {};
    }
    return Prefs_Values->value(prefKey);
}

void Prefs_PutValue(const QString &prefKey, const QString &prefValue) {
    // Without a store the value is dropped without a word.
    if (Prefs_Values)
        Prefs_Values->insert(prefKey, prefValue);
}

void UpdateProtocoll(const QString &reportText) {
    try {
        QMessageBox alert(QMessageBox::NoIcon, QString(), reportText, QMessageBox::Ok,
                          QApplication::activeWindow());
        alert.exec();
    } catch (...) {
        QApplication::beep();
    }
}

void Prefs_Reset() {
    // Afterwards Get reports a failure until Prefs_Initialize runs again.
    Prefs_Values.reset();
    Prefs_PrefsFolder.clear();
}

} // namespace Prefs_Modul
