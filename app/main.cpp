// billselect: runs any kind of pick from the command line, interactively or scripted,
// and prints the results the host would read.

#include "scriptdriver.h"

#include "ado/connection.h"
#include "common/today.h"
#include "demodatabase.h"
#include "entry/dispatch.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/clsmain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kBadArguments = 2;
constexpr int kFailed = 1;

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
    for (int i = 0; i < kBillTypeCount; ++i)
        kinds << QStringLiteral("%1 %2").arg(i).arg(QLatin1String(kBillTypeNames[i]));
    return kinds.join(QStringLiteral(", "));
}

// KIND: a number, a gBillType member name, or that name without "gBillType"; case ignored.
std::optional<int> parseKind(const QString& word)
{
    bool isNumber = false;
    const int number = word.toInt(&isNumber);
    if (isNumber)
        return number;
    for (int i = 0; i < kBillTypeCount; ++i) {
        const QString name = QLatin1String(kBillTypeNames[i]);
        if (word.compare(name, Qt::CaseInsensitive) == 0
            || word.compare(name.mid(int(std::strlen("gBillType"))), Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// Headless error boxes: one line each, line breaks written \n.
class PrintingPresenter : public forms::ErrorPresenter {
public:
    void Present(const QString& caption, const QString& text) override
    {
        QString flat = text;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        out() << "ERRORBOX: " << caption << ": " << flat << Qt::endl;
    }
};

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

bool wantsHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"--do", "--make-demo", "--exec", "--help", "-h", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    if (wantsHeadless(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("billselect"));
    QApplication::setOrganizationName(QStringLiteral("QivBillSelect"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs a pick of the given kind and prints BillID, ResultSQL and ResultTable."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("KIND"), QStringLiteral("0-42, a gBillType member name, or that name without gBillType"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("database URL: sqlite:PATH, sqlite::memory:, odbc:CONNECTION-STRING"), QStringLiteral("URL"));
    const QCommandLineOption initSqlOption(QStringLiteral("init-sql"), QStringLiteral("the host's extra condition"), QStringLiteral("TEXT"));
    const QCommandLineOption sortAscOption(QStringLiteral("sort-asc"), QStringLiteral("order grids by the key ascending"));
    const QCommandLineOption keyLenOption(QStringLiteral("key-len"), QStringLiteral("width of the result table's key column"), QStringLiteral("N"));
    const QCommandLineOption todayOption(QStringLiteral("today"), QStringLiteral("the date taken as today"), QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption traceOption(QStringLiteral("trace-sql"), QStringLiteral("print every statement to stderr"));
    const QCommandLineOption doOption(QStringLiteral("do"), QStringLiteral("run headless: the actions in order, then exit (repeatable)"), QStringLiteral("ACTION"));
    const QCommandLineOption makeDemoOption(QStringLiteral("make-demo"), QStringLiteral("write a demo database"), QStringLiteral("FILE"));
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("records per document table of the demo database"), QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption execOption(QStringLiteral("exec"), QStringLiteral("run one statement on --db and print its rows"), QStringLiteral("SQL"));
    parser.addOptions({dbOption, initSqlOption, sortAscOption, keyLenOption, todayOption, traceOption, doOption,
                       makeDemoOption, rowsOption, execOption});
    if (!parser.parse(QApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    if (parser.isSet(todayOption)) {
        const QDate today = QDate::fromString(parser.value(todayOption), Qt::ISODate);
        if (!today.isValid())
            return usageError(QStringLiteral("--today needs a date YYYY-MM-DD, not \"%1\"").arg(parser.value(todayOption)));
        common::SetToday(today);
    }

    bool rowsOk = false;
    const int rows = parser.value(rowsOption).toInt(&rowsOk);
    if (!rowsOk || rows < 0)
        return usageError(QStringLiteral("--rows needs a whole number, not \"%1\"").arg(parser.value(rowsOption)));

    if (parser.isSet(makeDemoOption)) {
        try {
            demo::MakeDemoDatabase(parser.value(makeDemoOption), {rows, common::Today()});
        } catch (const ado::DbError& error) {
            err() << "billselect: " << error.description << Qt::endl;
            return kFailed;
        }
        out() << "wrote " << parser.value(makeDemoOption) << Qt::endl;
        return 0;
    }

    // The database: --db, or the demo database in the user's data directory.
    QString url = parser.value(dbOption);
    if (url.isEmpty()) {
        const QString path = defaultDatabasePath();
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            try {
                demo::MakeDemoDatabase(path, {rows, common::Today()});
            } catch (const ado::DbError& error) {
                err() << "billselect: cannot create the demo database: " << error.description << Qt::endl;
            }
        }
        url = QStringLiteral("sqlite:") + path;
    }
    ado::ConnectionPtr connection;
    try {
        connection = ado::OpenConnection(url);
        if (parser.isSet(traceOption))
            connection->SetTraceSink([](const QString& sql) { err() << "SQL: " << sql << Qt::endl; });
    } catch (const ado::DbError& error) {
        err() << "billselect: cannot open the database: " << error.description << Qt::endl;
        if (parser.isSet(execOption))
            return kFailed;
    }

    if (parser.isSet(execOption)) {
        try {
            ado::RecordsetPtr result = connection->Execute(parser.value(execOption));
            printRecordset(*result);
        } catch (const ado::DbError& error) {
            err() << "billselect: " << error.source << ": " << error.description << Qt::endl;
            return kFailed;
        }
        return 0;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return usageError(positional.isEmpty() ? QStringLiteral("missing KIND; kinds: ") + kindList()
                                               : QStringLiteral("one KIND only, not \"%1\"").arg(positional.join(QLatin1Char(' '))));
    const std::optional<int> kind = parseKind(positional[0]);
    if (!kind)
        return usageError(QStringLiteral("\"%1\" is no kind; kinds: %2").arg(positional[0], kindList()));

    QList<ScriptAction> actions;
    for (const QString& text : parser.values(doOption)) {
        QString error;
        const std::optional<ScriptAction> action = ScriptDriver::Parse(text, &error);
        if (!action)
            return usageError(error);
        actions << *action;
    }
    const bool headless = !actions.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen");
    if (headless && actions.isEmpty())
        return usageError(QStringLiteral("no display: give the pick as --do actions"));

    clsMain host;
    host.Connect(connection);
    if (parser.isSet(initSqlOption))
        host.InitSQL(parser.value(initSqlOption));
    if (parser.isSet(sortAscOption))
        host.SortDesc(false);
    if (parser.isSet(keyLenOption)) {
        bool ok = false;
        const int keyLen = parser.value(keyLenOption).toInt(&ok);
        if (!ok || keyLen < -32768 || keyLen > 32767)
            return usageError(QStringLiteral("--key-len needs a whole number, not \"%1\"").arg(parser.value(keyLenOption)));
        host.KeyColumnLen(qint16(keyLen));
    }

    ScriptDriver driver(actions, out());
    if (headless) {
        forms::SetErrorPresenter(std::make_unique<PrintingPresenter>());
        entry::SetDialogShownHook([&driver](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&driver, &dialog] { driver.Run(dialog); });
        });
    }

    try {
        host.ShowBillSelect(gBillType(*kind));
    } catch (const std::exception& error) {
        err() << "billselect: the dialog failed: " << error.what() << Qt::endl;
        return kFailed;
    }
    if (driver.Failed())
        return usageError(driver.Failure());

    out() << "BillID=" << host.BillID() << '\n';
    out() << "ResultSQL=" << host.ResultSQL() << '\n';
    const QString table = host.ResultTable().toString();
    out() << "ResultTable=" << table << '\n';
    if (!table.isEmpty() && connection) {
        try {
            ado::RecordsetPtr keys = connection->Execute(QStringLiteral("SELECT * FROM ") + table);
            QStringList values;
            for (int r = 0; r < keys->RowCount(); ++r)
                values << keys->Text(r, 0);
            out() << "ResultRows=" << values.join(QLatin1Char(',')) << '\n';
        } catch (const ado::DbError& error) {
            err() << "billselect: cannot read " << table << ": " << error.description << Qt::endl;
        }
    }
    out().flush();
    return 0;
}
