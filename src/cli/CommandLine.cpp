/*
 * Runs the program without its window, as the geocode, convert or store command. wanted decides
 * from the raw arguments whether this path is taken at all. run sets up a QCoreApplication and
 * calls dispatch, which answers --help and --version, picks the command and hands store its
 * arguments unparsed. For geocode and convert, runCommand parses the command's own options, and
 * jobOf turns them into a checked Job, which GeocodeCommand or TableFiles then carry out. Each
 * refusal goes through usageError, which prints the reason and a pointer to --help and returns
 * BadUsage.
 */
#include "cli/CommandLine.h"

#include "cli/Console.h"
#include "cli/GeocodeCommand.h"
#include "cli/Job.h"
#include "cli/StoreCommand.h"
#include "cli/TableFiles.h"
#include "core/files/SameFile.h"
#include "core/net/ApplicationIdentity.h"
#include "core/platform/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace CommandLine {
namespace {

// The command names, compared with the first positional argument in dispatch and with raw argv
// entries in wanted.
constexpr QStringView Geocode = u"geocode";
constexpr QStringView Convert = u"convert";
constexpr QStringView Store = u"store";

struct EncodingName {
    QStringView name;
    TextEncoding encoding;
};
// The only names --encoding accepts. encodingNamed matches them case-insensitively, so "UTF-8"
// works too. Any other name yields none, which jobOf refuses.
constexpr std::array<EncodingName, 3> EncodingNames{{{u"utf-8", TextEncoding::Utf8},
                                                     {u"windows-1252", TextEncoding::WindowsLatin1},
                                                     {u"macintosh", TextEncoding::MacRoman}}};

std::optional<TextEncoding> encodingNamed(QStringView name) {
    for (const EncodingName &known : EncodingNames) {
        if (name.compare(known.name, Qt::CaseInsensitive) == 0)
            return known.encoding;
    }
    return std::nullopt;
}

// The options of both sub-commands; geocode has them all, convert the first seven.
struct Options {
    QCommandLineOption encoding{
        u"encoding"_s,
        QCoreApplication::translate(
            "CommandLine",
            "Character set of INPUT: utf-8, windows-1252 or macintosh. Without it, a "
            "tab-separated list is read as utf-8, and a CSV list (or any list with --map) as "
            "utf-8 where its text is valid UTF-8, else as windows-1252; a spreadsheet names its "
            "own."),
        u"name"_s};
    QCommandLineOption sheet{
        u"sheet"_s,
        QCoreApplication::translate(
            "CommandLine",
            "The sheet of a spreadsheet INPUT to read; the first with a header row if not given."),
        u"NAME"_s};
    QCommandLineOption map{
        u"map"_s,
        QCoreApplication::translate(
            "CommandLine",
            "Which columns of INPUT fill plotfinch's, such as street=Address 1+Address 2,"
            "zip=Postal,city=Town,region=State; the others by their names. If not given: the "
            "choice the window remembers for a CSV list or a spreadsheet with the same columns, "
            "else the names."),
        u"CHOICE"_s};
    QCommandLineOption tab{
        u"tab"_s,
        QCoreApplication::translate("CommandLine",
                                    "Save the placemark table to FILE (- for standard output)."),
        u"FILE"_s};
    QCommandLineOption kml{
        u"kml"_s,
        QCoreApplication::translate("CommandLine",
                                    "Save the KML document to FILE (- for standard output)."),
        u"FILE"_s};
    // --out is the one output option that may repeat. jobOf refuses a second --encoding, --sheet,
    // --map, --tab, --kml or --format, and a second --rows for geocode.
    QCommandLineOption out{
        u"out"_s,
        QCoreApplication::translate(
            "CommandLine",
            "Save the list with its outcomes to FILE, in the format its extension names: %1 "
            "(- for standard output, with --format). May be given more than once.")
            .arg(ExportFormat::extensionList()),
        u"FILE"_s};
    QCommandLineOption format{
        u"format"_s,
        QCoreApplication::translate(
            "CommandLine",
            "The format of each --out FILE whose name has none of those extensions."),
        u"NAME"_s};
    QCommandLineOption rows{
        u"rows"_s,
        QCoreApplication::translate(
            "CommandLine", "Geocode only these rows of INPUT, numbered from 1, such as 1-20,35."),
        u"LIST"_s};
    // The options from here on are flags without a value, read with isSet alone.
    QCommandLineOption onlyMissing{
        u"only-missing"_s,
        QCoreApplication::translate(
            "CommandLine",
            "Geocode only the rows whose latitude or longitude is empty, \"error\" or \"data\".")};
    QCommandLineOption askAgain{
        u"ask-again"_s,
        QCoreApplication::translate("CommandLine", "Ask the service for every row geocoded, even "
                                                   "where the answer store holds an answer.")};
    // Either -q or --quiet sets it. Both commands add it, and jobOf reads it for either.
    QCommandLineOption quiet{
        {u"q"_s, u"quiet"_s},
        QCoreApplication::translate("CommandLine", "Tell nothing of the progress.")};
    QCommandLineOption dryRun{
        u"dry-run"_s,
        QCoreApplication::translate("CommandLine",
                                    "Tell how many requests the run would send and show the first "
                                    "(the key blanked), without sending any or saving anything.")};
};

// Qt's parser offers --help-all beside --help, for the options of its GUI as well, which a
// command has none of: both show the same.
bool asksForHelp(const QCommandLineParser &parser, const QCommandLineOption &helpOption) {
    // --help-all is looked up by name because addHelpOption returns only the --help option.
    return parser.isSet(helpOption) || parser.isSet(u"help-all"_s);
}

// The job that the sub-command's arguments describe, checked as far as it can be before INPUT
// is read; none when they are wrong, which is then told.
std::optional<Job> jobOf(const QCommandLineParser &parser, const Options &options,
                         QStringView command) {
    const QString name = command.toString();
    // The lambda returns std::nullopt_t, which converts to an empty optional<Job> at each return,
    // so every check below is a single return that also prints why.
    const auto refuse = [&name](const QString &text) {
        usageError(name, text);
        return std::nullopt;
    };
    // Exactly one positional argument is allowed. With "in.csv extra", the refusal names "extra".
    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty())
        return refuse(QCoreApplication::translate(
            "CommandLine", "No INPUT given: name the address list to read."));
    if (inputs.size() > 1)
        return refuse(QCoreApplication::translate("CommandLine",
                                                  "Only one INPUT is read; \"%1\" is one too many.")
                          .arg(inputs[1]));
    Job job;
    job.input = inputs.first();
    // values() lists each occurrence, so "--tab a --tab b" gives two and is refused, which isSet
    // alone could not tell.
    const auto givenTwice = [&parser](const QCommandLineOption &option) {
        return parser.values(option).size() > 1;
    };
    for (const QCommandLineOption *option : {&options.encoding, &options.sheet, &options.map,
                                             &options.tab, &options.kml, &options.format}) {
        if (givenTwice(*option))
            return refuse(
                QCoreApplication::translate("CommandLine", "--%1 is given more than once.")
                    .arg(option->names().constLast()));
    }
    // An unknown name is refused rather than ignored, because reading the list in the wrong
    // character set would go unnoticed.
    if (parser.isSet(options.encoding)) {
        job.encoding = encodingNamed(parser.value(options.encoding));
        if (!job.encoding)
            return refuse(QCoreApplication::translate(
                              "CommandLine",
                              "Unknown --encoding \"%1\": use utf-8, windows-1252 or macintosh.")
                              .arg(parser.value(options.encoding)));
    }
    // value() of an absent option is an empty string, so from here on an empty sheet, mapping or
    // output means "not given".
    job.sheet = parser.value(options.sheet);
    job.mapping = parser.value(options.map);
    job.tabOutput = parser.value(options.tab);
    job.kmlOutput = parser.value(options.kml);
    const QStringList outs = parser.values(options.out);
    // An option given with an empty value, such as --tab "", is set yet empty. It is refused here
    // so that empty can safely mean absent below. The same goes for any empty --out.
    if ((parser.isSet(options.tab) && job.tabOutput.isEmpty()) ||
        (parser.isSet(options.kml) && job.kmlOutput.isEmpty()) || outs.contains(QString()))
        return refuse(QCoreApplication::translate(
            "CommandLine", "An output needs a file name, or - for standard output."));
    // named is the fallback format for --out files whose name carries no known extension.
    const ExportFormat *named = nullptr;
    if (parser.isSet(options.format)) {
        named = ExportFormat::named(parser.value(options.format));
        if (!named)
            return refuse(
                QCoreApplication::translate("CommandLine", "Unknown --format \"%1\": use %2.")
                    .arg(parser.value(options.format), ExportFormat::extensionList()));
    }
    // A recognised extension wins over --format. Standard output has no extension, so "--out -"
    // without --format is refused.
    for (const QString &out : outs) {
        const ExportFormat *format =
            out == Job::StandardOutput ? nullptr : ExportFormat::forPath(out);
        if (!format && !named)
            return refuse(QCoreApplication::translate(
                              "CommandLine", "--out %1: the name has no extension of a format "
                                             "(%2); name one with --format.")
                              .arg(out, ExportFormat::extensionList()));
        job.formatOutputs.push_back({out, format ? format : named});
    }
    // geocode needs at least one output unless it is a dry run. convert refuses no output and also
    // --tab with --kml, but an --out may come beside either.
    const bool none = job.tabOutput.isEmpty() && job.kmlOutput.isEmpty() && outs.isEmpty();
    const bool both = !job.tabOutput.isEmpty() && !job.kmlOutput.isEmpty();
    // Only geocode adds --dry-run, so the flag is read for geocode alone.
    const bool dryRun = command == Geocode && parser.isSet(options.dryRun);
    if (command == Geocode && none && !dryRun)
        return refuse(QCoreApplication::translate(
            "CommandLine", "Name at least one output: --tab FILE or --kml FILE."));
    if (command == Convert && (none || both))
        return refuse(QCoreApplication::translate("CommandLine",
                                                  "Name one output: --tab FILE or --kml FILE."));
    // The tab and kml pair is checked first so that it gets its own message. The loop below still
    // compares every output pair.
    if (both && (job.tabOutput == job.kmlOutput || sameFile(job.tabOutput, job.kmlOutput)))
        return refuse(job.tabOutput == Job::StandardOutput
                          ? QCoreApplication::translate(
                                "CommandLine", "Only one output can go to standard output.")
                          : QCoreApplication::translate("CommandLine",
                                                        "--tab and --kml name the same file."));
    // Every output against the list it comes from and against every other: writing one would
    // destroy the other, through a symlink or a hard link as well.
    QStringList paths{job.tabOutput, job.kmlOutput};
    paths += outs;
    // The empty strings stand for an absent --tab or --kml and are dropped before comparing.
    paths.removeAll(QString());
    for (qsizetype a = 0; a < paths.size(); ++a) {
        if (paths[a] == Job::StandardOutput) {
            // A later "-" means two outputs to standard output. For {"-", "a.kml", "-"}, the
            // refusal comes at a = 0. A lone "-" skips the file checks.
            if (paths.indexOf(Job::StandardOutput, a + 1) > a)
                return refuse(QCoreApplication::translate(
                    "CommandLine", "Only one output can go to standard output."));
            continue;
        }
        // Standard output never reaches this test, so INPUT "-" beside an output "-" is allowed.
        if (sameFile(paths[a], job.input))
            return refuse(
                QCoreApplication::translate("CommandLine", "The output %1 is the INPUT %2.")
                    .arg(paths[a], job.input));
        // b starts after a, so each pair is compared once. Three paths give three comparisons.
        for (qsizetype b = a + 1; b < paths.size(); ++b)
            if (paths[b] != Job::StandardOutput && sameFile(paths[a], paths[b]))
                return refuse(
                    QCoreApplication::translate("CommandLine", "%1 and %2 name the same file.")
                        .arg(paths[a], paths[b]));
    }
    if (command == Geocode) {
        if (givenTwice(options.rows))
            return refuse(
                QCoreApplication::translate("CommandLine", "--rows is given more than once."));
        // parse fills error with its reason, which is printed after the option's name.
        if (parser.isSet(options.rows)) {
            QString error;
            job.rows = RowRanges::parse(parser.value(options.rows), error);
            if (!job.rows)
                return refuse(u"--rows: "_s + error);
        }
        job.onlyMissing = parser.isSet(options.onlyMissing);
        job.askAgain = parser.isSet(options.askAgain);
        job.dryRun = dryRun;
    }
    job.quiet = parser.isSet(options.quiet);
    return job;
}

// Builds a fresh parser for one command: the shared options first, then geocode's extras, or only
// --quiet for convert. An option that was not added is unknown to parse, which fails with Qt's own
// error text.
int runCommand(QStringView command, const QStringList &arguments) {
    QCommandLineParser parser;
    Options options;
    const QCommandLineOption helpOption = parser.addHelpOption();
    parser.addPositionalArgument(
        u"INPUT"_s,
        QCoreApplication::translate(
            "CommandLine",
            "The address list to read: tab-separated, CSV (.csv; its character set detected "
            "unless --encoding is given), a spreadsheet (.xlsx, .ods), or - for tab-separated or "
            "CSV text on standard input."));
    parser.addOptions({options.encoding, options.sheet, options.map, options.tab, options.kml,
                       options.out, options.format});
    if (command == Geocode) {
        parser.setApplicationDescription(QCoreApplication::translate(
            "CommandLine",
            "Geocodes the rows of an address list as the window's \"Fetch geocoordinates...\" "
            "does (the same preferences file and answer store), then saves the list. Ctrl+C "
            "cancels and saves the rows done so far."));
        parser.addOptions(
            {options.rows, options.onlyMissing, options.askAgain, options.quiet, options.dryRun});
    } else {
        parser.setApplicationDescription(QCoreApplication::translate(
            "CommandLine",
            "Saves an address list as a placemark table or a KML document, without the "
            "network."));
        parser.addOption(options.quiet);
    }
    if (!parser.parse(arguments))
        return usageError(command.toString(), parser.errorText());
    if (asksForHelp(parser, helpOption)) {
        // arguments.first() is the program name, which commandHelp puts in the usage line.
        Console::print(commandHelp(parser, arguments.first(), command));
        return Success;
    }
    const std::optional<Job> job = jobOf(parser, options, command);
    if (!job)
        return BadUsage;
    // geocode runs its own job. convert reads, opens and saves in that order and stops at the
    // first step that fails, which gives WorkFailed.
    if (command == Geocode)
        return GeocodeCommand(*job).run();
    TableFiles files(*job);
    return files.read() && files.open() && files.save() ? Success : WorkFailed;
}

// The top-level parse knows only the program's help and version options. Everything from the
// command on is left positional for the command's own parser.
int dispatch(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Address lists to map placemarks. Without arguments plotfinch opens its window; with "
        "a command it works without one:\n"
        "  geocode  geocode an address list and save it\n"
        "  convert  save an address list as a placemark table or KML document\n"
        "  store    copy answers between answer stores, or tell what one holds\n"
        "\"plotfinch COMMAND --help\" tells more of each."));
    // The options after the command are the command's.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(
        u"COMMAND"_s, QCoreApplication::translate("CommandLine", "geocode, convert or store."),
        u"COMMAND [options]"_s);
    if (!parser.parse(arguments))
        return usageError({}, parser.errorText());
    if (parser.isSet(versionOption)) {
        Console::print(ApplicationIdentity::Name.toString() + u' ' +
                       ApplicationIdentity::version());
        return Success;
    }
    if (asksForHelp(parser, helpOption)) {
        Console::print(commandHelp(parser, arguments.first(), {}));
        return Success;
    }
    // rest holds the command and everything after it. The program name is put back in front of its
    // arguments, so the command's parser sees an ordinary argument list.
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty())
        return usageError({}, QCoreApplication::translate("CommandLine", "No command given."));
    const QString command = rest.first();
    // store parses its arguments itself and is handed them before the name check of the other two
    // commands.
    if (command == Store)
        return StoreCommand::run(QStringList{arguments.first()} + rest.mid(1));
    if (command != Geocode && command != Convert)
        return usageError(
            {}, QCoreApplication::translate(
                    "CommandLine", "Unknown command \"%1\": use geocode, convert or store.")
                    .arg(command));
    return runCommand(command, QStringList{arguments.first()} + rest.mid(1));
}

} // namespace

// Decides from the raw arguments, without Qt's parser, whether the command line takes over from
// the window. With "prog list.csv" and an existing file, it returns false and the window loads the
// file. With "prog geocode …", or with a name that is no file, it returns true, and dispatch then
// reports the unknown command.
bool wanted(int argc, char **argv) {
    if (argc < 2)
        return false;
    if (argv[1][0] != '-') {
        // A file alone is for the window to load, as a file manager's "Open with" passes it.
        const QLatin1StringView first(argv[1]);
        return argc > 2 || first == Geocode || first == Convert ||
               !QFileInfo(QString::fromLocal8Bit(argv[1])).isFile();
    }
    // Only these options count as the first argument. Any other leading option, such as "-x",
    // counts only when a command follows it.
    for (const char *option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
        if (std::strcmp(argv[1], option) == 0)
            return true;
    }
    // An option of a command given before it is still meant for the command.
    for (int index = 2; index < argc; ++index) {
        const QLatin1StringView argument(argv[index]);
        if (argument == Geocode || argument == Convert || argument == Store)
            return true;
    }
    return false;
}

// A QCoreApplication with no widgets. Name and version are set before dispatch so that --version
// and the help text can show them, and any exception ends the work with WorkFailed.
int run(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(ApplicationIdentity::Name.toString());
    QCoreApplication::setApplicationVersion(ApplicationIdentity::version());
    Translations::install();
    try {
        return dispatch(QCoreApplication::arguments());
    } catch (const std::exception &error) {
        // What no step foresaw (memory running out on a huge list) ends the work, not a crash.
        Console::error(QString::fromLocal8Bit(error.what()));
        return WorkFailed;
    }
}

// Qt's help text names only the program in its usage line. For a command, that translated "Usage:
// %1" line is rewritten, for example to "Usage: prog geocode". The lookup uses Qt's own
// translation context, so the rewrite matches under any installed translation.
QString commandHelp(const QCommandLineParser &parser, const QString &program, QStringView command) {
    QString text = parser.helpText();
    const char *const parserContext = "QCommandLineParser";
    const char *const usage = "Usage: %1";
    if (!command.isEmpty())
        text.replace(QCoreApplication::translate(parserContext, usage).arg(program),
                     QCoreApplication::translate(parserContext, usage)
                         .arg(program + u' ' + command.toString()));
    return text.trimmed();
}

// Prefixes the message with the command when there is one, as in "geocode: No INPUT given…", then
// points to the matching --help. It always returns BadUsage, so callers can return its result
// directly.
int usageError(const QString &command, const QString &text) {
    const QString program = ApplicationIdentity::Name.toString();
    Console::error(command.isEmpty() ? text : command + u": "_s + text);
    Console::line(QCoreApplication::translate("CommandLine", "Try \"%1 --help\".")
                      .arg(command.isEmpty() ? program : program + u' ' + command));
    return BadUsage;
}

} // namespace CommandLine
