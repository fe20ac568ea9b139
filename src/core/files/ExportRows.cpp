/*
 * Builds the attribute names an export writes, in the order forEachCell visits the cells, and
 * judges which text a spreadsheet would run as a formula. The constructor decides once whether the
 * region column is present, so names and cells keep the same count for every row.
 */
#include "core/files/ExportRows.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<QStringView, 8> DataHeaders{
    u"name", u"description", u"street", u"zip", u"city", u"country", u"latitude", u"longitude"};

// A number as a spreadsheet reads it: an optional sign, digits, and a decimal part.
bool isPlainNumber(QByteArrayView text) {
    if (text.startsWith('-') || text.startsWith('+'))
        text = text.sliced(1);
    const qsizetype point = text.indexOf('.');
    const QByteArrayView whole = point < 0 ? text : text.first(point);
    // Without a decimal point the fraction stands in as "0", so only the whole part is checked.
    // "-12.5" and "7" pass, while "12.", ".5" and a lone "-" fail because a part is empty.
    const QByteArrayView fraction = point < 0 ? QByteArrayView("0") : text.sliced(point + 1);
    const auto digits = [](QByteArrayView part) {
        return !part.isEmpty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(whole) && digits(fraction);
}

} // namespace

ExportRows::ExportRows(const ExportTable &table, bool guardNames)
    : m_table(table),
      // Written only when the list has a region, so that a list without one saves the
      // attributes it always had.
      m_region(std::ranges::any_of(
          table.rows, [](const AddressRecord &row) { return !row.regionUtf8().isEmpty(); })),
      m_carriedCount(int(table.carriedHeaders.size())) {
    QSet<QString> taken;
    // Duplicates are found without regard to case and renumbered from the original header: a
    // carried "Zip" meets "zip" and becomes "Zip_2", or "Zip_3" if that is taken too. An empty
    // header becomes "column". The quote prefix is added after the check, so `taken` holds
    // unguarded names.
    const auto add = [&](const QString &header) {
        QString name = header.isEmpty() ? u"column"_s : header;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = u"%1_%2"_s.arg(header.isEmpty() ? u"column"_s : header).arg(n);
        taken.insert(name.toLower());
        m_names.append(guardNames && looksLikeFormula(name.toUtf8()) ? "'" + name.toUtf8()
                                                                     : name.toUtf8());
    };
    for (QStringView header : DataHeaders)
        add(header.toString());
    if (m_region)
        add(u"region"_s);
    for (const QString &header : table.carriedHeaders)
        add(header);
    for (QStringView header : OutcomeAttributes::Names)
        add(header.toString());
}

bool ExportRows::looksLikeFormula(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return !isPlainNumber(text);
    default:
        return false;
    }
}
