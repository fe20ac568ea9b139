#pragma once

#include "core/table/AddressRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// Which source columns of a list fill the table's columns (name ... longitude) and the region; a
// source column that fills none is carried with its row (AddressList). Street may join two source
// columns with a blank ("Address 1" + "Address 2", street + house number).
//
// Its text form is the command line's --map and what the preferences remember per header:
// "street=Address 1+Address 2,zip=Postal,city=Town,region=State"; a target with nothing after
// "=" takes no column. Header names are compared ignoring letter case and surrounding blanks.
class ColumnMapping {
public:
    // Targets 1 to 8 are the table's columns, Region the ninth.
    static constexpr int Region = AddressRecord::ColumnCount;
    static constexpr int Targets = AddressRecord::ColumnCount; // 1 ... Region
    static constexpr int MaxStreetParts = 2;

    // The target's name in the text form: "name" ... "longitude", "region".
    static QString targetName(int target);

    // Pre-set from the names of the header: the list's own names, common ones, region names,
    // and a second street part ("Address 2", house number) after the street.
    static ColumnMapping fromNames(const QStringList &headers);
    // The choice in text form over the names' pre-set; none, with `error` set, when it names a
    // target or a column that does not exist.
    static std::optional<ColumnMapping> fromText(QStringView text, const QStringList &headers,
                                                 QString *error);
    QString toText(const QStringList &headers) const;
    // The preferences key under which the choice for a header is remembered: the same names in
    // the same order share it.
    static QString preferencesKey(const QStringList &headers);
    // The remembered choice `text` for `headers` when it can still be used; empty when not.
    static QString usableText(const QString &text, const QStringList &headers);
    // The mapping a list is read with: `text` over the names (by the names alone when empty).
    // Throws ImportRefusal when the text cannot be used or nothing at all is mapped.
    static ColumnMapping forList(const QStringList &headers, const QString &text);

    // 0-based source fields of a target (1 ... Region); empty when none.
    const QList<int> &fields(int target) const { return m_fields[size_t(target - 1)]; }
    void setFields(int target, QList<int> fields);
    // True when street or city takes a column: what a list needs to be read without asking.
    bool namesAddress() const;
    // The source fields that are carried, in file order, among `fieldCount`.
    std::vector<int> carriedFields(int fieldCount) const;

    friend bool operator==(const ColumnMapping &, const ColumnMapping &) = default;

private:
    std::array<QList<int>, Targets> m_fields;
};
