#pragma once

#include "core/table/AddressRecord.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Where the rows of a table lie on the map, arranged so that a map can show any number of them
// without looking at each: the rows with usable coordinates as positions on the Web Mercator
// square, sorted along a Z-order curve so that the rows of any square of the map lie next to each
// other, and for every zoom level whose squares hold several rows each, the clusters that level
// shows (the rows of one square of CellPixels screen pixels). Deeper levels, whose squares hold
// a row or two each, are left to the map, which finds the rows of the squares in view by binary
// search in the sorted positions.
//
// Built in time linear in the rows (a radix sort, then one pass per level over the level below),
// so that the map page and the map pane can be made from a table of ten million rows.
class MapClusterIndex {
public:
    static constexpr int MaxZoom = 19;
    // The side of a cluster's square on the screen. A power of two, so that the squares of a zoom
    // level are the quarters of those of the level above.
    static constexpr int CellPixels = 64;
    // Positions are whole numbers below 2^PositionBits across the world: at the deepest zoom a
    // quarter of a pixel, and both fit a 32-bit number in the browser.
    static constexpr int PositionBits = 29;

    // The clusters of one zoom level, in the rows' order: cluster i holds the rows of positions
    // [first, first + count[i]), where first is the sum of the counts before it. x and y are the
    // mean position of its rows, which lies in its square.
    struct Level {
        std::vector<quint32> count;
        std::vector<quint32> looks; // rows that need a look
        std::vector<quint32> x;
        std::vector<quint32> y;
    };

    struct Bounds {
        double south = 0, west = 0, north = 0, east = 0;
    };

    // `needsLook[i]` tells whether row i needs a look; rows past its end are taken as fine.
    // `progress` hears the share of the work done (0 to 1) now and then.
    MapClusterIndex(const std::vector<AddressRecord> &rows, const std::vector<bool> &needsLook,
                    const std::function<void(double)> &progress = {});

    // The latitude and longitude of a row that goes on the map.
    static std::optional<std::pair<double, double>> coordinates(const AddressRecord &row);
    // The cell of the zoom level's grid that holds a position.
    static quint32 cell(quint32 position, int zoom) {
        return position >> (PositionBits + CellShift - TilePixelBits - zoom);
    }

    // The rows on the map, in Z order: position, row index in the table, 1 when it needs a look.
    const std::vector<quint32> &x() const { return m_x; }
    const std::vector<quint32> &y() const { return m_y; }
    const std::vector<quint32> &rows() const { return m_rows; }
    const std::vector<quint8> &looks() const { return m_looks; }
    // The rows not on the map, in the table's order.
    const std::vector<quint32> &unplaced() const { return m_unplaced; }
    // The clusters of zoom 0, 1, ...: as many levels as hold a quarter as many clusters as rows
    // or fewer (and a few hundred clusters at least); the ones past are left to the map.
    const std::vector<Level> &levels() const { return m_levels; }
    // Of the rows on the map; all zero when there are none.
    const Bounds &bounds() const { return m_bounds; }

private:
    static constexpr int CellShift = 6;     // log2(CellPixels)
    static constexpr int TilePixelBits = 8; // a map tile is 256 pixels wide

    void sortPlaced(std::vector<quint64> &codes, const std::function<void(double)> &progress);
    void buildLevels();

    std::vector<quint32> m_x, m_y, m_rows;
    std::vector<quint8> m_looks;
    std::vector<quint32> m_unplaced;
    std::vector<Level> m_levels;
    Bounds m_bounds;
};
