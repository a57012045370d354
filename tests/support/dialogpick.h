#pragma once

#include "qivbillselect/clsmain.h"

#include <QDialog>
#include <functional>

namespace testsupport {

/// Runs host.ShowBillSelect(kind) with `user` acting on the dialog once it shows; a dialog
/// the user leaves open is then closed with its close box. The dialog hook is removed after.
void PickWith(clsMain& host, gBillType kind, const std::function<void(QDialog&)>& user);

/// Clicks the dialog's button of that object name with the mouse; a test failure when
/// there is none.
void ClickButton(QDialog& dialog, const char* name);

} // namespace testsupport
