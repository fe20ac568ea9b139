/*
 * Reads an address list from an XLSX, ODS or XLS sheet through GDAL's vector drivers. Every entry
 * point opens the file afresh with open(), which throws an ImportRefusal when the file cannot be
 * read. sheetOf then picks a sheet with a named header row and at least one row, and eachRow turns
 * its features into text cells. head collects a preview of rows, while read passes every row
 * through a ColumnMapping into a ListRowBuilder. Each call's dataset is closed by its unique_ptr
 * on return, also when a refusal is thrown.
 */
#include "core/files/SpreadsheetListReader.h"

#include "core/files/AddressListReader.h"
#include "core/files/ColumnMapping.h"
#include "core/files/ImportRefusal.h"
#include "core/files/ListRowBuilder.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTime>

#include <gdal.h>
#include <ogr_api.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array Extensions{u"xlsx", u"ods", u"xls"};

// Closes the dataset when its owning pointer goes out of scope, so a throw after open leaves no
// file held.
struct DatasetClose {
    void operator()(void *dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetClose>;

struct FeatureDestroy {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDestroy>;

// open resets the error state before opening, so an empty message means the driver gave no reason
// and the fixed text stands in.
QString lastError() {
    const QString message = QString::fromUtf8(CPLGetLastErrorMsg());
    return message.isEmpty() ? QCoreApplication::translate("SpreadsheetListReader",
                                                           "It is no spreadsheet that can be read.")
                             : message;
}

Dataset open(const QString &path) {
    AddressListReader::requireFile(path);
    GDALAllRegister();
    // The first row is always the header: a list of text only would otherwise be taken for one
    // without. Types stay detected, so that numbers and dates can be shown as written.
    const std::array<const char *, 3> options{"HEADERS=FORCE", "FIELD_TYPES=AUTO", nullptr};
    // Only these three drivers are tried, so a file of another kind is refused instead of being
    // read by some other driver.
    const std::array<const char *, 4> drivers{"XLSX", "ODS", "XLS", nullptr};
    CPLErrorReset();
    Dataset dataset(GDALOpenEx(QFile::encodeName(path).constData(),
                               GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers.data(), options.data(),
                               nullptr));
    if (!dataset)
        throw ImportRefusal::withDetail(ImportRefusal::Kind::Unreadable, lastError());
    return dataset;
}

QString fieldText(OGRFeatureH feature, int field) {
    if (!OGR_F_IsFieldSetAndNotNull(feature, field))
        return {};
    OGRFieldDefnH definition = OGR_F_GetFieldDefnRef(feature, field);
    switch (OGR_Fld_GetType(definition)) {
    case OFTReal: {
        const double value = OGR_F_GetFieldAsDouble(feature, field);
        // 15 digits: what a double holds exactly, so 0.1 reads "0.1" and 2469 "2469".
        return QString::number(value, 'g', 15);
    }
    case OFTDate:
    case OFTDateTime: {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, zone = 0;
        float second = 0;
        OGR_F_GetFieldAsDateTimeEx(feature, field, &year, &month, &day, &hour, &minute, &second,
                                   &zone);
        QString text = QDate(year, month, day).toString(Qt::ISODate);
        // A date-time at exactly midnight prints as the date alone. Seconds are cut to whole ones,
        // so 12:30:45.7 gives "T12:30:45".
        if (OGR_Fld_GetType(definition) == OFTDateTime && (hour != 0 || minute != 0 || second != 0))
            text += u'T' + QTime(hour, minute, int(second)).toString(Qt::ISODate);
        return text;
    }
    default:
        // Integers, text and every other type use GDAL's own string form.
        return QString::fromUtf8(OGR_F_GetFieldAsString(feature, field));
    }
}

struct Sheet {
    OGRLayerH layer;
    QString name;
    QStringList headers;
};

// A sheet has a header row when its first row names at least one column; the library calls
// the columns of an empty header cell "FieldN".
QStringList headersOf(OGRLayerH layer) {
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    QStringList headers;
    bool named = false;
    for (int field = 0; field < OGR_FD_GetFieldCount(definition); ++field) {
        const QString name =
            QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, field)));
        headers.append(name);
        // Field names count from 1, so an unnamed first column is "Field1". One real heading
        // anywhere makes the whole list count, and the blank cells keep their FieldN names.
        named = named || name != u"Field%1"_s.arg(field + 1);
    }
    return named ? headers : QStringList();
}

// An empty `wanted` takes the first sheet with headers and rows. A named sheet is matched without
// case, and if it fails no other sheet is tried. Both failures throw NoHeaderRow with the wanted
// name.
Sheet sheetOf(void *dataset, const QString &wanted) {
    const int count = GDALDatasetGetLayerCount(dataset);
    for (int i = 0; i < count; ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset, i);
        const QString name = QString::fromUtf8(OGR_L_GetName(layer));
        if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QStringList headers = headersOf(layer);
        // Forcing the count makes a sheet with only a header row get passed over here, instead of
        // being returned with nothing to read.
        if (!headers.isEmpty() && OGR_L_GetFeatureCount(layer, 1) > 0)
            return {layer, name, headers};
        if (!wanted.isEmpty())
            break;
    }
    throw ImportRefusal::withDetail(ImportRefusal::Kind::NoHeaderRow, wanted);
}

// Calls take(cells) for every row that is not wholly empty.
template <typename Take> void eachRow(OGRLayerH layer, int fields, Take &&take) {
    OGR_L_ResetReading(layer);
    QStringList cells;
    // Each feature is destroyed at the end of its pass, and the loop ends when GDAL hands back
    // null.
    while (Feature feature{OGR_L_GetNextFeature(layer)}) {
        cells.clear();
        bool empty = true;
        for (int field = 0; field < fields; ++field) {
            cells.append(fieldText(feature.get(), field));
            // A row is skipped only when every cell text is empty, so a single cell holding "0"
            // keeps it.
            empty = empty && cells.back().isEmpty();
        }
        if (!empty && !take(cells))
            return;
    }
}

} // namespace

bool SpreadsheetListReader::handles(const QString &path) {
    const QString suffix = QFileInfo(path).suffix();
    // Only the suffix decides, with case ignored: "List.XLSX" is handled, and the content is not
    // looked at.
    return std::any_of(Extensions.begin(), Extensions.end(), [&suffix](QStringView extension) {
        return suffix.compare(extension, Qt::CaseInsensitive) == 0;
    });
}

// Lists every sheet in the file's order, including those without headers that head and read would
// refuse.
QStringList SpreadsheetListReader::sheets(const QString &path) {
    Dataset dataset = open(path);
    QStringList names;
    for (int i = 0; i < GDALDatasetGetLayerCount(dataset.get()); ++i)
        names.append(QString::fromUtf8(OGR_L_GetName(GDALDatasetGetLayer(dataset.get(), i))));
    return names;
}

SpreadsheetListReader::Head SpreadsheetListReader::head(const QString &path, const QString &sheet,
                                                        int rows) {
    Dataset dataset = open(path);
    const Sheet found = sheetOf(dataset.get(), sheet);
    Head head{found.name, found.headers, {}};
    // The lambda stops the reading once `rows` rows are held. With `rows` at 0 or below, one row
    // is still taken, since the test comes after the append (1 < 0 is false).
    eachRow(found.layer, int(found.headers.size()), [&head, rows](const QStringList &cells) {
        head.rows.append(cells);
        return head.rows.size() < rows;
    });
    return head;
}

AddressList SpreadsheetListReader::read(const QString &path, const QString &sheet,
                                        const QString &mapping) {
    Dataset dataset = open(path);
    const Sheet found = sheetOf(dataset.get(), sheet);
    // The mapping is built from the chosen sheet's own headings before any row is read.
    ColumnMapping columns = ColumnMapping::forList(found.headers, mapping);
    ListRowBuilder builder(found.headers, std::move(columns));
    eachRow(found.layer, int(found.headers.size()), [&builder](const QStringList &cells) {
        builder.add(cells);
        return true;
    });
    return builder.finish();
}
