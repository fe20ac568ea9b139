// A heading click on a table of a million addresses: sorting by a street column (text), by a
// latitude column of numbers and markers, and by the record numbers, which are already in order,
// each ascending and descending, with the progress window shown. Beside each sort: a plain
// std::sort of the same column's keys with the same comparison, as the yardstick.
#include "QtBenchmarkMain.h"
#include "table/AddressTableModel.h"
#include "table/ColumnSorter.h"
#include "table/SortableListbox.h"

#include <QApplication>
#include <QProgressBar>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Column indices into AddressRecord; makeRows puts r + 1 in Number, so a fresh table is already in
// order by that column.
constexpr int Rows = 1000000;
constexpr int Number = AddressRecord::Number;
constexpr int Street = AddressRecord::Street;
constexpr int Latitude = AddressRecord::Latitude;

std::vector<AddressRecord> makeRows() {
    // Fixed seed, so every run sorts the same million rows.
    QRandomGenerator random(2024);
    const QStringList syllables = {u"berg"_s,   u"haupt"_s, u"linden"_s,  u"bahn"_s,  u"hof"_s,
                                   u"wald"_s,   u"kirch"_s, u"rosen"_s,   u"mühl"_s,  u"schul"_s,
                                   u"garten"_s, u"feld"_s,  u"brunnen"_s, u"eichen"_s};
    const QStringList kinds = {u"straße"_s, u"weg"_s, u"gasse"_s, u"allee"_s, u"platz"_s};
    const QStringList markers = {u"error"_s, u"data"_s, u"-"_s, QString()};
    const QStringList cities = {u"Berlin"_s, u"Köln"_s, u"Aachen"_s, u"Zürich"_s, u"Wien"_s};
    std::vector<AddressRecord> rows;
    rows.reserve(Rows);
    for (int r = 0; r < Rows; ++r) {
        QString street = syllables[random.bounded(int(syllables.size()))];
        street += syllables[random.bounded(int(syllables.size()))];
        street += kinds[random.bounded(int(kinds.size()))];
        // A street joins two syllables and a kind, then gets a capital first letter and a house
        // number from 1 to 199, e.g. "Bergwaldgasse 17".
        street[0] = street[0].toUpper();
        street += u' ';
        street += QString::number(random.bounded(1, 200));
        // About 15 in 100 latitudes are one of the four markers, the empty string among them; the
        // rest are numbers from -90 to 90 with seven decimals, so the numeric sort meets both
        // kinds.
        const QString latitude = random.bounded(100) < 15
                                     ? markers[random.bounded(int(markers.size()))]
                                     : QString::number(random.bounded(180.0) - 90.0, 'f', 7);
        const QString longitude = QString::number(random.bounded(360.0) - 180.0, 'f', 7);
        const QString number = QString::number(r + 1);
        // Draws 1000 to 99998, padded to five digits: 1000 becomes "01000".
        const QString zip = QString::number(random.bounded(1000, 99999)).rightJustified(5, u'0');
        const QString &city = cities[random.bounded(int(cities.size()))];
        rows.push_back(AddressRecord{number, u"Name "_s + number, QString(), street, zip, city,
                                     u"Germany"_s, latitude, longitude});
    }
    return rows;
}

// Built once; main calls it in setUp, so generating the rows is not timed.
const std::vector<AddressRecord> &importedRows() {
    static const std::vector<AddressRecord> rows = makeRows();
    return rows;
}

// Installed on the application, it sees every event; it counts paint events of progress bars and
// returns false, so each event is still delivered.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        paints += event->type() == QEvent::Paint && qobject_cast<QProgressBar *>(object) ? 1 : 0;
        return false;
    }
};

// The keys arrive by value, so only std::sort on this copy is timed, not the extraction of the
// keys.
template <typename Key, typename Less> double plainSortSeconds(std::vector<Key> keys, Less less) {
    const auto start = std::chrono::steady_clock::now();
    std::sort(keys.begin(), keys.end(), less);
    benchmark::DoNotOptimize(keys.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The yardstick's keys go through the same conversion as the column: ColumnSorter::numberFromText
// for numeric columns, and otherwise the cell text compared case-insensitively.
double plainSortSeconds(const std::vector<AddressRecord> &rows, int column, bool numeric,
                        bool descending) {
    if (numeric) {
        std::vector<double> keys;
        keys.reserve(rows.size());
        for (const AddressRecord &row : rows)
            keys.push_back(ColumnSorter::numberFromText(row.cell(column)));
        return descending ? plainSortSeconds(std::move(keys), std::greater<double>())
                          : plainSortSeconds(std::move(keys), std::less<double>());
    }
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const AddressRecord &row : rows)
        keys.push_back(row.cellText(column));
    const int sign = descending ? -1 : 1;
    // Multiplying by -1 reverses the order for descending: "apfel" against "Birne" compares
    // negative, so ascending puts apfel first and descending puts it after.
    return plainSortSeconds(std::move(keys), [sign](const QString &a, const QString &b) {
        return sign * a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

void sortByHeading(benchmark::State &state, int column, bool descending) {
    SortableListbox list;
    list.ColumnCount_SetValue(AddressRecord::ColumnCount);
    list.ColumnSortTypes[Number] = SortableListbox::NumericSort;
    list.ColumnSortTypes[Latitude] = SortableListbox::NumericSort;
    // Only Number and Latitude are set numeric here, so numeric is false for the street case.
    const bool numeric = list.ColumnSortTypes[column] == SortableListbox::NumericSort;
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    double sortSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        // Each iteration reloads the unsorted rows, so every sort starts from the same order.
        list.table()->replaceRows(importedRows());
        list.setSortedColumn(-1); // no heading pressed: the click keeps the direction
        list.Descending = descending;
        // Only SortIt is timed; under UseManualTime this becomes the reported time, leaving out
        // the reload and the yardstick.
        const auto start = std::chrono::steady_clock::now();
        list.SortIt(column);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        sortSeconds += seconds;
        // No event loop runs between iterations, so objects queued with deleteLater during the
        // sort are deleted here instead of piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        plainSeconds += plainSortSeconds(importedRows(), column, numeric, descending);
    }
    qApp->removeEventFilter(&counter);
    const double iterations = double(state.iterations());
    // Per-iteration means and a ratio: a 1.2 s sort beside a 0.4 s std::sort reports x_std_sort 3.
    state.counters["std_sort_ms"] = plainSeconds / iterations * 1000;
    state.counters["x_std_sort"] = sortSeconds / plainSeconds;
    state.counters["repaints"] = double(counter.paints) / iterations;
}

} // namespace

int main(int argc, char **argv) {
    // The rows are made before any benchmark runs; each case is registered at run time as
    // SortByHeading/ plus its name, with three iterations apiece.
    return runQtBenchmarks(argc, argv, [] {
        importedRows();
        const struct {
            const char *name;
            int column;
            bool descending;
        } cases[] = {{"text/ascending", Street, false},      {"text/descending", Street, true},
                     {"numeric/ascending", Latitude, false}, {"numeric/descending", Latitude, true},
                     {"sorted/ascending", Number, false},    {"sorted/descending", Number, true}};
        for (const auto &c : cases)
            benchmark::RegisterBenchmark(
                (std::string("SortByHeading/") + c.name).c_str(),
                [c](benchmark::State &state) { sortByHeading(state, c.column, c.descending); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        return true;
    });
}
