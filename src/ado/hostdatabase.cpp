#include "ado/hostdatabase.h"

#include "ado/odbcfactory.h"
#include "ado/sqlite/sqliteconnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <dlfcn.h>
#include <sqlite3.h>
#include <stdexcept>

namespace ado {

namespace {

[[noreturn]] void refuse(const QString& reason)
{
    throw std::invalid_argument(reason.toStdString());
}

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

// Keeps the host's QSqlDatabase (and so its driver) alive as long as the connection.
struct Adopted {
    QSqlDatabase database;
    ConnectionPtr connection;
};

} // namespace

ConnectionPtr AdoptDatabase(const QSqlDatabase& database)
{
    const QString driverName = database.driverName();
    const bool sqlite = driverName == QLatin1String("QSQLITE");
    if (!sqlite && driverName != QLatin1String("QODBC"))
        refuse(driverName.isEmpty() ? QStringLiteral("The database has no driver; use a QSQLITE or QODBC database.")
                                    : QStringLiteral("The database's driver is %1; use a QSQLITE or QODBC database.")
                                          .arg(driverName));
    if (!database.isOpen() || !database.driver())
        refuse(QStringLiteral("The %1 database \"%2\" is not open; open it before handing it over.")
                   .arg(driverName, database.connectionName()));

    auto adopted = std::make_shared<Adopted>();
    adopted->database = database;
    if (sqlite) {
        CheckSameSqlite(database.driver());
        auto* handle = static_cast<sqlite3*>(nativeHandle(database, {"sqlite3*"}));
        adopted->connection = std::make_shared<SqliteConnection>(handle);
    } else {
        adopted->connection = AdoptOdbcConnection(nativeHandle(database, {"SQLHANDLE", "void*"}));
    }
    Connection* connection = adopted->connection.get();
    return ConnectionPtr(std::move(adopted), connection);
}

} // namespace ado
