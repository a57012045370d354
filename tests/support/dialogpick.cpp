/*
 * Drives the bill-select dialog in tests: PickWith installs a hook that runs the test's actions
 * once the dialog shows, and ClickButton presses a named button.
 */
#include "dialogpick.h"

#include "entry/dispatch.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

void PickWith(clsMain& host, gBillType kind, const std::function<void(QDialog&)>& user)
{
    entry::SetDialogShownHook([user](QDialog& dialog) {
        // The zero-delay timer with the dialog as context runs the actions only once the event
        // loop turns after the dialog shows. The call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [user, &dialog] {
            user(dialog);
            if (dialog.isVisible())
                dialog.close();
        });
    });
    host.ShowBillSelect(kind);
    // The hook is cleared once ShowBillSelect returns, so later dialogs are left alone.
    entry::SetDialogShownHook(nullptr);
}

void ClickButton(QDialog& dialog, const char* name)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    // On failure ASSERT_NE returns from this function, so a missing button is never clicked.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace testsupport
