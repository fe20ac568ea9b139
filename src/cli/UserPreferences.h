#pragma once

#include "core/prefs/PrefsFile.h"

// The window's preferences file as the command line reads it.
namespace UserPreferences {

// The entries of the file, read as the window reads it; none where it cannot be read, which is
// told on standard error.
PrefsFile::Entries read();

} // namespace UserPreferences
