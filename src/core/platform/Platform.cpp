/*
 * Gives the process-wide names by forwarding to ApplicationIdentity and the preferences folder by
 * forwarding to PrefsFile; the picture folder is looked up beside the executable first.
 */
#include "core/platform/Platform.h"

#include "core/net/ApplicationIdentity.h"
#include "core/prefs/PrefsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

QString DisplayName() {
    return ApplicationIdentity::Name.toString();
}

QString ShortVersion() {
    return ApplicationIdentity::version();
}

QString LongVersion() {
    return ApplicationIdentity::version();
}

QString ResourceFolder() {
    const QDir executableDir(QCoreApplication::applicationDirPath());
    const QString buildTree = executableDir.filePath(u"resources"_s);
    if (QFileInfo(buildTree).isDir())
        return buildTree;
    // With the executable in /usr/bin this gives /usr/share/plotfinch; this fallback is never
    // checked for existence.
    return QDir::cleanPath(executableDir.filePath(u"../share/plotfinch"_s));
}

QString PreferencesFolder() {
    return PrefsFile::folder();
}

} // namespace Platform
