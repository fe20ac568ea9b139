#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The process-wide preferences: key/value strings kept in memory and mirrored in
// "plotfinchPrefs.txt" in the user's configuration folder, one "key<TAB>value" line each.
namespace Prefs_Modul {

bool Prefs_Initialize();
bool Prefs_ReadFromFile();
void Prefs_WriteToFile();
QString Prefs_GetValue(const QString &prefKey);
void Prefs_PutValue(const QString &prefKey, const QString &prefValue);

// Shows a failure text in a plain alert and waits for OK; beeps if even that fails.
void UpdateProtocoll(const QString &reportText);

// Forgets the store, as before start-up (for tests).
void Prefs_Reset();

} // namespace Prefs_Modul
