#pragma once

#include <QString>
#include <QStringView>

// A position the user gives a row, by hand: written as the coordinate cells hold it, with seven
// decimals and "." as the point, whatever the locale.
namespace HandPosition {

struct Position {
    QString latitude;
    QString longitude;
    bool valid() const { return !latitude.isEmpty(); }
};

// The cells for a position; invalid (empty) when it is out of range or not a number.
Position of(double latitude, double longitude);

// What typing `text` into a coordinate cell gives: one decimal number for that cell (the other
// cell, `otherCell`, must hold one too) or both as "latitude, longitude". On a refusal the
// position is invalid and the refusal says in plain words what a cell takes.
struct Typed {
    Position position;
    QString refusal;
};
Typed read(QStringView text, bool intoLatitude, QStringView otherCell);

} // namespace HandPosition
