/*
 * Writes a pick's three results into module-wide state, then accepts the form so its exec returns.
 */
#include "entry/closewith.h"

#include "entry/modulestate.h"

#include <QDialog>

namespace entry {

void closeWith(QDialog& form, const PickResults& results)
{
    gBillID = results.billID;
    gResultSQL = results.resultSQL;
    gResultTable = results.resultTable;
    form.accept();
}

} // namespace entry
