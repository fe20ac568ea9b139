#pragma once

#include <QByteArrayView>
#include <QString>

// Standard error, where the command line tells how far it has come and what went wrong, and
// standard output for what it was asked to print.
namespace Console {

// The text and a line end, on standard output.
void print(const QString &text);

// Whether standard error is a terminal, where a line can be redrawn in place.
bool isTerminal();

// The bytes as they are.
void write(QByteArrayView bytes);
// The text and a line end; a control character in it other than a line end shows as U+FFFD.
void line(const QString &text);
// The program's name, then the text; each of its lines ended.
void error(const QString &text);

} // namespace Console
