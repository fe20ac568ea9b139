// The PostgreSQL URI of the AnswerStore preference, taken apart for Qt's driver: whatever it
// holds, what notices show of it never holds the password written into it, and every parameter
// passed on to libpq is one "key='value'" pair, so that no value can add a parameter of its own.

#include "core/store/PostgresUri.h"
#include "FuzzRequire.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    const PostgresUri uri = PostgresUri::parse(u"postgresql://"_s + text);
    // (A password of blanks only would show as what blanks it.)
    if (!uri.writtenPassword.isEmpty() && !uri.writtenPassword.contains(u'…')) {
        FUZZ_REQUIRE(!uri.blanked(uri.shown + uri.error).contains(uri.writtenPassword));
        FUZZ_REQUIRE(!uri.blanked(text).contains(uri.writtenPassword));
    }
    static const QRegularExpression pair(u"\\A[a-z_]+='([^'\\\\;]|\\\\['\\\\])*'\\z"_s);
    if (uri.error.isEmpty()) {
        for (const QString &option : uri.connectOptions.split(u';'))
            FUZZ_REQUIRE(pair.match(option).hasMatch());
    }
    return 0;
}
