#include "core/geo/KeyMask.h"

#include <QTest>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Key = u"AIzaSyEXAMPLE-key_0123456789"_s;

// Every byte as a percent-escape, as a proxy may echo a URL.
QString fullyEncoded(const QString &text, bool lowerHex) {
    QString out;
    for (const char byte : text.toUtf8()) {
        const QString hex = u"%1"_s.arg(int(static_cast<unsigned char>(byte)), 2, 16, QChar(u'0'));
        out += u'%' + (lowerHex ? hex : hex.toUpper());
    }
    return out;
}

} // namespace

class TestKeyMask : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blanksEveryEcho_data();
    void blanksEveryEcho();
    void blanksUrlSecrets_data();
    void blanksUrlSecrets();
};

void TestKeyMask::blanksEveryEcho_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("exact") << Key << u"The key "_s + Key + u" is invalid."_s
                           << u"The key … is invalid."_s;
    QTest::newRow("twice, one blank each") << Key << Key + u", "_s + Key << u"…, …"_s;
    QTest::newRow("upper case") << Key << u"KEY="_s + Key.toUpper() + u"!"_s << u"KEY=…!"_s;
    QTest::newRow("lower case") << Key << u"("_s + Key.toLower() + u")"_s << u"(…)"_s;
    QTest::newRow("percent-encoded as in the request")
        << u"k3y/with+signs&more=="_s
        << u"GET /xml?key="_s +
               QString::fromLatin1(QUrl::toPercentEncoding(u"k3y/with+signs&more=="_s)) +
               u" denied"_s
        << u"GET /xml?key=… denied"_s;
    QTest::newRow("every character encoded, upper-case hex")
        << Key << u"url: "_s + fullyEncoded(Key, false) << u"url: …"_s;
    QTest::newRow("every character encoded, lower-case hex")
        << Key << fullyEncoded(Key, true) + u"&sensor"_s << u"…&sensor"_s;
    QTest::newRow("partly encoded, another case")
        << Key << u"aizasy%45%58AMPLE-KEY_0123456789"_s << u"…"_s;
    QTest::newRow("in a proxy's echo of the URL")
        << Key
        << u"https://geo.example/maps/api/geocode/xml?address=,+,&sensor=false&key="_s + Key +
               u" is blocked"_s
        << u"https://geo.example/maps/api/geocode/xml?address=,+,&sensor=false&key=… is blocked"_s;
    QTest::newRow("a run of eight characters") << Key << u"key AIzaSyEX..."_s << u"key …..."_s;
    QTest::newRow("a run of eight from the middle") << Key << u"...LE-key_01|x"_s << u"...…|x"_s;
    QTest::newRow("a run of seven stays") << Key << u"key AIzaSyE..."_s << u"key AIzaSyE..."_s;
    QTest::newRow("cut off, the rest encoded") << Key << u"key_0123%34%35%36 more"_s << u"… more"_s;
    QTest::newRow("short key: the whole key") << u"a1b2"_s << u"x A1B2 a1b y"_s << u"x … a1b y"_s;
    QTest::newRow("key holding a percent sign")
        << u"50%off-secret"_s << u"key 50%off-secret!"_s << u"key …!"_s;
    QTest::newRow("encoded key right after an escape-like text")
        << u"a%b"_s << u"%ba%25b"_s << u"%b…"_s;
    QTest::newRow("no key set") << QString() << u"Schlüssel ungültig"_s << u"Schlüssel ungültig"_s;
    QTest::newRow("no echo, other text unchanged")
        << Key << u"Schlüssel ungültig: 100% %zz"_s << u"Schlüssel ungültig: 100% %zz"_s;
}

void TestKeyMask::blanksEveryEcho() {
    QFETCH(QString, key);
    QFETCH(QString, message);
    QTEST(KeyMask::blank(message, key), "shown");
}

void TestKeyMask::blanksUrlSecrets_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");

    QTest::newRow("user and password")
        << u"http://user:pass@geo.example:8080/x"_s << u"http://…@geo.example:8080/x"_s;
    QTest::newRow("a key in the query")
        << u"https://geo.example/pelias?api_key=ge-0123"_s << u"https://geo.example/pelias?…"_s;
    QTest::newRow("both, and an @ in the password")
        << u"https://me:p@ss@geo.example?key=1#frag"_s << u"https://…@geo.example?…"_s;
    QTest::newRow("no scheme") << u"user:pw@geo.example:80"_s << u"…@geo.example:80"_s;
    QTest::newRow("a fragment") << u"geo.example/#key"_s << u"geo.example/#…"_s;
    QTest::newRow("nothing secret") << u"ftp://geo.local/a"_s << u"ftp://geo.local/a"_s;
}

void TestKeyMask::blanksUrlSecrets() {
    QFETCH(QString, url);
    QTEST(KeyMask::blankUrl(url), "shown");
}

QTEST_APPLESS_MAIN(TestKeyMask)
#include "tst_keymask.moc"
