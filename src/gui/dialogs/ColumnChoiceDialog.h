#pragma once

#include "core/files/ColumnMapping.h"
#include "core/files/FieldDecoder.h"
#include "core/geo/GeocodingSettings.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QTableWidget;

// The mapping step: before a list is loaded, which of its columns fill plotfinch's (and the
// region), pre-set from the names, with a preview of the first rows as they will be read; for a
// CSV list also its character set, the preview read again in the one chosen. OK loads, Escape
// keeps the table as it is. With the settings of a run it also shows the request that the first
// row would send under the choice, as the service would see it (the key blanked).
class ColumnChoiceDialog : public QDialog {
    Q_OBJECT
public:
    struct Head {
        QStringList headers;
        QList<QStringList> rows;
    };
    // `reread` gives the head in another character set; none: the list has no choice of one.
    ColumnChoiceDialog(QWidget *parent, Head head, const ColumnMapping &preset,
                       std::optional<TextEncoding> encoding,
                       std::function<Head(TextEncoding)> reread = {});

    // Shows the request of the first row (the first with an address) under the choice made.
    void showRequest(GeocodingSettings settings);

    // The choice in ColumnMapping's text form.
    QString mappingText() const;
    // The character set chosen; none while the one detected stands.
    std::optional<TextEncoding> encoding() const;

    // The combo of a target (1 ... ColumnMapping::Region); part 1 is the street's second.
    QComboBox *choice(int target, int part = 0) const;
    QComboBox *encodingChoice() const { return m_encoding; }
    // The request shown, or why none can be sent; empty without settings or a row with an
    // address.
    QString requestText() const;

private:
    void showHead();
    ColumnMapping mapping() const;
    void updateRequest();

    Head m_head;
    std::function<Head(TextEncoding)> m_reread;
    QTableWidget *m_preview;
    std::array<QComboBox *, ColumnMapping::Targets + 1> m_choices{}; // street's second last
    QComboBox *m_encoding = nullptr;
    QFormLayout *m_form;
    std::optional<GeocodingSettings> m_settings;
    QLabel *m_request = nullptr;
    bool m_encodingChosen = false;
};
