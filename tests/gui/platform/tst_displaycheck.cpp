/*
 * Checks DisplayCheck::missing, which takes an argc/argv pair, across combinations of platform
 * variables, display variables and command-line options. Each row sets or clears three environment
 * variables, builds a C-style argv behind a program name, and compares the true or false verdict.
 */
#include "gui/platform/DisplayCheck.h"

#include <QByteArrayList>
#include <QTest>

#include <vector>

using namespace Qt::Literals::StringLiterals;

// Which starts find no display: those the toolkit's X11 or default platform would end with an
// abort. The executable's own message and status are tested as a child process in
// tst_commandline.
class TestDisplayCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missing_data() {
        QTest::addColumn<QByteArray>("platform"); // QT_QPA_PLATFORM; empty: unset
        QTest::addColumn<QByteArray>("display");  // DISPLAY
        QTest::addColumn<QByteArray>("wayland");  // WAYLAND_DISPLAY
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<bool>("missing");
        const QByteArray none;
        QTest::newRow("nothing set") << none << none << none << QByteArrayList{} << true;
        QTest::newRow("DISPLAY") << none << ":0"_ba << none << QByteArrayList{} << false;
        QTest::newRow("WAYLAND_DISPLAY")
            << none << none << "wayland-0"_ba << QByteArrayList{} << false;
        QTest::newRow("offscreen") << "offscreen"_ba << none << none << QByteArrayList{} << false;
        // Asking for xcb outright needs DISPLAY, so options after the colon change nothing.
        QTest::newRow("xcb, no DISPLAY") << "xcb"_ba << none << none << QByteArrayList{} << true;
        QTest::newRow("xcb with options, no DISPLAY")
            << "xcb:nograb"_ba << none << none << QByteArrayList{} << true;
        QTest::newRow("-platform offscreen")
            << none << none << none << QByteArrayList{"-platform", "offscreen"} << false;
        QTest::newRow("--platform offscreen")
            << none << none << none << QByteArrayList{"--platform", "offscreen"} << false;
        // The option on the command line outweighs the offscreen set in the environment.
        QTest::newRow("-platform xcb over offscreen")
            << "offscreen"_ba << none << none << QByteArrayList{"-platform", "xcb"} << true;
        QTest::newRow("-display") << none << none << none << QByteArrayList{"-display", ":1"}
                                  << false;
        // An argument that is no option leaves the verdict as with nothing set.
        QTest::newRow("a list to load, nothing set")
            << none << none << none << QByteArrayList{"list.tab"} << true;
    }
    void missing() {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArrayList, arguments);
        QFETCH(bool, missing);
        // An empty value unsets the variable, so each row sees exactly the three values it names,
        // whatever the previous row set.
        const auto set = [](const char *name, const QByteArray &value) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("QT_QPA_PLATFORM", platform);
        set("DISPLAY", display);
        set("WAYLAND_DISPLAY", wayland);
        // A program name goes first so the given arguments follow it, as they do in main's argv.
        arguments.prepend("plotfinch");
        std::vector<char *> argv;
        // argv points into the byte arrays held by arguments, which live until the check returns.
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());

        QCOMPARE(DisplayCheck::missing(int(argv.size()), argv.data()), missing);
    }
};

QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
