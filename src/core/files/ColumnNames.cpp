/*
 * Recognises a header field's column by its name. ownColumn checks the eight own names whole.
 * aliasColumn trims the field, then tries the own names and after them a table of common names.
 * namesRegion and namesStreetPart check two further lists in the same trimmed way. Every
 * comparison ignores letter case, and ColumnMapping::fromNames asks them in that order, taking the
 * first that matches.
 */
#include "core/files/ColumnNames.h"

#include <algorithm>
#include <span>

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
    {u"lng", AddressRecord::Longitude},     {u"Address 1", AddressRecord::Street},
    {u"Address1", AddressRecord::Street},   {u"address line 1", AddressRecord::Street},
    {u"Postal", AddressRecord::Zip},        {u"zipcode", AddressRecord::Zip},
    {u"Stadt/Ort", AddressRecord::City},
};

// Region and street-part names are matched like the common names: trimmed and ignoring letter
// case.
constexpr QStringView RegionNames[] = {u"region",  u"state",       u"province",
                                       u"county",  u"Bundesland",  u"Kanton",
                                       u"Provinz", u"département", u"région"};

constexpr QStringView StreetPartNames[] = {u"Address 2",    u"Address2",   u"address line 2",
                                           u"house number", u"Hausnummer", u"Hausnr",
                                           u"numéro"};

bool anyNames(QStringView field, std::span<const QStringView> names) {
    const QStringView name = field.trimmed();
    return std::any_of(names.begin(), names.end(), [name](QStringView known) {
        return name.compare(known, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// There is no trimming here: " city" is not an own name and is found only by aliasColumn. The
// result is the 1-based column, e.g. "City" gives 5.
int ownColumn(QStringView field) {
    for (size_t c = 0; c < Own.size(); ++c) {
        if (field.compare(Own[c], Qt::CaseInsensitive) == 0)
            return int(c) + 1;
    }
    return 0;
}

int aliasColumn(QStringView field) {
    const QStringView name = field.trimmed();
    // Own names are tried on the trimmed field first, so the alias table need not list them.
    if (const int column = ownColumn(name))
        return column;
    // Blanks inside a name such as "postal code" must match exactly; only the blanks around the
    // field are ignored.
    for (const Alias &alias : Aliases) {
        if (name.compare(alias.name, Qt::CaseInsensitive) == 0)
            return alias.column;
    }
    return 0;
}

bool namesRegion(QStringView field) {
    return anyNames(field, RegionNames);
}

bool namesStreetPart(QStringView field) {
    return anyNames(field, StreetPartNames);
}

} // namespace ColumnNames
