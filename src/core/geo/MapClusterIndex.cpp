#include "core/geo/MapClusterIndex.h"

#include "core/files/KmlWriter.h"
#include "core/geo/UsableCoordinates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Where Web Mercator ends; the poles lie at infinity.
constexpr double MercatorLatitude = 85.0511287798;

// Digits of the radix sort: six passes cover the 58 bits of a Z-order code.
constexpr int RadixBits = 11;
constexpr int RadixPasses = 6;

// Rows looked at between two reports of progress.
constexpr std::size_t ProgressRows = 1 << 16;

// Below this many clusters a level is always kept, so that small tables never fall back to
// the map's own search.
constexpr std::size_t FewClusters = 512;

quint32 position(double share) {
    constexpr double World = double(1u << MapClusterIndex::PositionBits);
    return quint32(std::clamp(share * World, 0.0, World - 1));
}

// The bits of `value` spread to the even bits of the result.
quint64 spread(quint64 value) {
    value = (value | value << 16) & 0x0000FFFF0000FFFFull;
    value = (value | value << 8) & 0x00FF00FF00FF00FFull;
    value = (value | value << 4) & 0x0F0F0F0F0F0F0F0Full;
    value = (value | value << 2) & 0x3333333333333333ull;
    return (value | value << 1) & 0x5555555555555555ull;
}

} // namespace

std::optional<std::pair<double, double>> MapClusterIndex::coordinates(const AddressRecord &row) {
    const std::optional<UsableCoordinates::Position> position = UsableCoordinates::of(row);
    if (!position || !KmlWriter::isPlaceable(row))
        return std::nullopt;
    return std::pair{position->latitude, position->longitude};
}

MapClusterIndex::MapClusterIndex(const std::vector<AddressRecord> &rows,
                                 const std::vector<bool> &needsLook,
                                 const std::function<void(double)> &progress) {
    // Reading the rows is most of the work; the sort and the levels take the rest.
    std::vector<quint64> codes;
    // Room for every row at once: grown step by step, ten million rows were copied again and
    // again, into fresh memory each time. Room a table without coordinates leaves unused is
    // never touched.
    for (auto *column : {&m_x, &m_y, &m_rows})
        column->reserve(rows.size());
    m_looks.reserve(rows.size());
    codes.reserve(rows.size());
    bool anyPlaced = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (progress && i % ProgressRows == 0)
            progress(0.7 * double(i) / double(rows.size()));
        const auto place = coordinates(rows[i]);
        if (!place) {
            m_unplaced.push_back(quint32(i));
            continue;
        }
        const auto [latitude, longitude] = *place;
        if (!anyPlaced)
            m_bounds = {latitude, longitude, latitude, longitude};
        anyPlaced = true;
        m_bounds = {std::min(m_bounds.south, latitude), std::min(m_bounds.west, longitude),
                    std::max(m_bounds.north, latitude), std::max(m_bounds.east, longitude)};
        const double sine = std::sin(std::clamp(latitude, -MercatorLatitude, MercatorLatitude) *
                                     std::numbers::pi / 180);
        const quint32 x = position((longitude + 180) / 360);
        const quint32 y =
            position(0.5 - std::log((1 + sine) / (1 - sine)) / (4 * std::numbers::pi));
        m_x.push_back(x);
        m_y.push_back(y);
        m_rows.push_back(quint32(i));
        m_looks.push_back(i < needsLook.size() && needsLook[i] ? 1 : 0);
        codes.push_back(spread(x) | spread(y) << 1);
    }
    sortPlaced(codes, progress);
    if (progress)
        progress(0.9);
    buildLevels();
}

// Brings the placed rows into Z order by their codes, with a radix sort; a pass whose digit is
// the same for all rows (the high bits of rows from one country) is left out.
void MapClusterIndex::sortPlaced(std::vector<quint64> &codes,
                                 const std::function<void(double)> &progress) {
    const std::size_t count = codes.size();
    std::vector<quint32> order(count), scratch(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = quint32(i);
    std::vector<quint64> sortedCodes(count);
    constexpr std::size_t Buckets = std::size_t(1) << RadixBits;
    for (int pass = 0; pass < RadixPasses; ++pass) {
        if (progress)
            progress(0.7 + 0.2 * pass / RadixPasses);
        const int shift = pass * RadixBits;
        std::vector<std::size_t> start(Buckets + 1);
        for (const quint64 code : codes)
            ++start[((code >> shift) & (Buckets - 1)) + 1];
        if (std::ranges::find(start, count) != start.end())
            continue;
        for (std::size_t b = 1; b <= Buckets; ++b)
            start[b] += start[b - 1];
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t to = start[(codes[i] >> shift) & (Buckets - 1)]++;
            sortedCodes[to] = codes[i];
            scratch[to] = order[i];
        }
        codes.swap(sortedCodes);
        order.swap(scratch);
    }
    const auto reorder = [&order](auto &values) {
        std::remove_reference_t<decltype(values)> sorted(values.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            sorted[i] = values[order[i]];
        values.swap(sorted);
    };
    reorder(m_x);
    reorder(m_y);
    reorder(m_rows);
    reorder(m_looks);
}

// The clusters of the deepest level from the rows, then each level from the one below it: in Z
// order the squares of a level are runs of the level below.
void MapClusterIndex::buildLevels() {
    struct Sums {
        std::vector<quint32> count, looks;
        std::vector<quint64> x, y;
        std::vector<quint32> cellX, cellY;

        // Room for at most `clusters`, so that a level of millions is never grown and copied.
        void reserve(std::size_t clusters) {
            for (auto *column : {&count, &looks, &cellX, &cellY})
                column->reserve(clusters);
            x.reserve(clusters);
            y.reserve(clusters);
        }
    };
    const auto add = [](Sums &level, quint32 cellX, quint32 cellY, quint32 count, quint32 looks,
                        quint64 x, quint64 y) {
        if (level.count.empty() || level.cellX.back() != cellX || level.cellY.back() != cellY) {
            for (auto *column : {&level.count, &level.looks, &level.cellX, &level.cellY})
                column->push_back(0);
            level.x.push_back(0);
            level.y.push_back(0);
            level.cellX.back() = cellX;
            level.cellY.back() = cellY;
        }
        level.count.back() += count;
        level.looks.back() += looks;
        level.x.back() += x;
        level.y.back() += y;
    };
    const std::size_t keep = std::max(m_x.size() / 4, FewClusters);
    std::vector<Level> levels; // deepest first
    Sums below;
    below.reserve(m_x.size());
    for (std::size_t i = 0; i < m_x.size(); ++i)
        add(below, cell(m_x[i], MaxZoom), cell(m_y[i], MaxZoom), 1, m_looks[i], m_x[i], m_y[i]);
    for (int zoom = MaxZoom;; --zoom) {
        if (below.count.size() <= keep) {
            Level level{below.count, below.looks, {}, {}};
            level.x.reserve(below.count.size());
            level.y.reserve(below.count.size());
            for (std::size_t c = 0; c < below.count.size(); ++c) {
                level.x.push_back(quint32(below.x[c] / below.count[c]));
                level.y.push_back(quint32(below.y[c] / below.count[c]));
            }
            levels.push_back(std::move(level));
        }
        if (zoom == 0)
            break;
        Sums above;
        above.reserve(below.count.size());
        for (std::size_t c = 0; c < below.count.size(); ++c)
            add(above, below.cellX[c] >> 1, below.cellY[c] >> 1, below.count[c], below.looks[c],
                below.x[c], below.y[c]);
        below = std::move(above);
    }
    // Kept levels are the shallow ones: the number of clusters only grows with the zoom.
    std::reverse(levels.begin(), levels.end());
    m_levels = std::move(levels);
}
