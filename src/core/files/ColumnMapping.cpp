/*
 * Builds the mapping from a list's header fields to the table's targets. fromNames sets it from
 * the header names alone. fromText starts from that and applies a typed choice item by item
 * through setFields, which keeps each source field in at most one target. forList joins the two
 * and refuses a list in which no field is mapped. toText and preferencesKey give the form in which
 * a choice is remembered per header, and usableText checks a remembered choice against the current
 * header.
 */
#include "core/files/ColumnMapping.h"

#include "core/files/ColumnNames.h"
#include "core/files/ImportRefusal.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives the index of the first header whose trimmed name equals the trimmed `name`, ignoring
// letter case, or -1 when there is none. With two equal names the leftmost wins, while fromNames
// takes the rightmost.
int headerIndex(const QStringList &headers, QStringView name) {
    const QStringView wanted = name.trimmed();
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (QStringView(headers[i]).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

} // namespace

QString ColumnMapping::targetName(int target) {
    // Targets 1 to 8 index Own directly (target 1 is "name"); only Region has no own name.
    return target == Region ? u"region"_s : ColumnNames::Own[size_t(target - 1)].toString();
}

ColumnMapping ColumnMapping::fromNames(const QStringList &headers) {
    // Among the names of each kind the rightmost counts; an own name beats any common one, as
    // in a tab-separated list.
    std::array<int, Targets> own;
    std::array<int, Targets> alias;
    own.fill(-1);
    alias.fill(-1);
    int streetPart = -1;
    // The rightmost name of a kind wins because a later field overwrites the slot. Example with
    // headers Town, city, " City ": Town sets alias city to 0, and city sets own city to 1. " City
    // " fails the whole-name test but is an own name once trimmed, so alias city becomes 2. The
    // own name wins, and city takes field 1.
    for (qsizetype i = 0; i < headers.size(); ++i) {
        const QString &name = headers[i];
        if (const int column = ColumnNames::ownColumn(name))
            own[size_t(column - 1)] = int(i);
        else if (const int aliased = ColumnNames::aliasColumn(name))
            alias[size_t(aliased - 1)] = int(i);
        else if (ColumnNames::namesRegion(name))
            alias[size_t(Region - 1)] = int(i);
        else if (ColumnNames::namesStreetPart(name))
            streetPart = int(i);
    }
    ColumnMapping mapping;
    for (int target = 1; target <= Targets; ++target) {
        const int field =
            own[size_t(target - 1)] >= 0 ? own[size_t(target - 1)] : alias[size_t(target - 1)];
        if (field >= 0)
            mapping.m_fields[size_t(target - 1)] = {field};
    }
    // After the loop, street holds at most one field, so a street part is joined only when some
    // field was found for street; otherwise the part stays carried.
    if (streetPart >= 0 && mapping.fields(AddressRecord::Street).size() == 1)
        mapping.m_fields[AddressRecord::Street - 1].append(streetPart);
    return mapping;
}

std::optional<ColumnMapping> ColumnMapping::fromText(QStringView text, const QStringList &headers,
                                                     QString *error) {
    ColumnMapping mapping = fromNames(headers);
    // Items apply left to right over the names' pre-set, so a later item can take a field from an
    // earlier one. `error` must point to a string whenever the text may be refused.
    for (QStringView item : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        // Without "=" the target text is empty, matches no target, and the item is refused below.
        const QStringView targetText = item.first(std::max<qsizetype>(equals, 0)).trimmed();
        int target = 0;
        for (int t = 1; t <= Targets; ++t) {
            if (targetText.compare(targetName(t), Qt::CaseInsensitive) == 0)
                target = t;
        }
        if (equals < 0 || target == 0) {
            *error = QCoreApplication::translate(
                         "ColumnMapping",
                         "\"%1\" names no column of plotfinch: use name, description, street, "
                         "zip, city, country, latitude, longitude or region, then \"=\" and the "
                         "list's column.")
                         .arg(item.toString());
            return std::nullopt;
        }
        QList<int> fields;
        // An empty right side gives no fields, and setFields then clears the target: "zip=" leaves
        // zip unmapped.
        for (QStringView source : item.sliced(equals + 1).split(u'+', Qt::SkipEmptyParts)) {
            const int field = headerIndex(headers, source);
            if (field < 0) {
                *error =
                    QCoreApplication::translate("ColumnMapping", "The list has no column \"%1\".")
                        .arg(source.trimmed().toString());
                return std::nullopt;
            }
            fields.append(field);
        }
        if (fields.size() > (target == AddressRecord::Street ? MaxStreetParts : 1)) {
            *error =
                QCoreApplication::translate("ColumnMapping", "Only street may join two columns.");
            return std::nullopt;
        }
        mapping.setFields(target, fields);
    }
    return mapping;
}

ColumnMapping ColumnMapping::forList(const QStringList &headers, const QString &text) {
    std::optional<ColumnMapping> mapping = fromNames(headers);
    if (!text.isEmpty()) {
        QString error;
        mapping = fromText(text, headers, &error);
        if (!mapping)
            throw ImportRefusal::withDetail(ImportRefusal::Kind::BadColumnChoice, error);
    }
    // Every field carried means nothing is mapped; an empty header (0 carried of 0) is refused the
    // same way.
    if (mapping->carriedFields(int(headers.size())).size() == size_t(headers.size()))
        throw ImportRefusal::noKnownColumn(
            headers.first(std::min<qsizetype>(headers.size(), ImportRefusal::ShownNames)),
            headers.size());
    return *mapping;
}

QString ColumnMapping::toText(const QStringList &headers) const {
    QStringList items;
    for (int target = 1; target <= Targets; ++target) {
        QStringList sources;
        for (int field : fields(target))
            sources.append(headers.value(field));
        // Every target is written, an unmapped one as "zip=", so reading the text back also clears
        // targets the names alone would fill.
        items.append(targetName(target) + u'=' + sources.join(u'+'));
    }
    return items.join(u',');
}

QString ColumnMapping::preferencesKey(const QStringList &headers) {
    // The key depends on the exact names and their order, letter case included; the hash keeps it
    // short for any header length.
    return u"ColumnChoice."_s +
           QString::fromLatin1(
               QCryptographicHash::hash(headers.join(u'\n').toUtf8(), QCryptographicHash::Sha1)
                   .toHex());
}

QString ColumnMapping::usableText(const QString &text, const QStringList &headers) {
    QString error;
    return !text.isEmpty() && fromText(text, headers, &error) ? text : QString();
}

void ColumnMapping::setFields(int target, QList<int> fields) {
    // A source column fills one target: a choice takes it from whatever had it before.
    for (QList<int> &other : m_fields)
        other.removeIf([&fields](int field) { return fields.contains(field); });
    m_fields[size_t(target - 1)] = std::move(fields);
}

bool ColumnMapping::namesAddress() const {
    return !fields(AddressRecord::Street).isEmpty() || !fields(AddressRecord::City).isEmpty();
}

std::vector<int> ColumnMapping::carriedFields(int fieldCount) const {
    std::vector<int> carried;
    for (int field = 0; field < fieldCount; ++field) {
        if (std::none_of(m_fields.begin(), m_fields.end(),
                         [field](const QList<int> &used) { return used.contains(field); }))
            carried.push_back(field);
    }
    return carried;
}
