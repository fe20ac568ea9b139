/*
 * Saves an export table in a format written by a GDAL vector driver, or by CsvExportWriter when
 * the driver is "CSV". The constructor opens a SaveFile for the main file and for each companion
 * file; if any of them fails, m_error is set and every part is dropped. save() has GDAL write the
 * dataset into a temporary folder under the base name "placemarks". It then copies each file the
 * driver produced into its SaveFile and commits it. DatasetWriter creates the dataset, layer and
 * fields, writes one feature per row and returns the first error as text. QuietGdal keeps GDAL's
 * messages off standard error for as long as it lives.
 */
#include "core/files/OgrSave.h"

#include "core/files/CsvExportWriter.h"
#include "core/files/ExportRows.h"
#include "core/geo/UsableCoordinates.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// Temporary files are copied in reads of 1 MiB.
constexpr qsizetype CopyBlock = qsizetype(1) << 20;
// The widest text a Shapefile's table holds; the fields shrink to what they hold at the end.
constexpr int ShapefileFieldWidth = 254;

// The text of the error GDAL recorded last, or the fallback when GDAL recorded no message.
QString lastGdalError(const QString &fallback) {
    const QString message = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
    return message.isEmpty() ? fallback : message;
}

// GDAL's messages go into the error text of the save, never to standard error.
class QuietGdal {
public:
    // Drivers are registered once per process. The quiet handler is pushed for each instance, and
    // the reset clears any earlier error, so later checks of CPLGetLastErrorType see only this
    // save's errors.
    QuietGdal() {
        static std::once_flag registered;
        std::call_once(registered, [] { GDALAllRegister(); });
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal &) = delete;
    QuietGdal &operator=(const QuietGdal &) = delete;
};

// Creation options from their blank-separated form.
class Options {
public:
    // CSLTokenizeString splits the text at blanks. The destructor frees the list, and copying is
    // deleted so it is freed only once.
    explicit Options(const char *text) : m_list(CSLTokenizeString(text)) {}
    ~Options() { CSLDestroy(m_list); }
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;
    char **list() const { return m_list; }

private:
    char **m_list;
};

// Writes the table as one layer of a new dataset at `path`; an error text, empty on success.
class DatasetWriter {
public:
    DatasetWriter(const ExportFormat &format, const ExportTable &table)
        : m_format(format), m_table(table), m_rows(table, format.guardsFormulas) {}

    // Throws StepCancelled when `progress` asks to stop.
    QString write(const QString &path, const QString &layerName, qsizetype &rowsLeftOut,
                  const StepProgress &progress) {
        GDALDriverH driver = GDALGetDriverByName(m_format.driver);
        if (!driver)
            return QCoreApplication::translate("OgrSave", "GDAL has no %1 driver")
                .arg(QString::fromLatin1(m_format.driver));
        const Options datasetOptions(m_format.datasetOptions);
        // Zero raster size and bands with GDT_Unknown create a dataset that holds vector layers
        // only.
        m_dataset = GDALCreate(driver, QFile::encodeName(path).constData(), 0, 0, 0, GDT_Unknown,
                               datasetOptions.list());
        if (!m_dataset)
            return lastGdalError(
                QCoreApplication::translate("OgrSave", "the file could not be created"));
        QString error = writeLayer(layerName, rowsLeftOut, progress);
        // Closing writes what the driver still holds (an index, the end of the document).
        GDALClose(std::exchange(m_dataset, nullptr));
        // An error that GDAL raises while closing (writing an index, say) turns a successful write
        // into a failed one.
        if (error.isEmpty() && CPLGetLastErrorType() >= CE_Failure)
            error = lastGdalError({});
        return error;
    }

    ~DatasetWriter() {
        if (m_dataset)
            GDALClose(m_dataset);
    }
    DatasetWriter(const DatasetWriter &) = delete;
    DatasetWriter &operator=(const DatasetWriter &) = delete;

private:
    QString writeLayer(const QString &layerName, qsizetype &rowsLeftOut,
                       const StepProgress &progress) {
        // WGS 84 with the traditional GIS axis order takes x as longitude and y as latitude,
        // matching the OGR_G_SetPoint_2D call in writeRows.
        OGRSpatialReferenceH wgs84 = nullptr;
        if (m_format.hasGeometry) {
            wgs84 = OSRNewSpatialReference(nullptr);
            OSRImportFromEPSG(wgs84, 4326);
            OSRSetAxisMappingStrategy(wgs84, OAMS_TRADITIONAL_GIS_ORDER);
        }
        const Options layerOptions(m_format.layerOptions);
        OGRLayerH layer =
            GDALDatasetCreateLayer(m_dataset, layerName.toUtf8().constData(), wgs84,
                                   m_format.hasGeometry ? wkbPoint : wkbNone, layerOptions.list());
        if (wgs84)
            OSRRelease(wgs84);
        if (!layer)
            return lastGdalError(
                QCoreApplication::translate("OgrSave", "the layer could not be created"));
        // Every text field of a Shapefile is declared 254 wide.
        const bool shapefile = qstrcmp(m_format.driver, "ESRI Shapefile") == 0;
        OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
        for (const QByteArray &name : m_rows.names()) {
            OGRFieldDefnH field = OGR_Fld_Create(name.constData(), OFTString);
            if (shapefile)
                OGR_Fld_SetWidth(field, ShapefileFieldWidth);
            // If the count grows, the new field is the last one. If it does not, the layer already
            // had a field of that name, which is then found by name.
            const int countBefore = OGR_FD_GetFieldCount(definition);
            // TRUE lets the driver adjust the field to what the format allows instead of refusing
            // it.
            const OGRErr created = OGR_L_CreateField(layer, field, TRUE);
            OGR_Fld_Destroy(field);
            if (created != OGRERR_NONE)
                return lastGdalError(
                    QCoreApplication::translate("OgrSave", "the attribute %1 could not be made")
                        .arg(QString::fromUtf8(name)));
            // A layer with fields of its own (KML's name and description, GPX's waypoint
            // elements) takes such a name as its field, which may stand anywhere.
            m_fields.push_back(OGR_FD_GetFieldCount(definition) > countBefore
                                   ? OGR_FD_GetFieldCount(definition) - 1
                                   : OGR_FD_GetFieldIndex(definition, name.constData()));
        }
        // One transaction for all rows where the format has them (GeoPackage): a commit per row
        // would take a thousand times as long.
        const bool transaction = GDALDatasetStartTransaction(m_dataset, FALSE) == OGRERR_NONE;
        QString error = writeRows(layer, rowsLeftOut, progress);
        // A failed commit only replaces a success; an error from writeRows is kept.
        if (transaction && GDALDatasetCommitTransaction(m_dataset) != OGRERR_NONE &&
            error.isEmpty())
            error = lastGdalError(
                QCoreApplication::translate("OgrSave", "the rows could not be written"));
        return error;
    }

    QString writeRows(OGRLayerH layer, qsizetype &rowsLeftOut, const StepProgress &progress) {
        // One feature and one point are reused for every row, and the FID and geometry are reset
        // on each pass.
        const std::unique_ptr<void, decltype(&OGR_F_Destroy)> feature(
            OGR_F_Create(OGR_L_GetLayerDefn(layer)), &OGR_F_Destroy);
        const std::unique_ptr<void, decltype(&OGR_G_DestroyGeometry)> point(
            OGR_G_CreateGeometry(wkbPoint), &OGR_G_DestroyGeometry);
        for (std::size_t row = 0; row < m_table.rows.size(); ++row) {
            reportRow(progress, row, m_table.rows.size());
            const AddressRecord &record = m_table.rows[row];
            const std::optional<UsableCoordinates::Position> position =
                UsableCoordinates::of(record);
            // A format that holds only points skips rows without usable coordinates and counts
            // them in rowsLeftOut.
            if (m_format.pointsOnly && !position) {
                ++rowsLeftOut;
                continue;
            }
            m_rows.forEachCell(row, [&](int attribute, QByteArrayView text) {
                setText(feature.get(), attribute, text);
            });
            if (m_format.hasGeometry) {
                if (position) {
                    OGR_G_SetPoint_2D(point.get(), 0, position->longitude, position->latitude);
                    OGR_F_SetGeometry(feature.get(), point.get());
                } else {
                    // Clears a point left on the feature by the row before.
                    OGR_F_SetGeometryDirectly(feature.get(), nullptr);
                }
            }
            // Resetting the FID makes CreateFeature give each row a new id instead of reusing the
            // previous one.
            OGR_F_SetFID(feature.get(), OGRNullFID);
            if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE)
                return lastGdalError(
                    QCoreApplication::translate("OgrSave", "a row could not be written"));
        }
        return {};
    }

    void setText(OGRFeatureH feature, int attribute, QByteArrayView text) {
        const int field = m_fields[size_t(attribute)];
        // An empty cell leaves the field unset rather than setting it to an empty string.
        if (text.isEmpty()) {
            OGR_F_UnsetField(feature, field);
            return;
        }
        m_buffer.clear();
        // Text that looks like a formula gets a leading apostrophe when the format guards
        // formulas. m_buffer gives the NUL-terminated copy that OGR_F_SetFieldString needs.
        if (m_format.guardsFormulas && ExportRows::looksLikeFormula(text))
            m_buffer.push_back('\'');
        m_buffer.append(text.data(), size_t(text.size()));
        OGR_F_SetFieldString(feature, field, m_buffer.c_str());
    }

    const ExportFormat &m_format;
    const ExportTable &m_table;
    const ExportRows m_rows;
    GDALDatasetH m_dataset = nullptr;
    std::vector<int> m_fields; // the layer's field of each attribute
    std::string m_buffer;
};

} // namespace

// With the extension gpkg, "out/list.gpkg" gives the base "out/list" and the layer "list".
// "out/list" gives the same base, while the main file keeps the path as given. Each companion with
// extension E goes to base.E.
OgrSave::OgrSave(const QString &path, const ExportFormat &format) : m_format(format) {
    // A name without the format's extension keeps it; the companions get theirs added to it.
    const bool hasExtension =
        path.endsWith(u'.' + format.extension.toString(), Qt::CaseInsensitive);
    const QString base = hasExtension ? path.chopped(format.extension.size() + 1) : path;
    m_layerName = QFileInfo(base).fileName();
    // A part that cannot be opened leaves m_error set and no parts at all.
    if (!addPart(format.extension.toString(), std::make_unique<SaveFile>(path)))
        return;
    for (const QString &extension : format.companionExtensions())
        if (!addPart(extension, std::make_unique<SaveFile>(base + u'.' + extension)))
            return;
}

// Only a format without companions can go to standard output; its layer is named "placemarks".
OgrSave::OgrSave(SaveFile::StandardOutputTag, const ExportFormat &format)
    : m_format(format), m_layerName(u"placemarks"_s) {
    if (!format.companions.isEmpty()) {
        m_error = QCoreApplication::translate(
                      "OgrSave", "%1 is more than one file and cannot go to standard output")
                      .arg(format.translatedTitle());
        return;
    }
    addPart(format.extension.toString(), std::make_unique<SaveFile>(SaveFile::StandardOutput));
}

OgrSave::~OgrSave() = default;

bool OgrSave::addPart(const QString &extension, std::unique_ptr<SaveFile> file) {
    // A SaveFile that could not be opened reports why through errorString.
    if (!file->errorString().isEmpty()) {
        m_error = file->errorString();
        m_parts.clear(); // nothing is written when one of the files cannot be
        return false;
    }
    m_parts.push_back({extension, std::move(file)});
    return true;
}

// Once m_error is set, save does nothing and returns false. m_rowsLeftOut restarts at 0 for each
// save.
bool OgrSave::save(const ExportTable &table, const StepProgress &progress) {
    if (!m_error.isEmpty())
        return false;
    m_rowsLeftOut = 0;
    // CSV does not go through GDAL; it is written straight into the first part, which is then
    // committed.
    if (qstrcmp(m_format.driver, "CSV") == 0) {
        SaveFile &file = *m_parts.front().file;
        CsvExportWriter::write(
            table, [&file](QByteArrayView block) { file.write(block); }, progress);
        if (!file.commit())
            m_error = file.errorString();
        return m_error.isEmpty();
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        m_error = folder.errorString();
        return false;
    }
    // GDAL writes placemarks.EXT in the temporary folder, and the part extensions name the same
    // files, so the copies below find them.
    const QString base = folder.filePath(u"placemarks"_s);
    {
        // The scope ends before the copying, so GDAL's error handler is popped once the dataset is
        // closed.
        const QuietGdal quiet;
        // GPX is given a layer named "waypoints", and every other format the name taken from the
        // path.
        const QString layerName =
            qstrcmp(m_format.driver, "GPX") == 0 ? u"waypoints"_s : m_layerName;
        m_error = DatasetWriter(m_format, table)
                      .write(base + u'.' + m_format.extension.toString(), layerName, m_rowsLeftOut,
                             progress);
    }
    // The error check at the top of each pass stops before any part is copied when GDAL failed,
    // and before later parts when an earlier copy or commit failed.
    for (Part &part : m_parts) {
        if (!m_error.isEmpty())
            return false;
        QFile written(base + u'.' + part.extension);
        if (!written.exists()) // a companion this driver does not write
            continue;
        if (!written.open(QIODevice::ReadOnly)) {
            m_error = written.errorString();
            return false;
        }
        QByteArray block;
        // Reading stops at the first empty block, which is either the end of the file or an error
        // that the next line tells apart.
        while (!(block = written.read(CopyBlock)).isEmpty())
            part.file->write(block);
        if (written.error() != QFileDevice::NoError)
            m_error = written.errorString();
        else if (!part.file->commit())
            m_error = part.file->errorString();
    }
    return m_error.isEmpty();
}
