#pragma once

#include "qivbillselect/connection.h"
#include "qivbillselect/gbilltype.h"
#include "qivbillselect/qivbillselect_export.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace ado {
class Connection;
}
class QSqlDatabase;
class QWidget;

/// The one public class: a host creates it, hands it a connection, may set InitSQL,
/// KeyColumnLen and SortDesc, calls ShowBillSelect(kind) and then reads BillID,
/// ResultSQL and ResultTable.
///
/// The dialogs are Qt widgets: a QApplication must exist before ShowBillSelect opens one.
/// Each dialog is modal and driven by the user; ShowBillSelect is the only way in and
/// returns when the user has closed the dialog (OK, a double-click, Return, the close box).
///
/// All settings and results live in one module-wide set of values shared by every
/// clsMain object (the object itself holds nothing); creating an object resets the
/// settings and results, not the connection or the owner. Use on the GUI thread only.
///
/// Errors (a bad InitSQL, a database without the suite's tables, ...) show an error box
/// and the dialog goes on; a host sees them first through qivbillselect::SetErrorHandler
/// (qivbillselect/errorhandler.h).
///
/// The property members are named as the COM interface names them: a getter and a
/// setter share the name (InitSQL() reads, InitSQL(value) writes).
class QIVBILLSELECT_EXPORT clsMain {
public:
    clsMain();  // Class_Initialize
    ~clsMain(); // does nothing: the values stay

    /// Stores the connection every database access of the library runs through; open one
    /// with qivbillselect::OpenConnection (qivbillselect/connection.h). The library keeps
    /// it (a copy of the pointer) until the next Connect; Connect(nullptr) lets it go.
    void Connect(std::shared_ptr<ado::Connection> connection);
    /// Runs the library on the host's own open Qt database: a QSqlDatabase of the QSQLITE
    /// or the QODBC driver. The library uses the very same native connection (the driver's
    /// handle()), so everything it creates, the ResultTable among it, is visible to the
    /// host's own QSqlQuery on that database, and the host's open transaction takes in the
    /// library's statements. The library keeps a copy of the QSqlDatabase until the next
    /// Connect (Connect(nullptr) lets it go) and never closes it; keep it open until then.
    /// The connection serves one statement at a time: finish your own queries
    /// (QSqlQuery::finish()) before ShowBillSelect.
    ///
    /// Before each statement the library checks that the database is still open on the
    /// native handle it was handed. Once the host has closed it (close()), closed and opened
    /// it again (a new handle) or removed it (QSqlDatabase::removeDatabase), no statement
    /// runs on the old handle: each search or lookup shows the dialog's error box, whose
    /// description says "The host closed its database connection ..." (or "removed", or
    /// "... and opened it again"). To go on after reopening, call Connect with it again.
    /// (A QSQLITE database closed by the host stays open underneath, unused, until the next
    /// Connect lets it go: its handle is never freed while the library holds it.)
    ///
    /// Throws std::invalid_argument (what(): a one-line reason) for another driver, a
    /// database that is not open, and a QSQLITE driver built on another SQLite library than
    /// the one this library links (Debian's Qt uses the system's libsqlite3, as this does);
    /// the connection in use stays as it was.
    void Connect(const QSqlDatabase& database);
    /// The window that owns the dialogs: they open centred over it, stay above it and share
    /// its taskbar entry. nullptr (the default) means the application's active window at the
    /// time a dialog opens, and no owner when there is none. The owner stays when a new
    /// clsMain is created; it is forgotten when the widget is destroyed.
    void SetOwner(QWidget* owner);
    /// Stores the kind; ShowBillSelect overwrites it, so it has no effect on a later call.
    void BillType(gBillType kind);
    QString ResultSQL() const;
    /// The host's extra condition (SQL of the host's own), ANDed into the searches. A
    /// leading "AND" is dropped and the suite's alias "TmpQueryTable." becomes the alias of
    /// the kind's search: "A." for the bills (kinds 0-13, 23-41) and the materials (14);
    /// for the pickers (15, 16, 18, 20) and the process-count sheets (42) it is removed and
    /// the columns stand unqualified. The bills' and process-count sheets' conditions are
    /// upper-cased whole. The README has the table.
    QString InitSQL() const;
    void InitSQL(const QString& value);
    qint16 KeyColumnLen() const;
    void KeyColumnLen(qint16 value);
    /// Opens the modal dialog for the kind and returns when it has closed. Kinds without a
    /// dialog (17, 19, 21, 22, values outside 0-42) return at once, results unchanged.
    /// A failure while the dialog is created or loaded is thrown to the caller.
    /// Throws std::logic_error when the kind opens a dialog and no QApplication exists.
    void ShowBillSelect(gBillType parBillType);
    QString BillID() const;
    /// A variant holding a string: the name of the result temp table, or "". The table
    /// lives on the connection the library used (see Connect) until it is dropped or the
    /// connection closes.
    QVariant ResultTable() const;
    bool SortDesc() const;
    void SortDesc(bool value);
};
