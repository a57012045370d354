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

/// The one public class: a host creates it, hands it a connection, may set InitSQL,
/// KeyColumnLen and SortDesc, calls ShowBillSelect(kind) and then reads BillID,
/// ResultSQL and ResultTable.
///
/// All settings and results live in one module-wide set of values shared by every
/// clsMain object (the object itself holds nothing); creating an object resets the
/// settings and results, not the connection. Use on the GUI thread only.
///
/// The property members are named as the COM interface names them: a getter and a
/// setter share the name (InitSQL() reads, InitSQL(value) writes).
class QIVBILLSELECT_EXPORT clsMain {
public:
    clsMain();  // Class_Initialize
    ~clsMain(); // does nothing: the values stay

    /// Stores the connection every database access of the library runs through; open one
    /// with qivbillselect::OpenConnection (qivbillselect/connection.h).
    void Connect(std::shared_ptr<ado::Connection> connection);
    /// Stores the kind; ShowBillSelect overwrites it, so it has no effect on a later call.
    void BillType(gBillType kind);
    QString ResultSQL() const;
    QString InitSQL() const;
    void InitSQL(const QString& value);
    qint16 KeyColumnLen() const;
    void KeyColumnLen(qint16 value);
    /// Opens the modal dialog for the kind and returns when it has closed. Kinds without a
    /// dialog (17, 19, 21, 22, values outside 0-42) return at once, results unchanged.
    /// A failure while the dialog is created or loaded is thrown to the caller.
    void ShowBillSelect(gBillType parBillType);
    QString BillID() const;
    /// A variant holding a string: the name of the result temp table, or "".
    QVariant ResultTable() const;
    bool SortDesc() const;
    void SortDesc(bool value);
};
