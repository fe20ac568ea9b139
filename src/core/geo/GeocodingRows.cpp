#include "core/geo/GeocodingRows.h"

#include "core/geo/GeocodingRun.h"

namespace GeocodingRows {
namespace {

bool lacks(const QString &coordinate) {
    return coordinate.isEmpty() ||
           coordinate.compare(GeocodingRun::ErrorMarker, Qt::CaseInsensitive) == 0 ||
           coordinate.compare(GeocodingRun::NoDataMarker, Qt::CaseInsensitive) == 0;
}

} // namespace

QList<GeocodingRow> of(const std::vector<AddressRecord> &records, const QList<qint32> &positions,
                       const StepProgress &progress) {
    QList<GeocodingRow> rows;
    rows.reserve(positions.size());
    for (const qint32 position : positions) {
        reportRow(progress, std::size_t(rows.size()), std::size_t(positions.size()));
        const AddressRecord &record = records[size_t(position)];
        rows.append({position, record.cell(AddressRecord::Street), record.cell(AddressRecord::Zip),
                     record.cell(AddressRecord::City), record.cell(AddressRecord::Country),
                     record.region()});
    }
    return rows;
}

bool isBlank(const GeocodingRow &row) {
    return row.street.trimmed().isEmpty() && row.zip.trimmed().isEmpty() &&
           row.city.trimmed().isEmpty() && row.country.trimmed().isEmpty() &&
           row.region.trimmed().isEmpty();
}

bool lacksCoordinates(const AddressRecord &record) {
    return lacks(record.cell(AddressRecord::Latitude)) ||
           lacks(record.cell(AddressRecord::Longitude));
}

} // namespace GeocodingRows
