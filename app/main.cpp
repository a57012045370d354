// billselect: runs any kind of pick from the command line, interactively or scripted,
// and prints the results the host would read.

#include "scriptdriver.h"

#include "ado/connection.h"
#include "common/today.h"
#include "demodatabase.h"
#include "entry/dispatch.h"
#include "entry/layoutmemory.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/errorhandler.h"
#include "qivbillselect/version.h"
#include "serverdemo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

namespace {

// Exit status: 0 the job ran (for a pick: the results are printed); 1 the database could
// not be opened or the job failed; 2 bad arguments or an action that could not be done;
// 3 the pick ran to its end, but at least one error box was shown on the way.
constexpr int kBadArguments = 2;
constexpr int kFailed = 1;
constexpr int kErrorBoxShown = 3;

// Longest key column of a result table (Varchar(8000) on SQL Server); 0 keeps the default.
constexpr int kMaxKeyLen = 8000;
// Most records per document table of a demo database.
constexpr int kMaxDemoRows = 1000000;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

int usageError(const QString& reason)
{
    err() << "billselect: " << reason << Qt::endl;
    return kBadArguments;
}

QString kindList()
{
    QStringList kinds;
    for (int i = 0; i < qivbillselect::kBillTypeCount; ++i)
        kinds << QStringLiteral("%1 %2").arg(i).arg(QLatin1String(qivbillselect::kBillTypeNames[i]));
    return kinds.join(QStringLiteral(", "));
}

// KIND: a number, a gBillType member name, or that name without "gBillType"; case ignored.
// The numbers are those a host may pass: the members 0 to 42, and 43, which opens nothing
// (as ShowBillSelect(43) does).
constexpr int kLastKindNumber = qivbillselect::kBillTypeCount;

std::optional<int> parseKind(const QString& word)
{
    bool isNumber = false;
    const int number = word.toInt(&isNumber);
    if (isNumber)
        return number >= 0 && number <= kLastKindNumber ? std::optional<int>(number) : std::nullopt;
    for (int i = 0; i < qivbillselect::kBillTypeCount; ++i) {
        const QString name = QLatin1String(qivbillselect::kBillTypeNames[i]);
        if (word.compare(name, Qt::CaseInsensitive) == 0
            || word.compare(name.mid(int(std::strlen("gBillType"))), Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// Headless error boxes: one line each on stderr, line breaks written \n.
class PrintingPresenter : public forms::ErrorPresenter {
public:
    void Present(const QString& caption, const QString& text) override
    {
        QString flat = text;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        err() << "ERRORBOX: " << caption << ": " << flat << Qt::endl;
    }
};

// Counts the error boxes of a run through the host's error handler, as any host may; the
// boxes themselves are still shown (or printed, headless).
int& errorBoxCount()
{
    static int count = 0;
    return count;
}

void countErrorBoxes()
{
    qivbillselect::SetErrorHandler([](const qivbillselect::ErrorInfo&) {
        ++errorBoxCount();
        return false;
    });
}

void printRecordset(ado::Recordset& rows)
{
    QStringList header;
    for (int c = 0; c < rows.FieldCount(); ++c)
        header << rows.FieldAt(c).name;
    out() << header.join(QLatin1Char('\t')) << '\n';
    for (int r = 0; r < rows.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.FieldCount(); ++c)
            cells << rows.Text(r, c);
        out() << cells.join(QLatin1Char('\t')) << '\n';
    }
    out().flush();
}

QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/demo.db");
}

// What --help adds after the options: the actions, the kinds from the dispatch table,
// the exit codes and where the default database lives.
QString helpTail()
{
    QString text =
        QStringLiteral("\nActions of --do (controls are found by their object names: txtFilter(0), cmbFilter(1),\n"
                       "dtpBegin_Date(0), chkPosted(1), cmdOK, VSG, ...):\n");
    for (const auto& [usage, meaning] : ScriptDriver::Usages())
        text += QStringLiteral("  %1  %2\n").arg(usage, -28).arg(meaning);
    text += QStringLiteral("\nKinds (number, gBillType member, dialog caption):\n");
    for (int i = 0; i < qivbillselect::kBillTypeCount; ++i) {
        const entry::DispatchEntry* row = entry::FindDispatchEntry(i);
        const QString caption = !row ? QStringLiteral("(opens nothing)")
                                : entry::OpensDialog(i)
                                    ? QString::fromUtf8(row->caption)
                                    : QString::fromUtf8(row->caption) + QStringLiteral(" (not in this build)");
        text += QStringLiteral("  %1  %2  %3\n")
                    .arg(i, 2)
                    .arg(QLatin1String(qivbillselect::kBillTypeNames[i]), -28)
                    .arg(caption);
    }
    text +=
        QStringLiteral("  43 opens nothing either; any other number is refused (exit status 2). A kind that\n"
                       "  opens nothing returns at once and prints the results unchanged; --do actions given to\n"
                       "  it are refused (exit status 2), but for exit and close alone, which it has done already.\n");
    text +=
        QStringLiteral("\nExit status:\n"
                       "  0  done; for a pick the results are printed (BillID=, ResultSQL=, ResultTable=)\n"
                       "  1  the database cannot be opened, or the statement, the demo database or the dialog failed\n"
                       "  2  bad arguments (an empty --exec, --do actions but exit and close for a kind that opens\n"
                       "     nothing, ...), or an\n"
                       "     action that could not be done or came after the dialog had closed (one line on stderr\n"
                       "     says why)\n"
                       "  3  the pick ran to its end, but showed at least one error box (printed on stderr\n"
                       "     as ERRORBOX: CAPTION: TEXT when headless)\n");
    text += QStringLiteral("\nWithout --db the demo database is used:\n  %1\n"
                           "  It is made on first use by a kind that opens a dialog (or by --exec).\n")
                .arg(defaultDatabasePath());
    return text;
}

bool wantsHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"--do", "--make-demo", "--exec", "--help", "-h"})
            if (std::strcmp(argv[i], option) == 0 || std::strcmp(argv[i], "--help-all") == 0
                || std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0)
                return true;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Everything the command line asks for, read and checked before anything is done.
struct Options {
    QString makeDemo; // --make-demo FILE
    int rows = 200;
    QString url; // --db; empty: the demo database in the user's data directory
    bool trace = false;
    std::optional<QString> exec;
    int kind = 0;
    std::optional<QString> initSql;
    bool sortAsc = false;
    bool pinyin = false;
    bool remember = true;
    std::optional<qint16> keyLen;
    QList<ScriptAction> actions;
};

// A text to print on stdout before exiting with 0 (--help, --version).
struct Message {
    QString text;
};

// Reads the command line; on a bad argument returns the one-line reason instead.
std::variant<Options, Message, QString> readOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs a pick of the given kind and prints BillID, ResultSQL and ResultTable."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("KIND"),
        QStringLiteral("0-42, a gBillType member name, or that name without gBillType (43 opens nothing)"));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("database: a file path, sqlite:PATH, sqlite::memory: or odbc:CONNECTION-STRING"),
        QStringLiteral("URL"));
    const QCommandLineOption initSql(QStringLiteral("init-sql"), QStringLiteral("the host's extra condition"),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption sortAsc(QStringLiteral("sort-asc"), QStringLiteral("order grids by the key ascending"));
    const QCommandLineOption pinyin(QStringLiteral("pinyin"),
                                    QStringLiteral("the pickers' main search boxes also find names by pinyin initials "
                                                   "or full pinyin (PinyinSearch)"));
    const QCommandLineOption keyLen(
        QStringLiteral("key-len"),
        QStringLiteral("width of the result table's key column, 0-%1 (0: the default, 30)").arg(kMaxKeyLen),
        QStringLiteral("N"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("the date taken as today"),
                                   QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption trace(QStringLiteral("trace-sql"), QStringLiteral("print every statement to stderr"));
    const QCommandLineOption actions(QStringLiteral("do"),
                                     QStringLiteral("run headless: the actions in order, then exit (repeatable)"),
                                     QStringLiteral("ACTION"));
    const QCommandLineOption makeDemo(QStringLiteral("make-demo"), QStringLiteral("write a demo database"),
                                      QStringLiteral("URL"));
    const QCommandLineOption rows(
        QStringLiteral("rows"),
        QStringLiteral("records per document table of the demo database, 0-%1").arg(kMaxDemoRows), QStringLiteral("N"),
        QStringLiteral("200"));
    const QCommandLineOption exec(
        QStringLiteral("exec"),
        QStringLiteral("run one statement (not an empty text) of the suite's T-SQL on --db and print its rows; on "
                       "SQLite it is rewritten as the component's own statements are, and only that subset of T-SQL "
                       "runs there (README, section \"T-SQL on SQLite\": what works and what fails)"),
        QStringLiteral("SQL"));
    const QCommandLineOption noRemember(
        QStringLiteral("no-remember"),
        QStringLiteral("open the dialog in its design layout and keep nothing (clsMain::RememberLayout false); "
                       "otherwise its size, place and columns are kept per kind in %1")
            .arg(entry::LayoutMemory::FilePath()));
    parser.addOptions({db, initSql, sortAsc, pinyin, keyLen, today, trace, actions, makeDemo, rows, exec, noRemember});
    if (!parser.parse(arguments))
        return parser.errorText();
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        return Message{parser.helpText() + helpTail()};
    if (parser.isSet(QStringLiteral("version")))
        return Message{QStringLiteral("billselect %1\n").arg(QLatin1String(qivbillselect::Version()))};

    Options options;
    if (parser.isSet(today)) {
        const QDate date = QDate::fromString(parser.value(today), Qt::ISODate);
        if (!date.isValid())
            return QStringLiteral("--today needs a date YYYY-MM-DD, not \"%1\"").arg(parser.value(today));
        common::SetToday(date);
    }
    bool ok = false;
    options.rows = parser.value(rows).toInt(&ok);
    if (!ok || options.rows < 0 || options.rows > kMaxDemoRows)
        return QStringLiteral("--rows needs a whole number from 0 to %1, not \"%2\"")
            .arg(kMaxDemoRows)
            .arg(parser.value(rows));
    options.makeDemo = parser.value(makeDemo);
    options.url = parser.value(db);
    options.trace = parser.isSet(trace);
    if (parser.isSet(exec)) {
        options.exec = parser.value(exec);
        if (options.exec->trimmed().isEmpty())
            return QStringLiteral("--exec needs a statement, not an empty text");
    }
    if (!options.makeDemo.isEmpty() || options.exec)
        return options; // no pick: no KIND needed

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return positional.isEmpty()
                   ? QStringLiteral("missing KIND; kinds: ") + kindList()
                   : QStringLiteral("one KIND only, not \"%1\"").arg(positional.join(QLatin1Char(' ')));
    const std::optional<int> kind = parseKind(positional[0]);
    if (!kind) {
        bool isNumber = false;
        positional[0].toInt(&isNumber);
        const QString range = isNumber ? QStringLiteral(" (0-%1 or a name)").arg(kLastKindNumber) : QString();
        return QStringLiteral("\"%1\" is no kind%2; kinds: %3").arg(positional[0], range, kindList());
    }
    options.kind = *kind;
    if (parser.isSet(initSql))
        options.initSql = parser.value(initSql);
    options.sortAsc = parser.isSet(sortAsc);
    options.pinyin = parser.isSet(pinyin);
    options.remember = !parser.isSet(noRemember);
    if (parser.isSet(keyLen)) {
        const int width = parser.value(keyLen).toInt(&ok);
        if (!ok || width < 0 || width > kMaxKeyLen)
            return QStringLiteral("--key-len needs a whole number from 0 to %1 (0: the default, 30), not \"%2\"")
                .arg(kMaxKeyLen)
                .arg(parser.value(keyLen));
        options.keyLen = qint16(width);
    }
    for (const QString& text : parser.values(actions)) {
        QString error;
        const std::optional<ScriptAction> action = ScriptDriver::Parse(text, &error);
        if (!action)
            return error;
        options.actions << *action;
    }
    // Actions need a dialog to act on: a kind that opens none would drop them unseen. The
    // ways out (exit, close) are the exception: such a kind has already returned.
    if (!entry::OpensDialog(options.kind)) {
        const auto wayOut = [](const ScriptAction& action) {
            return action.verb == QLatin1String("exit") || action.verb == QLatin1String("close");
        };
        if (!std::all_of(options.actions.cbegin(), options.actions.cend(), wayOut))
            return QStringLiteral("kind %1 opens no dialog: the --do actions cannot be run").arg(positional[0]);
        options.actions.clear();
    }
    if (options.actions.isEmpty() && entry::OpensDialog(options.kind)
        && QGuiApplication::platformName() == QLatin1String("offscreen"))
        return QStringLiteral("no display: give the pick as --do actions");
    return options;
}

// --db and --make-demo take a database URL or a plain file path, which is an SQLite file. A
// text that begins as a URL does ("name:") names a backend, known or not, and is no path.
QString databaseUrl(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (text.isEmpty() || scheme.match(text).hasMatch())
        return text;
    return QStringLiteral("sqlite:") + text;
}

// The database of --db, or the demo database in the user's data directory, made on first
// use. A database that cannot be opened is reported in one line and gives no connection.
ado::ConnectionPtr openDatabase(const Options& options)
{
    QString url = databaseUrl(options.url);
    if (url.isEmpty()) {
        const QString path = defaultDatabasePath();
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            try {
                demo::MakeDemoDatabase(path, {options.rows, common::Today()});
            } catch (const ado::DbError& error) {
                err() << "billselect: cannot create the demo database: " << error.description << Qt::endl;
            }
        }
        url = QStringLiteral("sqlite:") + path;
    }
    try {
        ado::ConnectionPtr connection = ado::OpenConnection(url);
        if (options.trace)
            connection->SetTraceSink([](const QString& sql) { err() << "SQL: " << sql << Qt::endl; });
        return connection;
    } catch (const ado::DbError& error) {
        err() << "billselect: cannot open the database: " << error.description.simplified() << Qt::endl;
        return nullptr;
    }
}

// --make-demo takes the URL forms of --db: a bare path or sqlite:PATH is an SQLite file,
// odbc:CONNECTION-STRING a server database that gets the same tables and rows.
int makeDemo(const Options& options)
{
    const QString& target = options.makeDemo;
    try {
        if (target.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive)) {
            const ado::ConnectionPtr connection = ado::OpenConnection(target);
            demo::MakeDemoOnServer(*connection, {options.rows, common::Today()});
            out() << "wrote the demo tables into " << ado::MaskPassword(target) << Qt::endl;
            return 0;
        }
        const QString path = target.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)
                                 ? target.mid(int(std::strlen("sqlite:")))
                                 : target;
        if (path.isEmpty() || path == QLatin1String(":memory:")) {
            err() << "billselect: --make-demo needs a file, sqlite:PATH or odbc:CONNECTION-STRING, not \"" << target
                  << "\"" << Qt::endl;
            return kBadArguments;
        }
        demo::MakeDemoDatabase(path, {options.rows, common::Today()});
    } catch (const ado::DbError& error) {
        err() << "billselect: " << error.description << Qt::endl;
        return kFailed;
    }
    out() << "wrote " << options.makeDemo << Qt::endl;
    return 0;
}

int exec(ado::Connection* connection, const QString& sql)
{
    try {
        printRecordset(*connection->Execute(sql));
    } catch (const ado::DbError& error) {
        err() << "billselect: " << error.source << ": " << error.description << Qt::endl;
        return kFailed;
    }
    return 0;
}

// The results as the host reads them, and the keys of the result table (empty when there
// is none): in table order, except the chosen materials' ids, which are printed in
// ascending order as the material picker's ResultRs gives them.
void printResults(const clsMain& host, ado::Connection* connection, int kind)
{
    out() << "BillID=" << host.BillID() << '\n';
    out() << "ResultSQL=" << host.ResultSQL() << '\n';
    const QString table = host.ResultTable().toString();
    out() << "ResultTable=" << table << '\n';
    QStringList values;
    if (!table.isEmpty() && connection) {
        try {
            const QString order = kind == gBillTypeMaterial ? QStringLiteral(" ORDER BY Material_ID") : QString();
            ado::RecordsetPtr keys = connection->Execute(QStringLiteral("SELECT * FROM ") + table + order);
            for (int r = 0; r < keys->RowCount(); ++r)
                values << keys->Text(r, 0);
        } catch (const ado::DbError& error) {
            err() << "billselect: cannot read " << table << ": " << error.description << Qt::endl;
        }
    }
    out() << "ResultRows=" << values.join(QLatin1Char(',')) << '\n';
    out().flush();
}

int pick(const Options& options, const ado::ConnectionPtr& connection)
{
    clsMain host;
    host.Connect(connection);
    if (options.initSql)
        host.InitSQL(*options.initSql);
    if (options.sortAsc)
        host.SortDesc(false);
    if (options.pinyin)
        host.PinyinSearch(true);
    host.RememberLayout(options.remember);
    if (options.keyLen)
        host.KeyColumnLen(*options.keyLen);

    // Scripted: the actions run on the dialog once it shows; error boxes are printed.
    ScriptDriver driver(options.actions, out());
    countErrorBoxes();
    if (!options.actions.isEmpty()) {
        forms::SetErrorPresenter(std::make_unique<PrintingPresenter>());
        entry::SetDialogShownHook(
            [&driver](QDialog& dialog) { QTimer::singleShot(0, &dialog, [&driver, &dialog] { driver.Run(dialog); }); });
    }
    try {
        host.ShowBillSelect(gBillType(options.kind));
    } catch (const std::exception& error) {
        err() << "billselect: the dialog failed: " << error.what() << Qt::endl;
        return kFailed;
    }
    if (driver.Failed())
        return usageError(driver.Failure());
    printResults(host, connection.get(), options.kind);
    return errorBoxCount() > 0 ? kErrorBoxShown : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (wantsHeadless(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("billselect"));
    QApplication::setOrganizationName(QStringLiteral("QivBillSelect"));

    QApplication::setApplicationVersion(QLatin1String(qivbillselect::Version()));

    const std::variant<Options, Message, QString> read = readOptions(QApplication::arguments());
    if (const QString* reason = std::get_if<QString>(&read))
        return usageError(*reason);
    if (const Message* message = std::get_if<Message>(&read)) {
        out() << message->text;
        out().flush();
        return 0;
    }
    const Options& options = std::get<Options>(read);

    if (!options.makeDemo.isEmpty())
        return makeDemo(options);
    // The default demo database is made only when something will read it; a database
    // named with --db is always opened, as a host connects before it asks for a pick.
    if (options.url.isEmpty() && !options.exec && !entry::OpensDialog(options.kind))
        return pick(options, nullptr);
    const ado::ConnectionPtr connection = openDatabase(options);
    if (!connection)
        return kFailed;
    if (options.exec)
        return exec(connection.get(), *options.exec);
    return pick(options, connection);
}
