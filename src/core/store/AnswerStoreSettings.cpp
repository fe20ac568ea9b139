#include "core/store/AnswerStoreSettings.h"

#include "core/store/PostgresUri.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

AnswerStoreSettings AnswerStoreSettings::fromValues(QStringView store, QStringView maxAgeDays,
                                                    QStringView fallback) {
    AnswerStoreSettings settings;
    const QStringView path = store.trimmed();
    settings.enabled = path.compare(QStringView(Off), Qt::CaseInsensitive) != 0;
    if (settings.enabled)
        settings.path = path.isEmpty() ? defaultPath() : path.toString();
    settings.fallbackPath = fallback.trimmed().toString();
    bool ok = false;
    const qlonglong days = maxAgeDays.trimmed().toLongLong(&ok);
    if (ok && days >= 0)
        settings.maxAgeDays = int(qMin<qlonglong>(days, MaximumMaxAgeDays));
    return settings;
}

QString AnswerStoreSettings::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u'/' +
           QString::fromUtf16(FileName);
}

QString AnswerStoreSettings::folder() const {
    // A store on a server has no folder here: the machine's own files go to the default one.
    const bool file = enabled && !PostgresUri::isUri(path);
    return QFileInfo(file ? path : defaultPath()).absolutePath();
}
