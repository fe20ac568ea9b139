#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The language plotfinch speaks: its own texts and Qt's (the standard buttons and dialogs) in
// German or French where the user asks for it, else the English they are written in.
namespace Translations {

// The preferences key that overrides the system's choice: de, fr or en.
inline constexpr char16_t LanguageKey[] = u"Language";

// The languages there are translations for; English is the texts' own.
QStringList languages();

// The language to speak: `preference` when it is one of de, fr or en (letter case ignored), else
// the first of the user's languages (LANGUAGE, then LC_ALL, LC_MESSAGES or LANG) that is one of
// them, else English.
QString choose(QStringView preference);

// The Language key of the preferences file, read as it is; empty where there is none.
QString preferredLanguage();

// Installs plotfinch's and Qt's translations for the language chosen from the preferences and
// the system on the running application (English: none), and makes numbers in texts take that
// language's form. Returns the language.
QString install();

} // namespace Translations
