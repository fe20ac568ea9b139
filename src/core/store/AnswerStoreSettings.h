#pragma once

#include <QString>
#include <QStringView>

// Whether runs keep their answers, where, and for how long a kept answer stands in for the
// service. Default-constructed: no store (a face turns it on from the preferences).
struct AnswerStoreSettings {
    static constexpr char16_t AnswerStoreKey[] = u"AnswerStore";
    static constexpr char16_t AnswerMaxAgeDaysKey[] = u"AnswerMaxAgeDays";
    static constexpr char16_t Off[] = u"off";
    static constexpr char16_t FileName[] = u"answers.sqlite";

    // The longest that common service terms allow keeping coordinates.
    static constexpr int DefaultMaxAgeDays = 30;
    // A century: beyond it no answer stands, and the age in milliseconds stays far from overflow.
    static constexpr int MaximumMaxAgeDays = 36500;

    bool enabled = false;
    QString path; // the store file, when enabled
    int maxAgeDays = DefaultMaxAgeDays;

    // From the two preference values (empty when absent): an empty store value is the default
    // file, "off" no store, any other the path of the store file.
    static AnswerStoreSettings fromValues(QStringView store, QStringView maxAgeDays);
    // answers.sqlite in the per-user cache folder.
    static QString defaultPath();
    // The folder of the store file, or of the default one when there is no store: where the
    // files that every process shares beside the answers go.
    QString folder() const;
};
