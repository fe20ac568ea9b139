#pragma once

#include <QString>
#include <QStringView>

// The application's name and version, as users and the services it talks to see them.
namespace ApplicationIdentity {

inline constexpr QStringView Name = u"plotfinch";

inline QString version() {
    return QStringLiteral(PLOTFINCH_VERSION);
}

} // namespace ApplicationIdentity
