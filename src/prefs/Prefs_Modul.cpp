#include "prefs/Prefs_Modul.h"

#include "app/Platform.h"
#include "files/RegularFile.h"
#include "files/SaveFile.h"
#include "prefs/PrefsFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace Prefs_Modul {
namespace {

std::optional<QHash<QString, QString>> Prefs_Values;
QString Prefs_PrefsFolder;

// The file will hold an API key: only its owner may read it.
constexpr QFileDevice::Permissions OwnerBits = SaveFile::OwnerOnly | QFileDevice::ExeOwner;

QString prefsFilePath() {
    if (Prefs_PrefsFolder.isEmpty() || !QFileInfo(Prefs_PrefsFolder).isDir())
        throw std::runtime_error("no preferences folder");
    return QDir(Prefs_PrefsFolder).filePath(QString::fromUtf16(PrefsFileName));
}

// A file made or copied by hand may be open to others although it can hold the key. One that is
// not ours to change stays as it is.
void restrictToOwner(const QString &path) {
    constexpr QFileDevice::Permissions GroupAndOthers =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    if (permissions & GroupAndOthers)
        QFile::setPermissions(path, permissions & OwnerBits);
}

} // namespace

bool Prefs_Initialize() {
    try {
        Prefs_Values.emplace();
        Prefs_PrefsFolder = Platform::PreferencesFolder();
        if (!Prefs_PrefsFolder.isEmpty())
            QDir().mkpath(Prefs_PrefsFolder);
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
        if (!QFileInfo::exists(path)) {
            Prefs_WriteToFile();
            return true;
        }
        // A pipe, a device or a folder in the file's place is left as it is, unread, so that a
        // pipe nobody writes cannot hold up the start; the store starts empty.
        if (RegularFile::nodeAt(path) != RegularFile::Node::File)
            return false;
        restrictToOwner(path);
        RegularFile regularFile(path);
        if (!regularFile.isOpen())
            return false;
        QFile &file = regularFile.file();
        Prefs_Values.value().clear();
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error("read failed");
        *Prefs_Values = PrefsFile::parse(content);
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
    if (!Prefs_Values) {
        UpdateProtocoll(u"Exception in Prefs_GetValue"_s);
        return {};
    }
    return Prefs_Values->value(prefKey);
}

void Prefs_PutValue(const QString &prefKey, const QString &prefValue) {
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
    Prefs_Values.reset();
    Prefs_PrefsFolder.clear();
}

} // namespace Prefs_Modul
