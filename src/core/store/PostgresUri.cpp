/*
 * Takes a libpq-style connection URI apart into host, port, database, user and a connect-option
 * string for Qt's PostgreSQL driver. It rejects multi-host URIs and parameters whose names or
 * values could not be passed on. It keeps a password only so that blanked() can hide it from shown
 * text, and it adds a connect timeout when none is given.
 */
#include "core/store/PostgresUri.h"

#include "core/geo/KeyMask.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView Schemes[] = {u"postgresql://", u"postgres://"};

// libpq's quoting of a connection parameter's value.
QString quoted(QString value) {
    // Backslashes are doubled first; otherwise the ones added before quotes would be doubled as
    // well. O'Brien becomes 'O\'Brien'.
    value.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    return u'\'' + value + u'\'';
}

} // namespace

bool PostgresUri::isUri(QStringView text) {
    for (const QStringView scheme : Schemes) {
        if (text.trimmed().startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

PostgresUri PostgresUri::parse(const QString &text) {
    PostgresUri uri;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A password parameter later in the URI replaces this one.
    uri.writtenPassword = url.password(QUrl::FullyDecoded);
    uri.shown = url.isValid() ? url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                             QUrl::RemoveFragment | QUrl::FullyEncoded)
                              : u"postgresql://…"_s;
    // A comma in the host means a list of hosts, which is rejected.
    if (!url.isValid() || url.host().contains(u',')) {
        uri.error = u"the URI cannot be read; it takes the form "
                    u"postgresql://user@host:5432/database?parameter=value"_s;
        return uri;
    }
    uri.host = url.host(QUrl::FullyDecoded);
    uri.port = url.port();
    // The path "/db" gives "db"; port() gives -1 when no port is written.
    uri.database = url.path(QUrl::FullyDecoded).mid(1);
    uri.user = url.userName(QUrl::FullyDecoded);
    static const QRegularExpression name(u"\\A[a-z_]+\\z"_s);
    QStringList options;
    bool timeoutGiven = false;
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // Qt's driver takes ';' as the gap between parameters.
        if (!name.match(key).hasMatch() || value.contains(u';')) {
            uri.error = u"the URI's parameter \"%1\" cannot be passed on"_s.arg(key);
            return uri;
        }
        if (key == u"password"_s) {
            uri.writtenPassword = value;
            continue;
        }
        timeoutGiven = timeoutGiven || key == u"connect_timeout"_s;
        options.append(key + u'=' + quoted(value));
    }
    // For example, ?sslmode=require gives "sslmode='require';connect_timeout=10".
    if (!timeoutGiven)
        options.append(u"connect_timeout=%1"_s.arg(DefaultConnectTimeoutSeconds));
    uri.connectOptions = options.join(u';');
    return uri;
}

QString PostgresUri::blanked(const QString &text) const {
    // Without a written password, the text comes back unchanged.
    return writtenPassword.isEmpty() ? text : KeyMask::blank(text, writtenPassword);
}
