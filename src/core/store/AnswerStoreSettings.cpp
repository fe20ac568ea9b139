/*
 * Builds the settings from the two preference texts, both trimmed, and names the default store
 * file in the per-user cache folder.
 */
#include "core/store/AnswerStoreSettings.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

AnswerStoreSettings AnswerStoreSettings::fromValues(QStringView store, QStringView maxAgeDays) {
    AnswerStoreSettings settings;
    const QStringView path = store.trimmed();
    // Any case of "off" turns the store off, and the path then stays empty.
    settings.enabled = path.compare(QStringView(Off), Qt::CaseInsensitive) != 0;
    if (settings.enabled)
        settings.path = path.isEmpty() ? defaultPath() : path.toString();
    bool ok = false;
    const qlonglong days = maxAgeDays.trimmed().toLongLong(&ok);
    // Text that is no number, or is negative, keeps the default of 30 days; "50000" is capped to
    // 36500.
    if (ok && days >= 0)
        settings.maxAgeDays = int(qMin<qlonglong>(days, MaximumMaxAgeDays));
    return settings;
}

QString AnswerStoreSettings::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u'/' +
           QString::fromUtf16(FileName);
}

QString AnswerStoreSettings::folder() const {
    return QFileInfo(enabled ? path : defaultPath()).absolutePath();
}
