#pragma once

/**
 * @file clsmain.h
 * @brief clsMain, the one public class: opens a pick's dialog and hands back what the user
 *        picked.
 */

#include "qivbillselect/connection.h"
#include "qivbillselect/gbilltype.h"
#include "qivbillselect/qivbillselect_export.h"

#include <QString>
#include <QVariant>
#include <memory>

class QSqlDatabase;
class QWidget;

/**
 * @brief The one public class: a host creates it, hands it a connection, may set InitSQL,
 *        KeyColumnLen and SortDesc, calls ShowBillSelect(kind) and then reads BillID,
 *        ResultSQL and ResultTable.
 *
 * The dialogs are Qt widgets: a QApplication must exist before ShowBillSelect() opens one.
 * Each dialog is application-modal and driven by the user; ShowBillSelect() is the only way
 * in and returns when the user has closed the dialog (OK, a double-click, Return, the close
 * box).
 *
 * Errors inside a dialog (a bad InitSQL, a database without the suite's tables, ...) show an
 * error box and the dialog goes on; a host sees them first through
 * qivbillselect::SetErrorHandler() (errorhandler.h).
 *
 * The property members are named as the COM interface names them: a getter and a setter
 * share the name (InitSQL() reads, InitSQL(value) writes).
 *
 * @note Lifetime: all settings and results live in one module-wide set of values shared by
 *       every clsMain object (the object itself holds nothing); creating an object resets
 *       the settings and results (not the connection, the kind or the owner), destroying one
 *       changes nothing. The values stay until they are overwritten or the library is
 *       unloaded.
 * @note Thread: the GUI thread only, the one that runs the QApplication; nothing is locked.
 *
 * @code
 * QApplication app(argc, argv);
 * clsMain picker;
 * picker.Connect(qivbillselect::OpenConnection("sqlite:/data/qiv.db"));
 * picker.InitSQL("A.Posted=1");
 * picker.ShowBillSelect(gBillTypeStkChk);   // returns when the user has closed the dialog
 * if (!picker.ResultTable().toString().isEmpty())
 *     qivbillselect::Execute(db, "SELECT * FROM [" + picker.ResultTable().toString() + "]");
 * @endcode
 */
class QIVBILLSELECT_EXPORT clsMain {
public:
    /**
     * @brief Creates the object and resets the module-wide settings and results: BillID,
     *        ResultSQL, ResultTable and InitSQL to "", SortDesc to true, KeyColumnLen to 30.
     *        The connection, the kind and the owner stay.
     */
    clsMain();
    /** @brief Does nothing: the module-wide values stay. */
    ~clsMain();

    /**
     * @brief Stores the connection every database access of the library runs through.
     *
     * @param connection A connection from qivbillselect::OpenConnection() (connection.h),
     *        or nullptr to let the stored one go. The library keeps a copy of the handle
     *        until the next Connect. Without a connection a dialog still opens, and each of
     *        its database accesses fails with an error box.
     */
    void Connect(qivbillselect::ConnectionPtr connection);
    /**
     * @brief Runs the library on the host's own open Qt database.
     *
     * The library uses the very same native connection (the driver's handle()), so
     * everything it creates, the ResultTable among it, is visible to the host's own
     * QSqlQuery on that database, and the host's open transaction takes in the library's
     * statements (see ResultTable() for a transaction rolled back).
     *
     * @param database An open QSqlDatabase of the QSQLITE or the QODBC driver.
     * @throws std::invalid_argument (what(): a one-line reason) for another driver, a
     *         database that is not open, and a QSQLITE driver built on another SQLite
     *         library than the one this library links (Debian's Qt uses the system's
     *         libsqlite3, as this library does); the connection in use then stays as it was.
     * @note Lifetime: the library keeps a copy of the QSqlDatabase until the next Connect
     *       (Connect(nullptr) lets it go) and never closes it; keep it open until then.
     * @note The connection serves one statement at a time: finish your own queries
     *       (QSqlQuery::finish()) before ShowBillSelect().
     */
    void Connect(const QSqlDatabase& database);
    /**
     * @brief Names the window that owns the dialogs: they open centred over it, stay above
     *        it and share its taskbar entry.
     * @param owner The owner; nullptr (the default) means the application's active window at
     *        the time a dialog opens, and no owner when there is none. The owner stays when a
     *        new clsMain is created; it is forgotten when the widget is destroyed.
     */
    void SetOwner(QWidget* owner);
    /**
     * @brief Stores the kind; ShowBillSelect() overwrites it, so it has no effect on a later
     *        call.
     * @param kind Any value; it is not checked.
     */
    void BillType(gBillType kind);
    /**
     * @brief The ticked keys of the last pick as a quoted SQL list, ready to stand inside
     *        `IN (...)`.
     *
     * Each key is written as an SQL string literal: between apostrophes, its own apostrophes
     * doubled (the key O'NEIL gives 'O''NEIL') and its surrounding blanks removed; the keys
     * are separated by commas without blanks and come in the grid's order of the ticked
     * rows, top to bottom, the order of the rows of ResultTable(). Two ticked rows with the
     * keys A1 and B2 give `'A1','B2'`.
     *
     * @return The list after OK; "" when nothing was ticked, after a double-click, after
     *         Return, and always for the material picker (kind 14). The close box and kinds
     *         without a dialog leave the previous value.
     */
    QString ResultSQL() const;
    /**
     * @brief The host's extra condition (SQL of the host's own) ANDed into the searches.
     *
     * A leading "AND" is dropped and the suite's alias "TmpQueryTable." becomes the alias of
     * the kind's search: "A." for the bills (kinds 0-13, 23-41) and the materials (14); for
     * the pickers (15, 16, 18, 20) and the process-count sheets (42) it is removed and the
     * columns stand unqualified. The bills' and process-count sheets' conditions are
     * upper-cased whole. The README has the table.
     *
     * @return The condition as stored: unchanged, not trimmed.
     */
    QString InitSQL() const;
    /**
     * @brief Sets the host's extra condition; see InitSQL().
     * @param value SQL of the host's own, stored unchanged and not checked. It goes into the
     *        searches as written: only a host that may run any statement on the database
     *        should let a user write it.
     */
    void InitSQL(const QString& value);
    /**
     * @brief The width in characters of the bills' result column (the `Varchar(n)` of
     *        ResultTable() for kinds 0-13 and 23-41).
     * @return The value as stored: 30 after a new clsMain, 0 or less when set so.
     * @see qivbillselect::ResultColumnOf() (resultcolumn.h) for every kind's column.
     */
    qint16 KeyColumnLen() const;
    /**
     * @brief Sets the width of the bills' result column.
     * @param value Stored unchanged. A value of 0 or less is not passed on: the dialog then
     *        keeps its default width, 30. The other kinds have fixed widths. A key longer
     *        than the width makes the result table fail (an error box), as on SQL Server.
     */
    void KeyColumnLen(qint16 value);
    /**
     * @brief Opens the modal dialog for the kind and returns when the user has closed it.
     *
     * The results are not cleared before the dialog opens; how each way out sets them:
     *
     * | The dialog closed by | BillID() | ResultSQL() | ResultTable() |
     * |---|---|---|---|
     * | OK (bills, pickers, process-count sheets) | key of the current row | the ticked keys | a new table, or "" when nothing was ticked |
     * | OK (material picker, kind 14) | "" | "" | a new table, or "" when nothing was chosen |
     * | a double-click on a row | key of that row | "" | "" |
     * | Return (the 返回 button) | "" | "" | "" |
     * | the window's close box | unchanged | unchanged | unchanged |
     *
     * Kinds without a dialog (17, 19, 21, 22, values outside 0-42) store the kind and return
     * at once, the results unchanged.
     *
     * @param parBillType The kind to pick (stored as BillType()).
     * @throws std::logic_error when the kind opens a dialog and no QApplication exists.
     * @throws std::exception (a type of the library's own, derived from it) for a failure
     *         while the dialog is created or loaded that the dialog does not show as an
     *         error box itself; what() is the database's or the library's description.
     */
    void ShowBillSelect(gBillType parBillType);
    /**
     * @brief The key of the grid's current row when the user confirmed with OK or
     *        double-clicked a row: the row under the cursor, ticked or not, its surrounding
     *        blanks removed.
     * @return The key; "" when the cursor was on no data row, after Return, and for the
     *         material picker. The close box and kinds without a dialog leave the previous
     *         value.
     */
    QString BillID() const;
    /**
     * @brief The name of the result temp table of the last pick: one column holding the
     *        ticked keys, one row each, in the order of ResultSQL() (the material picker:
     *        the chosen ids, ascending).
     *
     * The column's name and type per kind: qivbillselect::ResultColumnOf() (resultcolumn.h)
     * and the README's table. The name looks like `##A0094339867`; write it in brackets
     * (`[##A0094339867]`), which both SQL Server and SQLite take.
     *
     * @return A QVariant holding a QString: the name, or "" when no table was made.
     * @note Lifetime: the table lives on the connection the library used (see Connect())
     *       until the host drops it or the connection closes; a second connection does not
     *       see it. It is made inside the connection's open transaction when there is one:
     *       when a host's transaction that was open during the pick is rolled back, the
     *       table is gone, but ResultTable() still names it (reading the value runs no
     *       statement), and a statement on it fails with "no such table" (SQLite) or
     *       "Invalid object name" (SQL Server).
     */
    QVariant ResultTable() const;
    /**
     * @brief Whether the dialogs order their grid by the key column descending.
     * @return true (the default after a new clsMain) for descending, false for ascending.
     */
    bool SortDesc() const;
    /**
     * @brief Sets the order of the dialogs' grids by the key column.
     * @param value true for descending, false for ascending; stored unchanged.
     */
    void SortDesc(bool value);
    /**
     * @brief Whether the pickers' main search boxes also find rows by the pinyin of names.
     * @return false (the default after a new clsMain): every statement as without it.
     *
     * On, the main search box of the customer, goods, supplier and store pickers (and the
     * material picker's number box txtMatNo, which also searches the names) finds, for a
     * text of Latin letters alone (full-width ones too, any letter case), the rows whose key
     * or name contains it, and the rows whose name it matches by pinyin initials or full
     * pinyin, also mixed ("gz", "guangzhou" and "gzqjd" find 广州旗舰店). A choice the user
     * made in a picker (remembered with the layouts, see RememberLayout) stands over this. The box's LIKE clause is then left out of the statement and
     * the rows are chosen as they are read, with the same result on every database. Any
     * other text (digits, blanks, wildcards, Chinese) is searched as without it.
     */
    bool PinyinSearch() const;
    /**
     * @brief Turns the pinyin search of the pickers' main search boxes on or off.
     * @param value true to find names by pinyin too; read when a dialog opens.
     */
    void PinyinSearch(bool value);
    /**
     * @brief Whether the dialogs remember how the user left them, per user and per kind.
     *
     * Remembered are the dialog's size and place (moved onto a screen when the place lies off
     * every screen) and, for each grid, the columns' widths, their order and the sort by a
     * header click; never the filters. A grid's right-click menu item 恢复默认列宽 gives it
     * the design widths back and forgets what was kept for it. The layouts are kept in
     * `$XDG_CONFIG_HOME/QivBillSelect63/layouts.conf` (`~/.config/...` by default); a file
     * that is missing, corrupted or cannot be written gives the design layout, without a
     * message. The statements, results and error boxes of a pick are the same either way.
     *
     * @return true (the default) when the layouts are remembered.
     * @note Like SetOwner(), a setting of the host's: a new clsMain leaves it as it is.
     */
    bool RememberLayout() const;
    /**
     * @brief Turns the remembering of the dialogs' layouts on or off; see RememberLayout().
     * @param value false: every dialog opens in its design layout and nothing is written.
     */
    void RememberLayout(bool value);
};
