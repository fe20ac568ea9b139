// A heading click on a table of a million addresses: sorting by a street column (text), by a
// latitude column of numbers and markers, and by the record numbers, which are already in order,
// each ascending and descending, with the progress window shown, on rows as a load leaves them;
// the text and numeric sorts also
// on ten million rows, for the growth. SecondClick sorts rows that another column's sort has
// put out of memory order, beside the first click on the same column. Beside each sort, the
// yardstick: std::sort of the same row indices by the same keys with the same comparison, its key
// extraction and the reordering of the table timed as well. Both results are checked to be in
// order. The progress window is drawn on the platform QT_QPA_PLATFORM names (offscreen unless set;
// `xcb` under Xvfb for a display).
#include "core/files/AddressListReader.h"
#include "core/files/PlacemarkTableWriter.h"
#include "core/table/AddressTableModel.h"
#include "core/table/SortKeys.h"
#include "gui/table/SortableListbox.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Rows = 1'000'000;
constexpr int LargeRows = 10'000'000;
constexpr int Number = AddressRecord::Number;
constexpr int Street = AddressRecord::Street;
constexpr int Latitude = AddressRecord::Latitude;

std::vector<AddressRecord> makeRows(int count) {
    QRandomGenerator random(2024);
    const QStringList syllables = {u"berg"_s,   u"haupt"_s, u"linden"_s,  u"bahn"_s,  u"hof"_s,
                                   u"wald"_s,   u"kirch"_s, u"rosen"_s,   u"mühl"_s,  u"schul"_s,
                                   u"garten"_s, u"feld"_s,  u"brunnen"_s, u"eichen"_s};
    const QStringList kinds = {u"straße"_s, u"weg"_s, u"gasse"_s, u"allee"_s, u"platz"_s};
    const QStringList markers = {u"error"_s, u"data"_s, u"-"_s, QString()};
    const QStringList cities = {u"Berlin"_s, u"Köln"_s, u"Aachen"_s, u"Zürich"_s, u"Wien"_s};
    std::vector<AddressRecord> rows;
    rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        QString street = syllables[random.bounded(int(syllables.size()))];
        street += syllables[random.bounded(int(syllables.size()))];
        street += kinds[random.bounded(int(kinds.size()))];
        street[0] = street[0].toUpper();
        street += u' ';
        street += QString::number(random.bounded(1, 200));
        const QString latitude = random.bounded(100) < 15
                                     ? markers[random.bounded(int(markers.size()))]
                                     : QString::number(random.bounded(180.0) - 90.0, 'f', 7);
        const QString longitude = QString::number(random.bounded(360.0) - 180.0, 'f', 7);
        const QString number = QString::number(r + 1);
        const QString zip = QString::number(random.bounded(1000, 99999)).rightJustified(5, u'0');
        const QString &city = cities[random.bounded(int(cities.size()))];
        rows.push_back(AddressRecord{number, u"Name "_s + number, QString(), street, zip, city,
                                     u"Germany"_s, latitude, longitude});
    }
    return rows;
}

// The list as a file holds it, written once for each size.
const QByteArray &listText(int count) {
    static std::map<int, QByteArray> texts;
    QByteArray &text = texts[count];
    if (text.isEmpty())
        text = PlacemarkTableWriter::text(makeRows(count));
    return text;
}

// The rows as "Choose File..." loads them.
std::vector<AddressRecord> loadedRows(int count) {
    return AddressListReader::read(listText(count), TextEncoding::Utf8);
}

class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        paints += event->type() == QEvent::Paint && qobject_cast<QProgressBar *>(object) ? 1 : 0;
        return false;
    }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds of the process so far: on a shared machine the figure to compare.
double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The yardstick: the sorter's own keys, sorted by std::sort with the sorter's comparison, and the
// table put in that order.
template <typename Item, typename Less>
void sortLikeTheSorter(AddressTableModel &table, std::vector<Item> items, const Less &less,
                       bool descending) {
    if (descending)
        std::sort(items.begin(), items.end(),
                  [&less](const Item &a, const Item &b) { return less(b, a); });
    else
        std::sort(items.begin(), items.end(), less);
    std::vector<int> order(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        order[k] = items[k].row;
    table.permuteRows(order);
}

double yardstickSeconds(AddressTableModel &table, int column, bool numeric, bool descending) {
    const auto start = std::chrono::steady_clock::now();
    const qint32 last = table.rowCountAll() - 1;
    if (numeric) {
        sortLikeTheSorter(table, SortKeys::numberItems(table.records(), 0, last, column),
                          SortKeys::NumberLess{}, descending);
    } else {
        SortKeys::TextKeys keys(table.records(), 0, last, column);
        sortLikeTheSorter(table, std::move(keys.items), keys.less(), descending);
    }
    return secondsSince(start);
}

// Whether the table is in order by its keys, read again from the sorted table.
bool inOrder(const AddressTableModel &table, int column, bool numeric, bool descending) {
    const qint32 last = table.rowCountAll() - 1;
    const auto ordered = [&](const auto &items, const auto &less) {
        for (size_t k = 1; k < items.size(); ++k) {
            if (descending ? less(items[k - 1], items[k]) : less(items[k], items[k - 1]))
                return false;
        }
        return true;
    };
    if (numeric)
        return ordered(SortKeys::numberItems(table.records(), 0, last, column),
                       SortKeys::NumberLess{});
    const SortKeys::TextKeys keys(table.records(), 0, last, column);
    return ordered(keys.items, keys.less());
}

void sortByHeading(benchmark::State &state, int rows, int column, bool descending) {
    SortableListbox list;
    list.ColumnCount_SetValue(AddressRecord::ColumnCount);
    list.ColumnSortTypes[Number] = SortableListbox::NumericSort;
    list.ColumnSortTypes[Latitude] = SortableListbox::NumericSort;
    const bool numeric = list.ColumnSortTypes[column] == SortableListbox::NumericSort;
    AddressTableModel yardstickTable;
    PaintCounter counter;
    double sortSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        list.table()->replaceRows(loadedRows(rows));
        list.setSortedColumn(-1); // no heading pressed: the click keeps the direction
        list.Descending = descending;
        qApp->installEventFilter(&counter);
        const auto start = std::chrono::steady_clock::now();
        list.SortIt(column);
        const double seconds = secondsSince(start);
        qApp->removeEventFilter(&counter);
        state.SetIterationTime(seconds);
        sortSeconds += seconds;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        yardstickTable.replaceRows(loadedRows(rows));
        plainSeconds += yardstickSeconds(yardstickTable, column, numeric, descending);
        if (!inOrder(*list.table(), column, numeric, descending) ||
            !inOrder(yardstickTable, column, numeric, descending))
            state.SkipWithError("a sort left its rows out of order");
    }
    const double iterations = double(state.iterations());
    state.counters["std_sort_ms"] = plainSeconds / iterations * 1000;
    state.counters["x_std_sort"] = sortSeconds / plainSeconds;
    state.counters["repaints"] = double(counter.paints) / iterations;
    state.SetLabel(QGuiApplication::platformName().toStdString());
}

// The second click: a sort by `column` of rows that another column's sort has left out of memory
// order, beside the same sort of the rows as loaded (the first click), in turns.
void secondClick(benchmark::State &state, int rows, int firstColumn, int column) {
    SortableListbox list;
    list.ColumnCount_SetValue(AddressRecord::ColumnCount);
    list.ColumnSortTypes[Latitude] = SortableListbox::NumericSort;
    double firstSeconds = 0;
    double secondSeconds = 0;
    double firstCpu = 0;
    double secondCpu = 0;
    double cpu = 0; // of the last click
    const auto click = [&list, &cpu](int sorted) {
        list.setSortedColumn(-1);
        list.Descending = false;
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        list.SortIt(sorted);
        const double seconds = secondsSince(start);
        cpu = cpuSeconds() - cpuStart;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seconds;
    };
    for (auto _ : state) {
        list.table()->replaceRows(loadedRows(rows));
        firstSeconds += click(column);
        firstCpu += cpu;
        list.table()->replaceRows(loadedRows(rows));
        click(firstColumn);
        const double seconds = click(column);
        secondSeconds += seconds;
        secondCpu += cpu;
        state.SetIterationTime(seconds);
    }
    const double iterations = double(state.iterations());
    state.counters["first_click_ms"] = firstSeconds / iterations * 1000;
    state.counters["x_first_click"] = secondSeconds / firstSeconds;
    state.counters["cpu_ms"] = secondCpu / iterations * 1000;
    state.counters["first_click_cpu_ms"] = firstCpu / iterations * 1000;
    state.counters["x_first_click_cpu"] = secondCpu / firstCpu;
}

} // namespace

int main(int argc, char **argv) {
    return runQtBenchmarks(argc, argv, [] {
        listText(Rows);
        const struct {
            const char *name;
            int rows;
            int column;
            bool descending;
        } cases[] = {{"text/ascending", Rows, Street, false},
                     {"text/descending", Rows, Street, true},
                     {"numeric/ascending", Rows, Latitude, false},
                     {"numeric/descending", Rows, Latitude, true},
                     {"sorted/ascending", Rows, Number, false},
                     {"sorted/descending", Rows, Number, true},
                     {"text/ascending/10M", LargeRows, Street, false},
                     {"numeric/ascending/10M", LargeRows, Latitude, false}};
        const struct {
            const char *name;
            int rows;
            int firstColumn;
            int column;
        } secondClicks[] = {{"numeric_after_text", Rows, Street, Latitude},
                            {"text_after_numeric", Rows, Latitude, Street},
                            {"numeric_after_text/10M", LargeRows, Street, Latitude},
                            {"text_after_numeric/10M", LargeRows, Latitude, Street}};
        for (const auto &c : secondClicks)
            benchmark::RegisterBenchmark((std::string("SecondClick/") + c.name).c_str(),
                                         [c](benchmark::State &state) {
                                             secondClick(state, c.rows, c.firstColumn, c.column);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(c.rows == Rows ? 3 : 1);
        for (const auto &c : cases)
            benchmark::RegisterBenchmark((std::string("SortByHeading/") + c.name).c_str(),
                                         [c](benchmark::State &state) {
                                             sortByHeading(state, c.rows, c.column, c.descending);
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        return true;
    });
}
