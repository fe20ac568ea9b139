// The main window's file commands: "Choose File...", "Load with column choice...", "Paste list",
// "Save tab-file...", "Save kml-file..." and "Save as...".

#include "gui/window/NeueKarteWindow.h"

#include "core/files/AddressListFile.h"
#include "core/files/AddressListReader.h"
#include "core/files/ColumnMapping.h"
#include "core/files/CsvListReader.h"
#include "core/files/ExportFormat.h"
#include "core/files/KmlWriter.h"
#include "core/files/OgrSave.h"
#include "core/files/PlacemarkTableWriter.h"
#include "core/files/SaveFile.h"
#include "core/files/SpreadsheetListReader.h"
#include "core/files/TableSave.h"
#include "core/table/AddressTableModel.h"
#include "gui/dialogs/GlobalModule.h"
#include "gui/dialogs/Guarded.h"
#include "gui/dialogs/StepProgressWindow.h"
#include "gui/dialogs/WarnWindow.h"
#include "gui/prefs/Prefs_Modul.h"
#include "gui/table/SortableListbox.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the table through `write` (a writer of src/core/files) into a file the user names.
// Escape during a long save leaves the file at the path as it was.
void saveTable(NeueKarteWindow *window, const QString &suggestedName, TableSave::Writer write) {
    const QString path = QFileDialog::getSaveFileName(window, QString(), suggestedName);
    if (path.isEmpty())
        return;
    SaveFile file(path);
    StepProgressWindow progress(NeueKarteWindow::tr("saving file(hit ESC to cancel)..."), window);
    try {
        if (!TableSave::save(file, window->AdresslistBox->table()->records(), write,
                             progress.progress()))
            throw std::runtime_error(file.errorString().toStdString());
    } catch (const StepCancelled &) {
    }
}

// The one local file a drag carries, if it carries exactly that.
std::optional<QString> droppedFile(const QDropEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

// Asks for the list's character set; none when the question was closed without an answer.
std::optional<TextEncoding> askEncoding() {
    WarnWindow::Ask(1,
                    NeueKarteWindow::tr("Please select textencoding to use.") + u"\n"_s +
                        u"[MacOSX≈UTF-8, Windows≈WinLatin1]"_s,
                    u"UTF-8"_s, u"WinLatin1"_s, u"MacRoman"_s);
    return AddressListReader::encodingForAnswer(GlobalModule::WarnWindowResult);
}

// The sheet of a workbook to read: asked when it has more than one; empty when it has one, none
// when the question was closed without an answer.
std::optional<QString> askSheet(QWidget *window, const QString &path) {
    const QStringList sheets = SpreadsheetListReader::sheets(path);
    if (sheets.size() < 2)
        return QString();
    bool chosen = false;
    const QString sheet = QInputDialog::getItem(
        window, NeueKarteWindow::tr("Sheet"),
        NeueKarteWindow::tr("The workbook has several sheets. Which one holds the list?"), sheets,
        0, false, &chosen);
    return chosen ? std::optional(sheet) : std::nullopt;
}

// Rows the mapping step shows of a list.
constexpr int PreviewRows = 8;

CsvListReader::Head csvHead(const QByteArray &start, std::optional<TextEncoding> encoding,
                            char separator) {
    return CsvListReader::head(start, {encoding, {}, separator}, PreviewRows,
                               start.size() < AddressListFile::StartBytes);
}

} // namespace

void NeueKarteWindow::ChooseFileBtn_Action() {
    const QString path = QFileDialog::getOpenFileName(this);
    if (path.isEmpty())
        enableRowButtons();
    else
        LoadAddressList(path);
}

void NeueKarteWindow::LoadAddressList(const QString &path, bool askColumns) {
    Guarded(u"Exception in ChooseFile, ReadFile"_s, [&] {
        const AddressListFile::Form form = AddressListFile::formOfFile(path);
        if (form != AddressListFile::Form::Tab || askColumns) {
            try {
                AddressListReader::requireFile(path);
                if (form == AddressListFile::Form::Spreadsheet) {
                    const std::optional<QString> sheet = askSheet(this, path);
                    if (!sheet)
                        return;
                    const SpreadsheetListReader::Head head =
                        SpreadsheetListReader::head(path, *sheet, PreviewRows);
                    p_LoadWithColumnChoice({head.headers, head.rows}, std::nullopt, {}, askColumns,
                                           [&](const QString &mapping, std::optional<TextEncoding>,
                                               const StepProgress &) {
                                               return SpreadsheetListReader::read(path, head.sheet,
                                                                                  mapping);
                                           });
                    return;
                }
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    throw AddressListReader::ReadError(file.errorString().toStdString());
                const QByteArray start = file.read(AddressListFile::StartBytes);
                const char separator = form == AddressListFile::Form::Tab ? '\t' : 0;
                const CsvListReader::Head head = csvHead(start, std::nullopt, separator);
                p_LoadWithColumnChoice(
                    {head.headers, head.rows}, head.encoding,
                    [&](TextEncoding encoding) -> ColumnChoiceDialog::Head {
                        const CsvListReader::Head again = csvHead(start, encoding, separator);
                        return {again.headers, again.rows};
                    },
                    askColumns,
                    [&](const QString &mapping, std::optional<TextEncoding> encoding,
                        const StepProgress &progress) {
                        return CsvListReader::readFile(path, {encoding, mapping, separator},
                                                       progress);
                    });
            } catch (const ImportRefusal &refusal) {
                WarnWindow::Ask(1, refusal.text(), u"OK"_s);
            }
            return;
        }
        // The table keeps its rows until the whole file has been read: a question closed with
        // Escape, a refused list or a file that cannot be read loses nothing.
        for (;;) {
            try {
                AddressListReader::requireFile(path);
                if (const std::optional<TextEncoding> encoding = askEncoding()) {
                    StepProgressWindow progress(tr("reading address list(hit ESC to cancel)..."),
                                                this);
                    AdresslistBox->table()->replaceRows(
                        AddressListReader::readFile(path, *encoding, progress.progress()));
                    p_DropGeodatenOutcomes();
                    p_ClearUndo();
                    p_LookUpOutcomes();
                }
                return;
            } catch (const StepCancelled &) {
                return;
            } catch (const ImportRefusal &refusal) {
                WarnWindow::Ask(1, refusal.text(), u"OK"_s);
                // Text that is not UTF-8 is most likely in one of the other two sets: ask again.
                if (refusal.kind() != ImportRefusal::Kind::InvalidUtf8)
                    return;
            }
        }
    });
    // Whichever way the load ended, the table holds what it holds now.
    enableRowButtons();
}

void NeueKarteWindow::p_PasteList() {
    // Cells copied from a spreadsheet: tab-separated text, a cell with a line break in quotes.
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    if (text.trimmed().isEmpty())
        return;
    Guarded(u"Exception in ChooseFile, ReadFile"_s, [&] {
        try {
            const CsvListReader::Options options{TextEncoding::Utf8, {}, '\t'};
            const CsvListReader::Head head = CsvListReader::head(text, options, PreviewRows, true);
            p_LoadWithColumnChoice(
                {head.headers, head.rows}, std::nullopt, {}, false,
                [&](const QString &mapping, std::optional<TextEncoding>, const StepProgress &) {
                    return CsvListReader::read(text, {TextEncoding::Utf8, mapping, '\t'});
                });
        } catch (const ImportRefusal &refusal) {
            WarnWindow::Ask(1, refusal.text(), u"OK"_s);
        }
    });
    enableRowButtons();
}

void NeueKarteWindow::p_LoadWithColumnChoice(
    const ColumnChoiceDialog::Head &head, std::optional<TextEncoding> encoding,
    const std::function<ColumnChoiceDialog::Head(TextEncoding)> &reread, bool ask,
    const ListRead &read) {
    const QString key = ColumnMapping::preferencesKey(head.headers);
    QString mapping = ColumnMapping::usableText(Prefs_Modul::Prefs_GetValue(key), head.headers);
    std::optional<TextEncoding> chosenEncoding;
    if (ask || mapping.isEmpty()) {
        QString error;
        ColumnChoiceDialog dialog(this, head,
                                  mapping.isEmpty()
                                      ? ColumnMapping::fromNames(head.headers)
                                      : *ColumnMapping::fromText(mapping, head.headers, &error),
                                  encoding, reread);
        dialog.showRequest(p_ReadGeocodingSettings());
        if (dialog.exec() != QDialog::Accepted)
            return; // Escape: the table stays as it is
        mapping = dialog.mappingText();
        chosenEncoding = dialog.encoding();
        // A list of the same shape loads next time without the question.
        Prefs_Modul::Prefs_PutValue(key, mapping);
        Prefs_Modul::Prefs_WriteToFile();
    }
    try {
        StepProgressWindow progress(tr("reading address list(hit ESC to cancel)..."), this);
        AdresslistBox->table()->replaceList(read(mapping, chosenEncoding, progress.progress()));
    } catch (const StepCancelled &) {
        return;
    }
    p_DropGeodatenOutcomes();
    p_ClearUndo();
    p_LookUpOutcomes();
}

void NeueKarteWindow::dragEnterEvent(QDragEnterEvent *event) {
    dragMoveEvent(event);
}

void NeueKarteWindow::dragMoveEvent(QDragMoveEvent *event) {
    // The drag cursor refuses what a drop would not load.
    if (p_Idle() && droppedFile(event) && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void NeueKarteWindow::dropEvent(QDropEvent *event) {
    const std::optional<QString> path = droppedFile(event);
    if (!p_Idle() || !path) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The question is asked from the event loop: the program the file came from waits for the
    // drop to end, and a modal question inside it would keep that program waiting.
    QTimer::singleShot(0, this, [this, file = *path] {
        if (p_Idle())
            LoadAddressList(file);
    });
}

void NeueKarteWindow::SaveFileBtn_Action() {
    Guarded(u"Exception in WriteMapFile"_s,
            [this] { saveTable(this, u"placemarks(tab).tab"_s, PlacemarkTableWriter::write); });
}

void NeueKarteWindow::SaveKMLFileBtn_Action() {
    Guarded(u"Exception in WriteMapFile"_s,
            [this] { saveTable(this, u"placemarks(kml).kml"_s, KmlWriter::write); });
}

void NeueKarteWindow::SaveAsMenue_Action() {
    Guarded(u"Exception in WriteMapFile"_s, [this] {
        QStringList filters;
        for (const ExportFormat &format : ExportFormat::all())
            filters.append(format.filter());
        QString chosenFilter = filters.first();
        QString path = QFileDialog::getSaveFileName(this, QString(), u"placemarks.geojson"_s,
                                                    filters.join(u";;"_s), &chosenFilter);
        if (path.isEmpty())
            return;
        // The name's extension says the format; a name without one gets the chosen type's.
        const ExportFormat *format = ExportFormat::forPath(path);
        if (!format) {
            format = &ExportFormat::all()[std::max<qsizetype>(filters.indexOf(chosenFilter), 0)];
            path += u'.' + format->extension.toString();
        }
        const AddressTableModel &table = *AdresslistBox->table();
        OgrSave save(path, *format);
        try {
            StepProgressWindow progress(tr("saving file(hit ESC to cancel)..."), this);
            if (!save.save({table.records(), table.carriedHeaders(),
                            [this, &table](std::size_t row) {
                                return m_rowOutcomes.find(table, int(row));
                            }},
                           progress.progress()))
                throw std::runtime_error(save.errorString().toStdString());
        } catch (const StepCancelled &) {
            return;
        }
        if (save.rowsLeftOut() > 0)
            WarnWindow::Ask(1,
                            tr("%1 of the rows have no usable coordinates and were left out: %2 "
                               "holds only places with a position.")
                                .arg(save.rowsLeftOut())
                                .arg(format->translatedTitle()),
                            u"OK"_s);
    });
}
