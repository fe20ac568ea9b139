// The main window's file commands: "Choose File...", "Save tab-file..." and "Save kml-file...".

#include "app/NeueKarteWindow.h"

#include "files/AddressListReader.h"
#include "files/KmlWriter.h"
#include "files/PlacemarkTableWriter.h"
#include "files/SaveFile.h"
#include "table/AddressTableModel.h"
#include "table/SortableListbox.h"
#include "ui/GlobalModule.h"
#include "ui/Guarded.h"
#include "ui/WarnWindow.h"

#include <QFileDialog>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes the table through `write` (a writer of src/files) into a file the user names.
template <typename Writer>
void saveTable(NeueKarteWindow *window, const QString &suggestedName, Writer write) {
    const QString path = QFileDialog::getSaveFileName(window, QString(), suggestedName);
    if (path.isEmpty())
        return;
    SaveFile file(path);
    write(window->AdresslistBox->table()->records(),
          [&file](QByteArrayView block) { file.write(block); });
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

} // namespace

void NeueKarteWindow::ChooseFileBtn_Action() {
    Guarded(u"Exception in ChooseFile, ReadFile"_s, [this] {
        const QString path = QFileDialog::getOpenFileName(this);
        if (path.isEmpty()) {
            enableRowButtons();
            return;
        }
        // The table keeps its rows until the whole file has been read: a question closed with
        // Escape or a file that cannot be read loses nothing.
        WarnWindow::Ask(1,
                        u"Please select textencoding to use."_s + u"\n"_s +
                            u"[MacOSX≈UTF-8, Windows≈WinLatin1]"_s,
                        u"UTF-8"_s, u"WinLatin1"_s, u"MacRoman"_s);
        const std::optional<TextEncoding> encoding =
            AddressListReader::encodingForAnswer(GlobalModule::WarnWindowResult);
        if (!encoding)
            return;
        AdresslistBox->table()->replaceRows(AddressListReader::readFile(path, *encoding));
        enableRowButtons();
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
