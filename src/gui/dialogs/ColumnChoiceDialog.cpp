/*
 * Lets the user map a list's columns onto the address targets before it is loaded, with a preview
 * table and, for a CSV list, a character-set combo. Each combo holds "(none)" at index 0 and the
 * header of column i at index i+1. showHead refills the preview and every combo from m_head and
 * keeps each combo's current index. A change of character set reads the head again through the
 * callback. Once showRequest has given settings, any combo change rebuilds the first row's request
 * from the preview rows under the current mapping().
 */
#include "gui/dialogs/ColumnChoiceDialog.h"

#include "core/files/ListRowBuilder.h"
#include "core/geo/GeocodingRequest.h"
#include "core/geo/GeocodingRows.h"
#include "core/geo/GeocodingRun.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// m_choices has Targets + 1 slots: target t's first combo sits at t - 1, which fills slots 0 to
// Targets - 1, so the street's second combo takes the slot left at the end.
constexpr int StreetSecond = ColumnMapping::Targets; // the index of the street's second combo
// These two arrays run in parallel: an index of the encoding combo is an index into Encodings.
constexpr std::array EncodingCaptions{u"UTF-8", u"WinLatin1", u"MacRoman"};
constexpr std::array Encodings{TextEncoding::Utf8, TextEncoding::WindowsLatin1,
                               TextEncoding::MacRoman};

} // namespace

ColumnChoiceDialog::ColumnChoiceDialog(QWidget *parent, Head head, const ColumnMapping &preset,
                                       std::optional<TextEncoding> encoding,
                                       std::function<Head(TextEncoding)> reread)
    : QDialog(parent), m_head(std::move(head)), m_reread(std::move(reread)),
      m_preview(new QTableWidget(this)), m_form(new QFormLayout) {
    setWindowTitle(tr("Columns of the list"));
    setModal(true);
    m_preview->setObjectName(u"preview"_s);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int target = 1; target <= ColumnMapping::Targets; ++target) {
        const int parts = target == AddressRecord::Street ? ColumnMapping::MaxStreetParts : 1;
        auto *row = new QHBoxLayout;
        for (int part = 0; part < parts; ++part) {
            auto *combo = new QComboBox(this);
            combo->setObjectName(
                u"choice_%1_%2"_s.arg(ColumnMapping::targetName(target)).arg(part));
            // Part 0 of target t goes to slot t - 1, and any later part goes to StreetSecond;
            // choice() and mapping() read the slots the same way.
            m_choices[size_t(part == 0 ? target - 1 : StreetSecond)] = combo;
            row->addWidget(combo, 1);
        }
        m_form->addRow(ColumnMapping::targetName(target) + (target == ColumnMapping::Region
                                                                ? tr(" (state, province, county)")
                                                                : QString()),
                       row);
    }
    if (encoding) {
        m_encoding = new QComboBox(this);
        m_encoding->setObjectName(u"encoding"_s);
        for (QStringView caption : EncodingCaptions)
            m_encoding->addItem(caption.toString());
        m_encoding->setCurrentIndex(
            int(std::find(Encodings.begin(), Encodings.end(), *encoding) - Encodings.begin()));
        m_form->addRow(tr("Character set"), m_encoding);
    }
    // The combos must hold their items before the preset indices below can be set on them.
    showHead();
    for (int target = 1; target <= ColumnMapping::Targets; ++target) {
        const QList<int> &fields = preset.fields(target);
        // A column index is stored in the combo as index + 1, and a missing field (-1) becomes 0,
        // "(none)". For example, field 2 selects item 3.
        choice(target)->setCurrentIndex(fields.value(0, -1) + 1);
        if (target == AddressRecord::Street)
            choice(target, 1)->setCurrentIndex(fields.value(1, -1) + 1);
    }
    // This is connected only after the detected encoding has been set, so the preset index neither
    // counts as the user's choice nor reads the list again.
    if (m_encoding)
        connect(m_encoding, &QComboBox::currentIndexChanged, this, [this](int index) {
            // An index of -1 only means that the combo was emptied.
            if (index < 0)
                return;
            // This is set even without a reread callback, so encoding() still reports the choice.
            m_encodingChosen = true;
            if (!m_reread)
                return;
            const Head head = m_reread(Encodings[size_t(index)]);
            // A head with another number of columns is ignored, because the combos and the preset
            // name columns by their position.
            if (head.headers.size() == m_head.headers.size()) {
                m_head = head;
                showHead();
            }
        });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The first rows of the list:"), this));
    layout->addWidget(m_preview, 1);
    layout->addLayout(m_form);
    layout->addWidget(buttons);
    resize(720, 560);
}

void ColumnChoiceDialog::showHead() {
    m_preview->clear();
    m_preview->setColumnCount(int(m_head.headers.size()));
    m_preview->setRowCount(int(m_head.rows.size()));
    m_preview->setHorizontalHeaderLabels(m_head.headers);
    for (qsizetype row = 0; row < m_head.rows.size(); ++row) {
        for (qsizetype column = 0; column < m_head.rows[row].size(); ++column) {
            // Cells past the last header have no column in the table and are left out.
            if (column < m_head.headers.size())
                m_preview->setItem(int(row), int(column),
                                   new QTableWidgetItem(m_head.rows[row][column]));
        }
    }
    for (QComboBox *combo : m_choices) {
        // The index survives the refill, so the same position stays chosen under the new headers.
        // The -1 of a still-empty combo becomes 0, "(none)".
        const int index = std::max(combo->currentIndex(), 0);
        combo->clear();
        combo->addItem(tr("(none)"));
        combo->addItems(m_head.headers);
        combo->setCurrentIndex(index);
    }
    // This is needed even when the combos' signals are connected: a restored index equal to the
    // one the refill left emits no change.
    updateRequest();
}

QComboBox *ColumnChoiceDialog::choice(int target, int part) const {
    return m_choices[size_t(part == 0 ? target - 1 : StreetSecond)];
}

ColumnMapping ColumnChoiceDialog::mapping() const {
    ColumnMapping mapping;
    for (int target = 1; target <= ColumnMapping::Targets; ++target) {
        QList<int> fields;
        // Only the street reads a second combo. Index 0 adds nothing, so a target with no choice
        // gets an empty field list.
        for (int part = 0; part < (target == AddressRecord::Street ? 2 : 1); ++part) {
            if (const int index = choice(target, part)->currentIndex(); index > 0)
                fields.append(index - 1);
        }
        mapping.setFields(target, fields);
    }
    return mapping;
}

QString ColumnChoiceDialog::mappingText() const {
    return mapping().toText(m_head.headers);
}

void ColumnChoiceDialog::showRequest(GeocodingSettings settings) {
    m_settings = std::move(settings);
    // The label and its connections are made on the first call only; later calls only replace the
    // settings.
    if (!m_request) {
        // Plain text: the cells of the list are no markup.
        m_request = new QLabel(this);
        m_request->setObjectName(u"request"_s);
        m_request->setTextFormat(Qt::PlainText);
        m_request->setWordWrap(true);
        m_request->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_form->addRow(tr("Request of the first row"), m_request);
        // Until this point a combo change rebuilds nothing, since there is no request to show.
        for (QComboBox *combo : m_choices)
            connect(combo, &QComboBox::currentIndexChanged, this,
                    &ColumnChoiceDialog::updateRequest);
    }
    updateRequest();
}

QString ColumnChoiceDialog::requestText() const {
    return m_request ? m_request->text() : QString();
}

void ColumnChoiceDialog::updateRequest() {
    // Without a label or settings there is nothing to show, and the label keeps its text.
    if (!m_request || !m_settings)
        return;
    // When the settings cannot make a request, the notice takes the request's place.
    if (const QString notice = GeocodingRun::settingsNotice(*m_settings); !notice.isEmpty()) {
        m_request->setText(notice);
        return;
    }
    // The request is built only from the preview rows, read under the mapping as currently chosen.
    ListRowBuilder builder(m_head.headers, mapping());
    for (const QStringList &cells : m_head.rows)
        builder.add(cells);
    const AddressList list = builder.finish();
    // When no preview row yields an address row, the label is left blank.
    if (list.rows.empty()) {
        m_request->clear();
        return;
    }
    // The request is built for the list's row 0 only.
    const GeocodingRow row = GeocodingRows::of(list.rows, {0}).constFirst();
    m_request->setText(GeocodingRequest::shownUrl(
        *m_settings, GeocodingRequest::addressQuery(*m_settings, row.street, row.zip, row.city,
                                                    row.country, row.region)));
}

std::optional<TextEncoding> ColumnChoiceDialog::encoding() const {
    // None is returned while the detected set stands, even if it is on show in the combo.
    if (!m_encoding || !m_encodingChosen)
        return std::nullopt;
    return Encodings[size_t(m_encoding->currentIndex())];
}
