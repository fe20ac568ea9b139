/*
 * Connects to an engine's rowAnswered and finished signals and appends each report to public lists
 * that a test inspects afterwards. waitForEnd spins the event loop until a summary is there, and
 * clear empties the lists between runs. The connections use the engine as their context, while the
 * lambdas capture this, so the recorder must outlive any signal the engine sends.
 */
#pragma once

#include "core/geo/GeocodingEngine.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTest>

// Everything one engine reports, in order; results as "row latitude longitude done|again".
struct EngineRecorder {
    // Generous: the sanitizer build is slow, and every wait ends as soon as its condition holds.
    static constexpr int WaitMs = 10000;

    explicit EngineRecorder(GeocodingEngine &engine) {
        QObject::connect(&engine, &GeocodingEngine::rowAnswered, &engine,
                         [this](const GeocodingRowResult &result) {
                             // Each report adds one entry to runs, results and outcomes alike, so
                             // the same index describes the same report in all three.
                             runs.append(result.runId);
                             // For example, row 10 at "48.1", "11.5" with rowDone set gives "10
                             // 48.1 11.5 done".
                             results.append(QStringLiteral("%1 %2 %3 %4")
                                                .arg(result.rowId)
                                                .arg(result.latitude, result.longitude,
                                                     result.rowDone ? QStringLiteral("done")
                                                                    : QStringLiteral("again")));
                             outcomes.append(result.outcome);
                         });
        QObject::connect(&engine, &GeocodingEngine::finished, &engine,
                         [this](const GeocodingSummary &summary) { summaries.append(summary); });
    }
    bool waitForEnd() {
        // Returns true once any summary is held, including one that arrived before the wait,
        // unless clear() was called in between.
        return QTest::qWaitFor([this] { return !summaries.isEmpty(); }, WaitMs);
    }
    void clear() {
        runs.clear();
        results.clear();
        outcomes.clear();
        summaries.clear();
    }

    QList<GeocodingEngine::RunId> runs;
    QStringList results;
    QList<GeocodingOutcome> outcomes;
    QList<GeocodingSummary> summaries;
};
