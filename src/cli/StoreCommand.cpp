/*
 * Carries out the "store" command: run checks the arguments and hands a copy or an info action to
 * its own helper. Each helper opens its stores through opened and walks every answer of the source
 * with forEach. copy keeps each answer in the target and flushes it in batches, while info tallies
 * answers by outcome, service and hand and finds the oldest storage time. A store that cannot be
 * opened or read becomes a notice through Console and the CommandLine::WorkFailed status; on
 * success one summary is printed.
 */
#include "cli/StoreCommand.h"

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "core/store/AnswerStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMap>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace StoreCommand {
namespace {

// The command's name, as usage errors and the help text show it.
constexpr QStringView Command = u"store";
// Answers copied between two commits of the store written into, and between two lines telling
// how far the copy has come.
constexpr qint64 CopyBatch = 1000;
// With CopyBatch at 1000, every tenth flush coincides with a progress line: after 25,000 answers
// the loop has flushed 25 times and printed 2 lines (at 10,000 and 20,000).
constexpr qint64 ProgressEvery = 10000;

// A store opened for these commands: nothing in it is too old to be copied or counted, so
// nothing is removed when it opens. Empty when it cannot be used, which is then told.
std::unique_ptr<AnswerStore> opened(const QString &where) {
    // The largest allowed age is passed as the maximum age, so opening the store removes nothing;
    // settings that are not enabled mean the text named no usable store.
    const AnswerStoreSettings settings = AnswerStoreSettings::fromValues(
        where, QString::number(AnswerStoreSettings::MaximumMaxAgeDays));
    // A blank name is refused here even when the settings would accept it.
    if (!settings.enabled || where.trimmed().isEmpty()) {
        CommandLine::usageError(
            Command.toString(),
            QCoreApplication::translate(
                "StoreCommand", "\"%1\" is no store: name an SQLite file or a postgresql:// URI.")
                .arg(where));
        // The usage error has already been told, so callers only return WorkFailed.
        return nullptr;
    }
    auto store = std::make_unique<AnswerStore>(settings);
    // A store that was built but reports trouble is told and dropped, so callers never work with
    // it.
    if (!store->trouble().isEmpty()) {
        Console::error(store->trouble());
        return nullptr;
    }
    return store;
}

// A store's own notice, if it failed on the way.
int failed(const AnswerStore &store) {
    // Falls back to a generic message naming the store when the store itself left no trouble text.
    Console::error(
        store.trouble().isEmpty()
            ? QCoreApplication::translate("StoreCommand", "The answer store %1 could not be read.")
                  .arg(store.shownName())
            : store.trouble());
    return CommandLine::WorkFailed;
}

// The source is opened first; if it fails, the target is never opened.
int copy(const QString &fromWhere, const QString &toWhere, bool quiet) {
    const std::unique_ptr<AnswerStore> from = opened(fromWhere);
    if (!from)
        return CommandLine::WorkFailed;
    const std::unique_ptr<AnswerStore> to = opened(toWhere);
    if (!to)
        return CommandLine::WorkFailed;
    qint64 copied = 0;
    // Each answer is kept as it is read; every CopyBatch answers the target is flushed so that
    // work is committed as it goes.
    const bool read = from->forEach([&](const AnswerKey &key, const StoredAnswer &answer) {
        to->keep(key, answer);
        if (++copied % CopyBatch == 0)
            to->flush();
        if (!quiet && copied % ProgressEvery == 0)
            Console::line(
                QCoreApplication::translate("StoreCommand", "%L1 answers copied").arg(copied));
    });
    // Commits the remainder, for example the last 345 of 2,345 answers, and runs even when the
    // read failed, so answers copied before the failure are kept.
    to->flush();
    // The source's failure is told before the target's, and only one of them is told.
    if (!read)
        return failed(*from);
    // The results of keep and flush are not looked at, so a failure of the target shows only
    // through trouble() once everything is flushed.
    if (!to->trouble().isEmpty())
        return failed(*to);
    // Only exactly one answer takes the singular; zero uses the plural form.
    Console::print(
        (copied == 1
             ? QCoreApplication::translate("StoreCommand", "%L1 answer copied from %2 to %3.")
             : QCoreApplication::translate("StoreCommand", "%L1 answers copied from %2 to %3."))
            .arg(copied)
            .arg(from->shownName(), to->shownName()));
    return CommandLine::Success;
}

// QMap walks its keys in sorted order, so {"": 2, "found": 5} becomes "(none) 2, found 5"; an
// empty map gives "-".
QString counted(const QMap<QString, qint64> &counts) {
    QStringList parts;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        parts.append((count.key().isEmpty() ? QCoreApplication::translate("StoreCommand", "(none)")
                                            : count.key()) +
                     u' ' + QString::number(count.value()));
    return parts.isEmpty() ? u"-"_s : parts.join(u", "_s);
}

int info(const QString &where) {
    const std::unique_ptr<AnswerStore> store = opened(where);
    if (!store)
        return CommandLine::WorkFailed;
    qint64 answers = 0;
    qint64 byHand = 0;
    QMap<QString, qint64> byStatus;
    QMap<QString, qint64> byService;
    QDateTime oldest;
    // Counts are taken in one pass over the store, so a store that fails midway prints nothing at
    // all.
    const bool read = store->forEach([&](const AnswerKey &key, const StoredAnswer &answer) {
        ++answers;
        ++byStatus[answer.status];
        // Answers are grouped by service and protocol together, as in "name (protocol)".
        ++byService[key.service + u" ("_s + key.protocol + u')'];
        byHand += answer.byHand ? 1 : 0;
        // oldest starts invalid, so the first answer always sets it; an empty store leaves it
        // invalid and "-" is printed.
        if (!oldest.isValid() || answer.storedAt < oldest)
            oldest = answer.storedAt;
    });
    if (!read)
        return failed(*store);
    // All seven values are filled in one multi-argument arg call, so a store name that itself
    // contains "%2" is not substituted again.
    Console::print(
        QCoreApplication::translate("StoreCommand",
                                    "Store: %1\nSchema version: %2\nAnswers: %3\nBy outcome: %4\n"
                                    "By service: %5\nBy hand: %6\nOldest: %7")
            .arg(store->shownName(), QString::number(store->schemaVersion()),
                 QString::number(answers), counted(byStatus), counted(byService),
                 QString::number(byHand),
                 oldest.isValid() ? oldest.toString(Qt::ISODate) : u"-"_s));
    return CommandLine::Success;
}

} // namespace

int run(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "StoreCommand",
        "Moves answers between answer stores, or tells what one holds. A store is the path of "
        "an SQLite file or a PostgreSQL URI (postgresql://user@host:5432/database), as the "
        "AnswerStore preference takes it; its password comes from ~/.pgpass or PGPASSWORD.\n"
        "  copy FROM TO  copy every answer of FROM into TO (a hand answer wins over a "
        "service's)\n"
        "  info STORE    the store's schema version and its counts"));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption quiet{
        {u"q"_s, u"quiet"_s},
        QCoreApplication::translate("StoreCommand", "Tell nothing of the progress.")};
    parser.addOption(quiet);
    parser.addPositionalArgument(u"ACTION"_s,
                                 QCoreApplication::translate("StoreCommand", "copy or info."),
                                 u"copy FROM TO | info STORE"_s);
    // usageError's return value is the exit status.
    if (!parser.parse(arguments))
        return CommandLine::usageError(Command.toString(), parser.errorText());
    if (parser.isSet(helpOption) || parser.isSet(u"help-all"_s)) {
        // arguments.first() is the program's name, which the command's help shows.
        Console::print(CommandLine::commandHelp(parser, arguments.first(), Command));
        return CommandLine::Success;
    }
    const QStringList rest = parser.positionalArguments();
    const QString action = rest.value(0);
    // The counts must match exactly: "copy A" or "copy A B C" falls through to the usage error.
    // --quiet only affects copy.
    if (action == u"copy"_s && rest.size() == 3)
        return copy(rest[1], rest[2], parser.isSet(quiet));
    if (action == u"info"_s && rest.size() == 2)
        return info(rest[1]);
    return CommandLine::usageError(
        Command.toString(),
        QCoreApplication::translate("StoreCommand",
                                    "Use \"store copy FROM TO\" or \"store info STORE\"."));
}

} // namespace StoreCommand
