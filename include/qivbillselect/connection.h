#pragma once

/**
 * @file connection.h
 * @brief Opening a database for the component and running the host's own statements on it.
 */

#include "qivbillselect/qivbillselect_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

/**
 * @brief The public interface of QivBillSelect63 for C++ hosts (besides the class clsMain
 *        and the enumeration gBillType, which keep their global names).
 */
namespace qivbillselect {

/**
 * @brief An open database connection of the library: an opaque handle.
 *
 * A host never sees inside it; it holds it through ConnectionPtr, gets it from
 * OpenConnection(), OpenSqlite() or OpenOdbc(), hands it to clsMain::Connect() and runs its
 * own statements on it with Execute(). It cannot be created, copied or derived from outside
 * the library.
 */
class Connection;

/**
 * @brief A shared handle of an open connection; the connection closes when the last copy is
 *        dropped.
 *
 * clsMain::Connect() keeps a copy until the next Connect (e.g. `Connect(nullptr)`), so a
 * host may drop its own copy once it has handed it over.
 *
 * A connection serves one statement at a time, and everything the component creates on it
 * (the result temp table that clsMain::ResultTable() names) lives on it alone: a second
 * connection to the same database does not see it. A host that wants the component on its
 * own Qt connection hands its QSqlDatabase to clsMain::Connect(const QSqlDatabase&) instead.
 *
 * @note Thread: use a connection on the thread that uses clsMain (the GUI thread).
 */
using ConnectionPtr = std::shared_ptr<Connection>;

/**
 * @brief Opens a database from a URL.
 *
 * | URL                      | opens                                       |
 * |--------------------------|---------------------------------------------|
 * | `sqlite:PATH`            | an existing SQLite database file            |
 * | `sqlite:PATH?busy_timeout=MS` | the same, waiting MS milliseconds for another program's lock (5000 by default) |
 * | `sqlite::memory:`        | a private in-memory database                |
 * | `odbc:CONNECTION-STRING` | any ODBC data source                        |
 *
 * @param url The database, as above. For SQL Server through FreeTDS, e.g.
 *        `odbc:Driver=FreeTDS;Server=HOST;Port=1433;Database=DB;UID=USER;PWD=PASSWORD;TDS_Version=7.4;ClientCharset=UTF-8`.
 * @return The open connection, never null.
 * @throws std::runtime_error when the database cannot be opened (an unknown scheme, a
 *         missing file, a failing driver); what() is a one-line reason in UTF-8 that never
 *         shows a password.
 *
 * @code
 * qivbillselect::ConnectionPtr db = qivbillselect::OpenConnection("sqlite:/data/qiv.db");
 * clsMain picker;
 * picker.Connect(db);
 * @endcode
 */
QIVBILLSELECT_EXPORT ConnectionPtr OpenConnection(const QString& url);

/**
 * @brief Opens an existing SQLite database file: `OpenConnection("sqlite:" + path)`.
 * @param path The database file's path.
 * @return The open connection, never null.
 * @throws std::runtime_error as OpenConnection() does.
 */
QIVBILLSELECT_EXPORT ConnectionPtr OpenSqlite(const QString& path);

/**
 * @brief Opens an ODBC data source: `OpenConnection("odbc:" + connectionString)`.
 * @param connectionString `DSN=...;` or `Driver=...;...`, as the ODBC driver manager takes it.
 * @return The open connection, never null.
 * @throws std::runtime_error as OpenConnection() does.
 */
QIVBILLSELECT_EXPORT ConnectionPtr OpenOdbc(const QString& connectionString);

/**
 * @brief The rows of a statement run with Execute().
 */
struct QueryResult {
    /** @brief The column names, in the statement's order. */
    QStringList columns;
    /**
     * @brief One list per row with one value per column: a null QVariant for NULL, else a
     *        qlonglong, a double, a bool (a Bit column) or a QString (text; dates and times
     *        as ISO text).
     */
    QList<QVariantList> rows;
};

/**
 * @brief Runs one statement of the suite's T-SQL on a connection of the library and returns
 *        all its rows.
 *
 * The statement goes through the same layer as the component's own statements: on SQLite
 * it is rewritten the same way, so `SELECT TOP 10 [Key] FROM ##A0123` reads a result table
 * there as on SQL Server (the README's section "T-SQL on SQLite" lists what the rewriting
 * takes). Exactly one statement: a text holding a second one is refused and nothing of it
 * runs. A statement without rows returns no columns and no rows.
 *
 * @param connection A connection from OpenConnection() (the one given to clsMain::Connect(),
 *        e.g.).
 * @param sql The statement.
 * @return The column names and all rows.
 * @throws std::invalid_argument for a null connection.
 * @throws std::runtime_error when the statement fails; what() is a one-line reason in UTF-8
 *         ("SQLite: no such function: LEN", e.g.) that never shows a password.
 *
 * @code
 * const qivbillselect::QueryResult rows = qivbillselect::Execute(
 *     db, "SELECT TOP 5 Store_ID, Name FROM m_Store");
 * for (const QVariantList& row : rows.rows)
 *     qDebug() << row.value(0).toString() << row.value(1).toString();
 * @endcode
 */
QIVBILLSELECT_EXPORT QueryResult Execute(const ConnectionPtr& connection, const QString& sql);

} // namespace qivbillselect
