#include "core/platform/Translations.h"

#include "core/prefs/PrefsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString English = u"en"_s;

// Loads `file` from `folder` for the application; false where it is missing.
bool load(const QString &file, const QString &folder) {
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(file, folder) && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace

namespace Translations {

QStringList languages() {
    return {u"de"_s, u"fr"_s};
}

QString choose(QStringView preference) {
    const QString preferred = preference.trimmed().toString().toLower();
    if (preferred == English || languages().contains(preferred))
        return preferred;
    // The user's languages in their order: the first one that is English or translated wins.
    for (const QString &language : QLocale::system().uiLanguages()) {
        const QString code = language.section(u'-', 0, 0).toLower();
        if (code == English || languages().contains(code))
            return code;
    }
    return English;
}

QString preferredLanguage() {
    const QString folder = PrefsFile::folder();
    if (folder.isEmpty())
        return {};
    return PrefsFile::read(QDir(folder).filePath(QString::fromUtf16(PrefsFile::FileName)))
        .entries.value(QString::fromUtf16(LanguageKey));
}

QString install() {
    const QString language = choose(preferredLanguage());
    if (language == English)
        return language;
    load(u"plotfinch_"_s + language, u":/i18n"_s);
    load(u"qtbase_"_s + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Numbers in texts as the language writes them ("1.234" in German), in the user's own
    // country's form where it is of that language.
    const QLocale own(QLocale::system().name());
    QLocale::setDefault(own.language() == QLocale(language).language() ? own : QLocale(language));
    return language;
}

} // namespace Translations
