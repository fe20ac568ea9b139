#include "core/files/ColumnNames.h"

namespace ColumnNames {
namespace {

struct Alias {
    QStringView name;
    AddressRecord::Column column;
};

// English, German and French; the README lists the same table.
constexpr Alias Aliases[] = {
    {u"nom", AddressRecord::Name},          {u"Beschreibung", AddressRecord::Description},
    {u"notes", AddressRecord::Description}, {u"Straße", AddressRecord::Street},
    {u"Strasse", AddressRecord::Street},    {u"Adresse", AddressRecord::Street},
    {u"address", AddressRecord::Street},    {u"rue", AddressRecord::Street},
    {u"PLZ", AddressRecord::Zip},           {u"Postleitzahl", AddressRecord::Zip},
    {u"postcode", AddressRecord::Zip},      {u"postal code", AddressRecord::Zip},
    {u"zip code", AddressRecord::Zip},      {u"code postal", AddressRecord::Zip},
    {u"Ort", AddressRecord::City},          {u"Stadt", AddressRecord::City},
    {u"town", AddressRecord::City},         {u"ville", AddressRecord::City},
    {u"Land", AddressRecord::Country},      {u"pays", AddressRecord::Country},
    {u"Breite", AddressRecord::Latitude},   {u"lat", AddressRecord::Latitude},
    {u"Länge", AddressRecord::Longitude},   {u"lon", AddressRecord::Longitude},
    {u"lng", AddressRecord::Longitude},
};

} // namespace

int ownColumn(QStringView field) {
    for (size_t c = 0; c < Own.size(); ++c) {
        if (field.compare(Own[c], Qt::CaseInsensitive) == 0)
            return int(c) + 1;
    }
    return 0;
}

int aliasColumn(QStringView field) {
    const QStringView name = field.trimmed();
    if (const int column = ownColumn(name))
        return column;
    for (const Alias &alias : Aliases) {
        if (name.compare(alias.name, Qt::CaseInsensitive) == 0)
            return alias.column;
    }
    return 0;
}

} // namespace ColumnNames
