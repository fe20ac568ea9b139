#include "prefs/Prefs_Modul.h"

#include "app/Platform.h"
#include "files/SaveFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringDecoder>

#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace Prefs_Modul {
namespace {

std::optional<QHash<QString, QString>> Prefs_Values;
QString Prefs_PrefsFolder;

// The file will hold an API key: only its owner may read it.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString prefsFilePath() {
    if (Prefs_PrefsFolder.isEmpty() || !QFileInfo(Prefs_PrefsFolder).isDir())
        throw std::runtime_error("no preferences folder");
    return QDir(Prefs_PrefsFolder).filePath(QString::fromUtf16(PrefsFileName));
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
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        Prefs_Values.value().clear();
        QStringDecoder utf8(QStringDecoder::Utf8);
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            if (file.error() != QFileDevice::NoError)
                throw std::runtime_error("read failed");
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            const QString text = utf8(line);
            const qsizetype tab = text.indexOf(u'\t');
            // A line without a tab keeps its whole text as the value of the empty key.
            if (tab < 0)
                Prefs_Values->insert(QString(), text);
            else
                Prefs_Values->insert(text.left(tab), text.mid(tab + 1));
        }
        return true;
    } catch (...) {
        UpdateProtocoll(u"Exception in Prefs:ReadPrefs"_s);
        return false;
    }
}

void Prefs_WriteToFile() {
    try {
        QByteArray content;
        for (auto it = Prefs_Values.value().cbegin(); it != Prefs_Values->cend(); ++it)
            content += it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n';
        SaveFile file(prefsFilePath(), OwnerOnly);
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
