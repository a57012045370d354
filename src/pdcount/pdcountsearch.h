#pragma once

#include <QDate>
#include <QString>
#include <array>

// The statement behind the process-count dialog's list.
namespace pdcount {

/// What the dialog's filter panel holds at the moment of a search.
struct PDCountPanel {
    QString sheetNo; // txtNo, as typed
    QString order;   // txtProd: a production order's number or JO
    QString goods;   // txtGoods: a goods number or name
    QString worker;  // txtStuf: an employee's number or name
    QString addUser; // txtAdd_User
    struct DateRange {
        QString column; // the pickers' tag
        QDate begin;    // invalid: the picker holds no date
        QDate end;
    };
    std::array<DateRange, 2> dates; // registration date, posting date
    std::array<bool, 2> posted{};   // chkPosted(0) = not posted, chkPosted(1) = posted
};

/// The search statement: the sheets that have a line matching the order, goods and worker
/// texts and whose own number contains the sheet text, within the date ranges (an end date
/// covers its whole day), by author and posting state, with the normalised extra condition,
/// ordered by number (descending when sortDesc). A text that is blank adds nothing; a text
/// goes into its LIKE literal as typed, apostrophes doubled.
QString PDCountStatement(const PDCountPanel& panel, const QString& initSQL, bool sortDesc);

/// The host's extra condition as it is appended: "" or " AND (<CONDITION>)", all in capitals,
/// with every "TMPQUERYTABLE." removed and a leading "AND " dropped.
QString NormalizeInitSQL(const QString& value);

} // namespace pdcount
