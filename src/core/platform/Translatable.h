#pragma once

#include <QCoreApplication>
#include <QString>

// A text that is a constant where it is defined (marked there for lupdate with
// QT_TRANSLATE_NOOP) and translated where it is shown: toString() gives it in the language
// installed, the English source where none is.
struct Translatable {
    const char *context;
    const char *source;

    QString toString() const { return QCoreApplication::translate(context, source); }
};
