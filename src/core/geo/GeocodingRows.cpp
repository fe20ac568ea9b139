#include "core/geo/GeocodingRows.h"

#include "core/geo/GeocodingRun.h"
#include "core/table/Utf8Text.h"

namespace GeocodingRows {
namespace {

bool lacks(const QString &coordinate) {
    return coordinate.isEmpty() ||
           coordinate.compare(GeocodingRun::ErrorMarker, Qt::CaseInsensitive) == 0 ||
           coordinate.compare(GeocodingRun::NoDataMarker, Qt::CaseInsensitive) == 0;
}

// The text of one column from row to row: where a row holds the same text as the row before (the
// country of a whole list, the city of a sorted one), it shares that row's copy, which spares a
// list of millions of rows as many copies.
class ColumnText {
public:
    QString operator()(QByteArrayView utf8) {
        if (utf8 != m_utf8) {
            m_utf8 = utf8;
            m_text = Utf8Text::toUtf16(utf8);
        }
        return m_text;
    }

private:
    QByteArrayView m_utf8;
    QString m_text;
};

} // namespace

QList<GeocodingRow> of(const std::vector<AddressRecord> &records, const QList<qint32> &positions,
                       const StepProgress &progress) {
    QList<GeocodingRow> rows;
    rows.reserve(positions.size());
    ColumnText street, zip, city, country, region;
    for (const qint32 position : positions) {
        reportRow(progress, std::size_t(rows.size()), std::size_t(positions.size()));
        const AddressRecord &record = records[size_t(position)];
        rows.append(
            {position, street(record.cellUtf8(AddressRecord::Street)),
             zip(record.cellUtf8(AddressRecord::Zip)), city(record.cellUtf8(AddressRecord::City)),
             country(record.cellUtf8(AddressRecord::Country)), region(record.regionUtf8())});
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
