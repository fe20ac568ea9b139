/*
 * Reads the coordinates a user types into a row's cells and writes them back in one fixed form.
 * read splits the text into one or two numbers and takes the other cell's number when only one was
 * typed. It then passes the pair to of, which checks the ranges and formats each coordinate with
 * seven decimals. Any failure gives an invalid position and a refusal in plain words.
 */
#include "core/geo/HandPosition.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace HandPosition {
namespace {

constexpr int Decimals = 7;

// A decimal number with "." as the point; no exponent, no group separators, nothing else.
std::optional<double> number(QStringView text) {
    static const QRegularExpression decimal(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"_s);
    const QString trimmed = text.trimmed().toString();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

QString cell(double value) {
    // Fixed notation, so 48.1372 becomes "48.1372000".
    return QString::number(value, 'f', Decimals);
}

QString both() {
    return QCoreApplication::translate(
        "HandPosition", "Both may be typed into either cell as \"48.1372, 11.5755\".");
}

} // namespace

Position of(double latitude, double longitude) {
    // The bounds are inclusive: 90 and -180 pass, 90.0000001 does not, and NaN and infinities
    // fail.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90.0 ||
        std::abs(longitude) > 180.0)
        return {};
    return {cell(latitude), cell(longitude)};
}

Typed read(QStringView text, bool intoLatitude, QStringView otherCell) {
    // Two numbers are apart by a semicolon, by white space, or by a comma and white space: a
    // comma alone may be someone's decimal point.
    static const QRegularExpression apart(u"\\s*;\\s*|,\\s+|\\s+"_s);
    // The semicolon form is tried first, so "48.1 ; 11.5" splits once. "48,1372" has no white
    // space after its comma, so it stays one part, which number then refuses.
    const QStringList parts = text.trimmed().toString().split(apart);
    std::optional<double> latitude;
    std::optional<double> longitude;
    if (parts.size() == 2) {
        latitude = number(parts[0]);
        longitude = number(parts[1]);
    } else {
        (intoLatitude ? latitude : longitude) = number(text);
        // A typed number with no number in the other cell gets its own refusal. A typed text that
        // is not a number falls through to the general refusal below.
        if ((intoLatitude ? latitude : longitude) && !number(otherCell))
            return {{},
                    (intoLatitude ? QCoreApplication::translate(
                                        "HandPosition",
                                        "The row has no longitude yet: type both coordinates. ")
                                  : QCoreApplication::translate(
                                        "HandPosition",
                                        "The row has no latitude yet: type both coordinates. ")) +
                        both()};
        (intoLatitude ? longitude : latitude) = number(otherCell);
    }
    // Two parts that are not both numbers, or a pair out of range, end here with an invalid
    // position.
    const Position position = latitude && longitude ? of(*latitude, *longitude) : Position();
    if (!position.valid())
        return {{},
                QCoreApplication::translate("HandPosition",
                                            "A latitude is a decimal number from -90 to 90, a "
                                            "longitude one from -180 to 180, with \".\" as the "
                                            "point, such as 48.1372. ") +
                    both()};
    return {position, {}};
}

} // namespace HandPosition
