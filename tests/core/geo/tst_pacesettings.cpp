/*
 * Checks that PaceSettings, built from two raw preference strings, gives each service base the
 * request rate and the number of parallel requests it should keep to. fromValues_data lists a
 * service address, the two strings as typed, and the expected rate and parallel count. fromValues
 * parses the address with ServiceBase::parse, builds the settings with PaceSettings::fromValues,
 * and compares requestsPerSecondFor and parallelRequestsFor against those columns. The rows cover
 * unset, padded, comma-decimal, out-of-range and unusable input, and the cap that holds for the
 * public service.
 */
#include "core/geo/GeocodingSettings.h"
#include "core/geo/PaceSettings.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestPaceSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromValues_data();
    void fromValues();
};

void TestPaceSettings::fromValues_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("requestsPerSecond");
    QTest::addColumn<QString>("parallelRequests");
    QTest::addColumn<double>("rate");  // kept to, for that service
    QTest::addColumn<int>("parallel"); // outstanding at most, for that service

    const QString own = u"http://geo.internal:8080"_s;
    const QString publicService = u"https://nominatim.openstreetmap.org"_s;
    const double unlimited = PaceSettings::Unlimited;
    // Two null strings give an Unlimited rate and one parallel request for a service other than
    // the public one.
    QTest::newRow("unset: as before") << own << QString() << QString() << unlimited << 1;
    QTest::newRow("decimals, padded") << own << u" 2.5 "_s << u" 8 "_s << 2.5 << 8;
    // A comma is taken as the decimal separator, so "0,5" reads as 0.5.
    QTest::newRow("decimal comma") << own << u"0,5"_s << u"4"_s << 0.5 << 4;
    // Values outside the range are clamped rather than rejected: 1e-9 rises to
    // SlowestRequestsPerSecond and 100 falls to MaximumParallelRequests.
    QTest::newRow("beyond the bounds")
        << own << u"1e-9"_s << u"100"_s << PaceSettings::SlowestRequestsPerSecond
        << PaceSettings::MaximumParallelRequests;
    // "2.5" is not accepted as a parallel count, so it falls back to 1 just as "fast" falls back
    // to Unlimited.
    QTest::newRow("no usable numbers") << own << u"fast"_s << u"2.5"_s << unlimited << 1;
    QTest::newRow("zero, negative") << own << u"0"_s << u"-4"_s << unlimited << 1;
    // "inf" falls back to Unlimited, and a parallel count of "0" falls back to 1, the same as a
    // negative one.
    QTest::newRow("not finite") << own << u"inf"_s << u"0"_s << unlimited << 1;
    QTest::newRow("public service, unset") << publicService << QString() << QString() << 1.0 << 1;
    // Written without a scheme and with port 443, the host still counts as the public service, so
    // 5 per second and 16 parallel are held down to 1.0 and 1.
    QTest::newRow("public service, faster asked")
        << u"nominatim.openstreetmap.org:443"_s << u"5"_s << u"16"_s << 1.0 << 1;
    // A rate slower than the cap is kept as asked, while the null parallel count still gives 1.
    QTest::newRow("public service, slower asked")
        << publicService << u"0.25"_s << QString() << 0.25 << 1;
}

// What a run keeps to from the two preference values, and the public service never faster nor
// wider than its usage policy allows.
void TestPaceSettings::fromValues() {
    QFETCH(QString, service);
    QFETCH(QString, requestsPerSecond);
    QFETCH(QString, parallelRequests);
    // Every row must parse, or the two checks below would test an invalid base.
    const ServiceBase base = ServiceBase::parse(service);
    QVERIFY(base.valid);

    const PaceSettings pace = PaceSettings::fromValues(requestsPerSecond, parallelRequests);

    QTEST(pace.requestsPerSecondFor(base), "rate");
    QTEST(pace.parallelRequestsFor(base), "parallel");
}

QTEST_APPLESS_MAIN(TestPaceSettings)
#include "tst_pacesettings.moc"
