/*
 * Selects a line edit's whole text as it gains focus, choosing by the focus reason whether to
 * select at once, after the click, or not at all.
 */
#include "forms/textfocus.h"

#include <QLineEdit>
#include <QTimer>

namespace forms {

bool SelectTextOnEntry(QLineEdit* box, Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return true;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        box->selectAll();
        return true;
    default:
        return false;
    }
}

} // namespace forms
