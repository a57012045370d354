#pragma once

#include <QString>

class QDialog;

// How every dialog form ends a pick: the results it leaves for the host are written
// module-wide (gBillID, gResultSQL, gResultTable) and the form closes.
namespace entry {

/// How a pick ends: OK, Return, or a double-click on a grid row.
enum class Outcome { OK, Exit, DoubleClick };

/// The results a form leaves for the host; all empty for Return.
struct PickResults {
    QString billID;
    QString resultSQL;
    QString resultTable;
};

/// Writes the results module-wide and closes the form.
void closeWith(QDialog& form, const PickResults& results);

/// The same for a form hosting a search control: OK takes all three results, a double-click
/// the current key alone, Return none. They are read in this order, ResultTable (which makes
/// the table) on OK alone; ResultSQL and ResultTable read the ticks once.
template <typename Control>
void closeWith(QDialog& form, Control& control, Outcome outcome, QString (Control::*currentKey)() = &Control::RusultID)
{
    PickResults results;
    const auto sameKeys = control.ShareTickedKeys();
    if (outcome != Outcome::Exit)
        results.billID = (control.*currentKey)();
    if (outcome == Outcome::OK) {
        results.resultSQL = control.ResultSQL();
        results.resultTable = control.ResultTable();
    }
    closeWith(form, results);
}

} // namespace entry
