#pragma once

/**
 * @file resultcolumn.h
 * @brief Which column each kind's result table holds, and its type.
 */

#include "qivbillselect/gbilltype.h"
#include "qivbillselect/qivbillselect_export.h"

#include <QString>

namespace qivbillselect {

/**
 * @brief What a kind's dialog hands back: its key column and the one column of the result
 *        temp table that clsMain::ResultTable() names.
 *
 * Every result table has exactly one column. Its name is the key column of the kind's grid
 * (the column BillID() and ResultSQL() read), so a host joins it to the kind's own table by
 * that name: `SELECT S.* FROM [##A0...] R JOIN Ma_Stk_Chk S ON S.Ma_Stk_Chk_Data_No = R.Ma_Stk_Chk_Data_No`.
 * For a kind without a dialog (17, 19, 21, 22, values outside 0-42) every member is empty
 * or 0.
 */
struct ResultColumn {
    /** @brief The dialog's caption ("盘点单查找", e.g.); "" for a kind without a dialog. */
    QString dialog;
    /** @brief The grid's key column, whose values BillID() and ResultSQL() return ("" without a dialog). */
    QString keyColumn;
    /** @brief The result table's column, as CREATE TABLE names it ("" without a dialog). */
    QString name;
    /** @brief The column's type as CREATE TABLE writes it: "Varchar(30)", "Int", ...; "" without a dialog. */
    QString type;
    /** @brief The width of a Varchar column in characters; 0 for Int and without a dialog. */
    int width = 0;
    /**
     * @brief True for the bills (kinds 0-13, 23-41): the width is clsMain::KeyColumnLen()
     *        when it is above 0 at the time the dialog loads, 30 otherwise.
     */
    bool widthIsKeyColumnLen = false;
};

/**
 * @brief The key column and the result table's column of a kind.
 *
 * It runs no statement and opens no dialog: the values come from the tables the dialogs
 * themselves are built from.
 *
 * @param kind The kind, as given to clsMain::ShowBillSelect().
 * @param keyColumnLen For the bills: the clsMain::KeyColumnLen() the pick runs with; 0 or
 *        less means the default width, 30. The other kinds have fixed widths.
 * @return The dialog's caption, key column, result column and its type and width; empty
 *         strings and 0 for a kind without a dialog.
 * @note Any thread; no QApplication needed.
 *
 * @code
 * picker.ShowBillSelect(gBillTypeGoods);
 * const qivbillselect::ResultColumn column = qivbillselect::ResultColumnOf(gBillTypeGoods);
 * // column.name == "Goods_No", column.type == "Varchar(20)"
 * QSqlQuery query(db);
 * query.exec("SELECT G.* FROM [" + picker.ResultTable().toString() + "] R JOIN Goods G ON G."
 *            + column.name + " = R." + column.name);
 * @endcode
 */
QIVBILLSELECT_EXPORT ResultColumn ResultColumnOf(gBillType kind, qint16 keyColumnLen = 0);

} // namespace qivbillselect
