#include "cli/GeocodeCommand.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/InterruptNotifier.h"
#include "cli/Progress.h"
#include "cli/TableFiles.h"
#include "core/geo/AddressAnswers.h"
#include "core/geo/GeocodingEngine.h"
#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingRows.h"
#include "core/geo/GeocodingRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// `signal`: the one that cancelled the run, if any.
int exitStatus(GeocodingSummary::End end, int signal) {
    switch (end) {
    case GeocodingSummary::End::Finished:
        break;
    case GeocodingSummary::End::Cancelled:
        return signal != 0 ? CommandLine::SignalBase + signal : CommandLine::Cancelled;
    case GeocodingSummary::End::Failed:
        return CommandLine::WorkFailed;
    }
    return CommandLine::Success;
}

// What the run would cost, and its first request with the key blanked; nothing is sent.
int dryRun(const QList<GeocodingRow> &rows, const GeocodingSettings &settings,
           GeocodingEngine::StoredAnswers storedAnswers) {
    const std::optional<GeocodingCost> cost = GeocodingEngine::cost(rows, settings, storedAnswers);
    if (!cost) {
        Console::error(GeocodingRun::settingsNotice(settings));
        return CommandLine::WorkFailed;
    }
    Console::print(cost->line());
    if (!cost->firstQuery.isEmpty())
        Console::print(QCoreApplication::translate("GeocodeCommand", "First request: %1")
                           .arg(GeocodingRequest::shownUrl(settings, cost->firstQuery)));
    return CommandLine::Success;
}

} // namespace

int GeocodeCommand::run() {
    TableFiles files(m_job);
    if (!files.read())
        return CommandLine::WorkFailed;
    std::vector<AddressRecord> &records = files.rows();
    const qint32 rowCount = qint32(records.size());
    if (m_job.rows && m_job.rows->last() > rowCount)
        return CommandLine::usageError(
            u"geocode"_s, QCoreApplication::translate("GeocodeCommand",
                                                      "--rows names row %1, but %2 has %3 rows.")
                              .arg(m_job.rows->last())
                              .arg(m_job.input)
                              .arg(rowCount));
    QList<qint32> positions;
    if (m_job.rows) {
        positions = m_job.rows->positions(rowCount);
    } else {
        positions.reserve(rowCount);
        for (qint32 position = 0; position < rowCount; ++position)
            positions.append(position);
    }
    const PrefsFile::Entries &preferences = files.preferences();
    const GeocodingSettings settings = GeocodingSettings::fromPreferences(
        [&preferences](const QString &key) { return preferences.value(key); });
    if (m_job.onlyMissing) {
        // Besides the rows without coordinates, those whose address was edited since their
        // coordinates were fetched, as the window marks them after loading the list. Coordinates
        // the service never gave are the user's own and stay.
        AddressAnswers answers(settings, true);
        positions.removeIf([&records, &answers](qint32 position) {
            const AddressRecord &record = records[size_t(position)];
            if (GeocodingRows::lacksCoordinates(record))
                return false;
            const std::optional<GeocodingOutcome> outcome = answers.loadedOutcome(record);
            return !outcome || !outcome->changed;
        });
    }
    // Rows named by --rows are worth another try where the store says "not found".
    using StoredAnswers = GeocodingEngine::StoredAnswers;
    const StoredAnswers storedAnswers = m_job.askAgain ? StoredAnswers::AskAgain
                                        : m_job.rows   ? StoredAnswers::AskNotFoundAgain
                                                       : StoredAnswers::Take;
    if (m_job.dryRun)
        return dryRun(GeocodingRows::of(records, positions), settings, storedAnswers);

    // From the moment the outputs are open, Ctrl+C, SIGTERM and SIGHUP end the run as Escape does
    // in the window (the request under way is aborted) and the outputs are still saved: no
    // temporary file is left.
    InterruptNotifier interrupt;
    if (!files.open())
        return CommandLine::WorkFailed;

    GeocodingEngine engine;
    QElapsedTimer clock;
    clock.start();
    std::optional<Progress> progress;
    if (!m_job.quiet)
        progress.emplace(qint32(positions.size()), Console::isTerminal(), &Console::write,
                         [&clock] { return clock.elapsed(); });
    // What became of each answered row, for the outputs that carry it.
    QHash<qint32, GeocodingOutcome> outcomes;
    QObject::connect(&engine, &GeocodingEngine::rowAnswered, &engine,
                     [&records, &progress, &outcomes](const GeocodingRowResult &result) {
                         AddressRecord &record = records[size_t(result.rowId)];
                         if (result.writeCells) {
                             record.setCell(AddressRecord::Latitude, result.latitude);
                             record.setCell(AddressRecord::Longitude, result.longitude);
                         }
                         if (result.rowDone)
                             outcomes.insert(result.rowId, result.outcome);
                         if (result.rowDone && progress)
                             progress->rowDone();
                     });
    QEventLoop loop;
    GeocodingSummary summary;
    QObject::connect(&engine, &GeocodingEngine::finished, &loop,
                     [&summary, &loop](const GeocodingSummary &ended) {
                         summary = ended;
                         loop.quit();
                     });
    QObject::connect(&interrupt, &InterruptNotifier::interrupted, &engine,
                     &GeocodingEngine::cancel);
    engine.start(GeocodingRows::of(records, positions), settings, {}, storedAnswers);
    loop.exec();

    // The summary first: on a terminal it takes the place of the progress line.
    if (progress)
        progress->finish(summary.counts);
    // Coordinates from OpenStreetMap come with their credit, --quiet or not.
    if (!summary.credit.isEmpty())
        Console::line(summary.credit);
    if (summary.end == GeocodingSummary::End::Failed ||
        (summary.end == GeocodingSummary::End::Cancelled && !m_job.quiet))
        Console::error(summary.ending);
    if (!summary.storeTrouble.isEmpty())
        Console::error(summary.storeTrouble);
    if (!files.save([&outcomes](std::size_t row) -> const GeocodingOutcome * {
            const auto found = outcomes.constFind(qint32(row));
            return found == outcomes.cend() ? nullptr : &*found;
        }))
        return CommandLine::WorkFailed;
    return exitStatus(summary.end, interrupt.signalNumber());
}
