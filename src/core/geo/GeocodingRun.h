#pragma once

#include "core/geo/GeocodingReply.h"
#include "core/platform/Translatable.h"

struct GeocodingSettings;
struct ServiceBase;

#include <QString>
#include <QStringView>

// The decisions of a geocoding run, free of windows and sockets: what a run step does, what one
// reply does to its row and to the run, and the notices that end a run. GeocodingEngine carries
// them out.
namespace GeocodingRun {

// A row whose replies keep giving a zero coordinate is asked this often, then left with "data".
inline constexpr qint32 RetryLimit = 3;

inline constexpr Translatable Question{
    "GeocodingRun",
    QT_TRANSLATE_NOOP("GeocodingRun", "Do you which to fetch geo ccorsinates now?")};
inline constexpr Translatable ProgressTitle{
    "GeocodingRun", QT_TRANSLATE_NOOP("GeocodingRun", "fetching geodata(hit ESC to cancel)...")};
inline constexpr Translatable FinishedNotice{
    "GeocodingRun", QT_TRANSLATE_NOOP("GeocodingRun", "Fetching geodata finished.")};
inline constexpr Translatable CancelledNotice{
    "GeocodingRun", QT_TRANSLATE_NOOP("GeocodingRun", "Fetching geodata: Cancelled by user.")};
inline constexpr Translatable ErrorNotice{
    "GeocodingRun", QT_TRANSLATE_NOOP("GeocodingRun", "A communication error occurred.")};
inline constexpr QStringView ErrorMarker = u"error";
inline constexpr QStringView NoDataMarker = u"data";

enum class Step {
    Cancel,  // Escape is down: end the run, send nothing
    Request, // ask for the current row
    Finish,  // no row left
};

Step nextStep(bool escapeDown, bool rowLeft);

struct ReplyEffect {
    enum class Run {
        SameRow,   // ask for the same row again
        NextRow,   // the row is done: move on and advance the bar
        Cancelled, // Escape was down as the reply arrived: nothing written, run ends
        Refused,   // the service refused: nothing written, run ends as a failure
        Unusable,  // the reply is no answer (an error page): nothing written, run ends as a failure
        BackOff,   // the service asks to slow down: nothing written, the row asked again later
    };
    Run run = Run::NextRow;
    bool writeCells = false;
    QString latitude;
    QString longitude;
    qint32 retryCount = 0; // the run's count after this reply
};

// `mayBackOff`: a refusal that asks to slow down may still be waited out for this row.
ReplyEffect onReply(const GeocodingReply &reply, qint32 retryCount, bool escapeDown,
                    bool mayBackOff = false);

// Whether a reply is the service's answer about the address, worth keeping for later runs: a
// location with both coordinates (zero or not) or the word that there is no such place. A place
// without coordinates, refusals, error pages and replies that name some other reason say nothing
// about the address that a later run should take for an answer.
bool answersTheAddress(const GeocodingReply &reply);

// The error notice, then the cause in plain words on a line of its own.
QString errorNotice(QStringView cause);

// The notice that ends a run whose request failed on its way: `code` is one of HttpClient's
// error codes. Names the service by its host and port, never by a URL (which carries the key).
QString transferErrorNotice(int code, const ServiceBase &service, int timeoutSeconds);

// The notice that ends a run whose reply was an error page with this HTTP status.
QString httpStatusNotice(int status);

// The notice that ends a run whose reply was no answer: why, its HTTP status, or that the page
// from the service's host was no geocoding reply (a captive portal's log-in page).
QString unusableNotice(const GeocodingReply &reply, const ServiceBase &service);

// The notice that ends a run whose rows were added, removed or reordered while it lasted.
QString tableChangedNotice();

// The notice that ends a run refused by the service: the communication error, then on a line of
// its own the status (when the refusal has one) and the service's message. The key is blanked out
// should the message quote it.
QString refusalNotice(const GeocodingReply &reply, QStringView key);

// The notice that ends a run before its first request because its settings name no protocol
// that exists, no service where the protocol has no default, or no usable base; empty when they
// are fine.
QString settingsNotice(const GeocodingSettings &settings);

} // namespace GeocodingRun
