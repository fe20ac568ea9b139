// The outcomes of a loaded list of 100,000 rows, looked up in an answer store that keeps the
// service's answers for their 100,000 addresses, beside the bare store lookups of the same keys:
// rows as they were fetched (one lookup a row), rows whose coordinates the user typed (a lookup,
// and the service's positions read once for the list), and rows whose address was edited since
// (a lookup that finds nothing, and the positions read once).

#include "core/geo/AddressAnswers.h"
#include "core/geo/GeocodingEngine.h"
#include "core/geo/GeocodingRequest.h"
#include "core/store/AnswerStore.h"
#include "core/table/AddressRecord.h"
#include "QtBenchmarkMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int RowCount = 100'000;

enum Rows { Fetched, Typed, Edited };

QString latitudeOf(int row) {
    return QString::number(47.3 + (row % 77'000) / 10'000.0, 'f', 7);
}
QString longitudeOf(int row) {
    return QString::number(5.9 + (row / 77'000 + row % 91'000) / 10'000.0, 'f', 7);
}
QString streetOf(int row) {
    return u"Hauptstraße "_s + QString::number(row);
}

struct Store {
    QTemporaryDir dir;
    GeocodingSettings settings = GeocodingSettings::fromValues(u"http://127.0.0.1:9"_s, {}, {}, {});
    std::vector<AnswerKey> keys;

    Store() {
        settings.answerStore =
            AnswerStoreSettings::fromValues(dir.filePath(u"answers.sqlite"_s), {});
        AnswerStore store(settings.answerStore);
        keys.reserve(RowCount);
        for (int row = 0; row < RowCount; ++row) {
            keys.push_back(GeocodingEngine::answerKey(
                settings, GeocodingRequest::addressQuery(settings, streetOf(row), u"80331",
                                                         u"München", u"Deutschland")));
            StoredAnswer answer;
            answer.status = u"OK"_s;
            answer.latitude = latitudeOf(row);
            answer.longitude = longitudeOf(row);
            answer.storedAt = QDateTime::currentDateTimeUtc();
            store.keep(keys.back(), answer);
        }
    }
};

Store &store() {
    static Store kept;
    return kept;
}

std::vector<AddressRecord> rows(Rows kind) {
    std::vector<AddressRecord> table;
    table.reserve(RowCount);
    for (int row = 0; row < RowCount; ++row) {
        const QString street = kind == Edited ? streetOf(row) + u" a"_s : streetOf(row);
        const QString latitude = kind == Typed ? u"48.1372"_s : latitudeOf(row);
        table.push_back(AddressRecord{QString::number(row + 1), u"Name"_s, QString(), street,
                                      u"80331"_s, u"München"_s, u"Deutschland"_s, latitude,
                                      longitudeOf(row)});
    }
    return table;
}

void lookUpKeys(benchmark::State &state) {
    AnswerStore answers(store().settings.answerStore);
    qint64 found = 0;
    for (auto _ : state)
        for (const AnswerKey &key : store().keys)
            found += answers.lookup(key).has_value();
    benchmark::DoNotOptimize(found);
    state.counters["rows_per_s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void loadedOutcomes(benchmark::State &state) {
    const std::vector<AddressRecord> table = rows(Rows(state.range(0)));
    qint64 outcomes = 0;
    for (auto _ : state) {
        AddressAnswers answers(store().settings, true);
        for (const AddressRecord &record : table)
            outcomes += answers.loadedOutcome(record).has_value();
    }
    benchmark::DoNotOptimize(outcomes);
    state.counters["rows_per_s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(lookUpKeys)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(loadedOutcomes)
    ->ArgName("rows")
    ->DenseRange(Fetched, Edited)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The store is filled before any time is taken.
int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv, [] {
        store();
        return true;
    });
}
