#pragma once

#include <QString>
#include <QStringView>

// Keeps the service key out of texts shown to the user, such as a refusal message in which the
// service, or a proxy before it, echoes the request.
namespace KeyMask {

// Runs of the key this long or longer are blanked wherever they stand: long enough that ordinary
// words do not match by chance, short enough that no telling part of a key shows.
inline constexpr qsizetype ShortestRun = 8;
inline constexpr QStringView Blank = u"…";

// `text` with the key blanked in every form: the whole key and every run of at least ShortestRun
// of its consecutive characters (of a shorter key, the whole key), in any letter case, as it
// stands or percent-encoded. Each blanked stretch becomes one Blank.
QString blank(QStringView text, QStringView key);

// A service's URL as it may be shown: its user info (a name and password before "@") and its
// query and fragment (where a key may stand) each become one Blank. "http://user:pw@host/x?key=1"
// is shown as "http://…@host/x?…".
QString blankUrl(QStringView url);

} // namespace KeyMask
