#include "cli/Console.h"

#include "core/net/ApplicationIdentity.h"

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace Console {

void print(const QString &text) {
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool isTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

void write(QByteArrayView bytes) {
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void line(const QString &text) {
    // Lines can quote what came from outside, a service's message or an argument: a control
    // character in them must not move the cursor or rewrite the terminal's title. Surrogates are
    // halves of printable characters beyond the first plane, such as rarer CJK ones.
    QString shown = text;
    for (QChar &c : shown) {
        if (!c.isPrint() && !c.isSurrogate() && c != u'\n')
            c = QChar::ReplacementCharacter;
    }
    write((shown + u'\n').toUtf8());
}

void error(const QString &text) {
    line(ApplicationIdentity::Name.toString() + u": "_s + text);
}

} // namespace Console
