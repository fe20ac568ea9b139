// The child process of the test of a killed run: runs the geocoding engine over numbered rows
// ("Street 0" ...) against a service, keeping the answers in a store, until the run ends or the
// test kills it, and writes the run's notice to standard error. Arguments: the service's base, the
// store file, the number of rows, optionally the limit of requests a day (empty: none) and the
// number of the first row (0 by default). Exits 0 when the run finished, 1 when it did not.
#include "core/geo/GeocodingEngine.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4 || arguments.size() > 6)
        return 2;
    const qint32 first = arguments.value(5).toInt();
    GeocodingSettings settings = GeocodingSettings::fromValues(arguments[1], {}, {}, {});
    settings.answerStore = AnswerStoreSettings::fromValues(arguments[2], {});
    settings.limits = RequestLimits::fromValues({}, arguments.value(4));
    QList<GeocodingRow> rows;
    for (qint32 row = first; row < first + arguments[3].toInt(); ++row)
        rows.append({row, u"Street "_s + QString::number(row), u"1000"_s, u"Town"_s, u"Land"_s});
    GeocodingEngine engine;
    QObject::connect(
        &engine, &GeocodingEngine::finished, &app, [](const GeocodingSummary &summary) {
            fprintf(stderr, "%s\n", qPrintable(summary.notice));
            QCoreApplication::exit(summary.end == GeocodingSummary::End::Finished ? 0 : 1);
        });
    engine.start(rows, settings);
    return QCoreApplication::exec();
}
