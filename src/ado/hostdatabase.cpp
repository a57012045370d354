#include "ado/hostdatabase.h"

#include "ado/dberror.h"
#include "ado/odbcfactory.h"
#include "ado/sqlite/sqliteconnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <stdexcept>

namespace ado {

namespace {

[[noreturn]] void refuse(const QString& reason) { throw std::invalid_argument(reason.toStdString()); }

// The SQLite library a driver object calls: the one its plugin (the shared object that
// holds the driver's code, found from its virtual table) resolves sqlite3_libversion to.
// nullptr when that cannot be told.
using LibVersion = const char* (*)();
LibVersion sqliteOfDriver(const QSqlDriver* driver)
{
    const void* vtable = *reinterpret_cast<const void* const*>(driver);
    Dl_info plugin{};
    if (!dladdr(vtable, &plugin) || !plugin.dli_fname)
        return nullptr;
    void* handle = dlopen(plugin.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    // Looked up in the plugin and the libraries it depends on, as its own calls are bound.
    auto* version = reinterpret_cast<LibVersion>(dlsym(handle, "sqlite3_libversion"));
    dlclose(handle);
    return version;
}

} // namespace

// A statement run on another copy of SQLite than the one that opened the handle would
// corrupt it: both must be the library this one links.
void CheckSameSqlite(const QSqlDriver* driver)
{
    const LibVersion theirs = sqliteOfDriver(driver);
    const LibVersion ours = &sqlite3_libversion;
    if (theirs == ours)
        return;
    refuse(theirs ? QStringLiteral("The QSQLITE driver runs on another SQLite library (%1) than QivBillSelect63 (%2); "
                                   "its connection cannot be shared.")
                        .arg(QLatin1String(theirs()), QLatin1String(ours()))
                  : QStringLiteral("The QSQLITE driver runs on an SQLite library of its own, not the one "
                                   "QivBillSelect63 uses (%1); its connection cannot be shared.")
                        .arg(QLatin1String(ours())));
}

namespace {

// The native handle as the driver hands it out: a pointer in a QVariant.
void* nativeHandle(const QSqlDatabase& database, std::initializer_list<const char*> typeNames)
{
    const QVariant handle = database.driver()->handle();
    for (const char* name : typeNames)
        if (handle.isValid() && qstrcmp(handle.typeName(), name) == 0)
            return *static_cast<void* const*>(handle.constData());
    refuse(QStringLiteral("The %1 driver hands out no connection handle of a known type (%2).")
               .arg(database.driverName(), QLatin1String(handle.typeName() ? handle.typeName() : "none")));
}

// Whether the host's database is open on that very handle. (A database the host removed
// has lost its driver: it reads as closed.)
bool openOn(const QSqlDatabase& database, const void* handle, std::initializer_list<const char*> typeNames)
{
    if (!database.isOpen() || !database.driver())
        return false;
    const QVariant current = database.driver()->handle();
    for (const char* type : typeNames)
        if (current.isValid() && qstrcmp(current.typeName(), type) == 0
            && *static_cast<void* const*>(current.constData()) == handle)
            return true;
    return false;
}

constexpr std::initializer_list<const char*> kSqliteHandle = {"sqlite3*"};
constexpr std::initializer_list<const char*> kOdbcHandle = {"SQLHANDLE", "void*"};

// Keeps the host's QSqlDatabase (and so its driver) alive as long as the connection, and
// pins the native connection so that it cannot be freed, nor its address handed to another
// connection, behind the connection's back:
// - SQLite: a prepared statement, never stepped (it holds no lock). While it exists the
//   driver's close (sqlite3_close) leaves the handle open; the connection, the last to know
//   it, closes it once the host has let it go.
// - ODBC: a statement handle allocated on the connection, marked as ours by its rows-fetched
//   pointer (never fetched on). A disconnect frees it with the connection, and the driver
//   manager then refuses it as an invalid handle, or hands its address to another statement
//   without the mark: that tells a connection the host closed and opened again even when the
//   new one has the old connection's address.
struct Adopted {
    QSqlDatabase database;
    QString name; // the database's connection name (lost with the database when removed)
    bool sqlite = false;
    void* handle = nullptr;
    sqlite3_stmt* sqlitePin = nullptr;
    SQLHSTMT odbcPin = SQL_NULL_HSTMT;
    SQLULEN odbcPinMark = 0;    // the pin's rows-fetched pointer points here
    bool odbcPinMarked = false; // the driver keeps the mark (else only the handle can tell)
    ConnectionPtr connection;

    void pinOdbc()
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, handle, &odbcPin))) {
            odbcPin = SQL_NULL_HSTMT;
            return;
        }
        SQLSetStmtAttr(odbcPin, SQL_ATTR_ROWS_FETCHED_PTR, &odbcPinMark, 0);
        odbcPinMarked = readOdbcPinMark() == &odbcPinMark;
    }

    SQLULEN* readOdbcPinMark() const
    {
        SQLULEN* mark = nullptr;
        if (SQLGetStmtAttr(odbcPin, SQL_ATTR_ROWS_FETCHED_PTR, &mark, SQL_IS_POINTER, nullptr) == SQL_INVALID_HANDLE)
            return nullptr;
        return mark;
    }

    // Whether the pin is still the statement this connection allocated.
    bool odbcPinOurs() const
    {
        if (odbcPin == SQL_NULL_HSTMT)
            return true; // nothing to tell by
        if (!odbcPinMarked) {
            SQLULEN rows = 0;
            return SQLGetStmtAttr(odbcPin, SQL_ATTR_ROW_ARRAY_SIZE, &rows, 0, nullptr) != SQL_INVALID_HANDLE;
        }
        return readOdbcPinMark() == &odbcPinMark;
    }

    bool stillTheHosts() const
    {
        return openOn(database, handle, sqlite ? kSqliteHandle : kOdbcHandle) && (sqlite || odbcPinOurs());
    }

    ~Adopted()
    {
        const bool hosts = stillTheHosts();
        connection.reset(); // its own statements end first
        if (sqlitePin) {
            sqlite3_finalize(sqlitePin);
            if (!hosts)
                sqlite3_close_v2(static_cast<sqlite3*>(handle)); // left open by the host's close
        }
        // Freed only when surely ours; else the disconnect has freed it, or frees it later.
        if (odbcPin != SQL_NULL_HSTMT && odbcPinMarked && hosts)
            SQLFreeHandle(SQL_HANDLE_STMT, odbcPin);
    }
};

[[noreturn]] void refuseStatement(const QString& what)
{
    throw DbError(-1, QStringLiteral("QivBillSelect63"), what + QStringLiteral("; the statement is not run."));
}

// After the connection to the server was lost, the host opening its database again (on a new
// handle) is what the component waits for: the connection goes on on the new handle.
bool followReopenedAfterLoss(Adopted& adopted)
{
    if (adopted.sqlite || !adopted.connection->IsLost() || !QSqlDatabase::contains(adopted.name)
        || !adopted.database.isOpen() || !adopted.database.driver())
        return false;
    void* handle = nullptr;
    try {
        handle = nativeHandle(adopted.database, kOdbcHandle);
    } catch (const std::invalid_argument&) {
        return false;
    }
    if (!handle) // (the new connection may have the old one's address: the pin told them apart)
        return false;
    adopted.handle = handle;
    adopted.odbcPin = SQL_NULL_HSTMT; // went with the old connection
    RebindOdbcConnection(*adopted.connection, handle);
    adopted.pinOdbc();
    return true;
}

// The host may close, reopen or remove its database at any time: each statement first
// makes sure the database is still open on the handle the connection was made on.
void checkStillTheHosts(Adopted& adopted)
{
    if (adopted.stillTheHosts() || followReopenedAfterLoss(adopted))
        return;
    const QString& name = adopted.name;
    if (!QSqlDatabase::contains(name))
        refuseStatement(QStringLiteral("The host removed its database connection \"%1\"").arg(name));
    if (!adopted.database.isOpen() || !adopted.database.driver())
        refuseStatement(QStringLiteral("The host closed its database connection \"%1\"").arg(name));
    refuseStatement(QStringLiteral("The host closed its database connection \"%1\" and opened it again: it is no "
                                   "longer the connection it handed over")
                        .arg(name));
}

} // namespace

ConnectionPtr AdoptDatabase(const QSqlDatabase& database)
{
    const QString driverName = database.driverName();
    const bool sqlite = driverName == QLatin1String("QSQLITE");
    if (!sqlite && driverName != QLatin1String("QODBC"))
        refuse(driverName.isEmpty()
                   ? QStringLiteral("The database has no driver; use a QSQLITE or QODBC database.")
                   : QStringLiteral("The database's driver is %1; use a QSQLITE or QODBC database.").arg(driverName));
    if (!database.isOpen() || !database.driver())
        refuse(QStringLiteral("The %1 database \"%2\" is not open; open it before handing it over.")
                   .arg(driverName, database.connectionName()));

    auto adopted = std::make_shared<Adopted>();
    adopted->database = database;
    adopted->name = database.connectionName();
    adopted->sqlite = sqlite;
    if (sqlite) {
        CheckSameSqlite(database.driver());
        adopted->handle = nativeHandle(database, kSqliteHandle);
        auto* db = static_cast<sqlite3*>(adopted->handle);
        adopted->connection = std::make_shared<SqliteConnection>(db);
        if (sqlite3_prepare_v2(db, "SELECT 1", -1, &adopted->sqlitePin, nullptr) != SQLITE_OK)
            adopted->sqlitePin = nullptr;
    } else {
        adopted->handle = nativeHandle(database, kOdbcHandle);
        adopted->connection = AdoptOdbcConnection(adopted->handle);
        adopted->pinOdbc();
    }
    // The connection is destroyed first (see ~Adopted): the check never outlives Adopted.
    Adopted* held = adopted.get();
    adopted->connection->SetUseCheck([held] { checkStillTheHosts(*held); });
    Connection* connection = adopted->connection.get();
    return ConnectionPtr(std::move(adopted), connection);
}

} // namespace ado
