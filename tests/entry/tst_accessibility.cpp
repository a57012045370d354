// What accessibility tools and keyboard users meet in the bill dialog: every input is named
// after its label, buttons and the grid have names, and Tab walks the controls in the order
// they are seen, each date picker one stop.

#include "common/today.h"
#include "demofixture.h"
#include "entry/dispatch.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "qivbillselect/clsmain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Returns the Name text of the widget's accessible interface, or an empty string when Qt gives
// none.
QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// Finds a descendant of the dialog by object name, filtered by type T; it yields null when there
// is no match.
template <typename T = QWidget>
T* child(QDialog& dialog, const QString& name)
{
    return dialog.findChild<T*>(name);
}

// The control a focused widget belongs to: itself, or the named control around it (the
// date field of a picker, the line edit of a combo).
QString controlName(QWidget* widget, QDialog& dialog)
{
    // Walks up from the focused widget towards the dialog and returns the first name that has a
    // '(', starts with "cmd", or is chkAll or VSG. For the QDateEdit inside dtpBegin_Date(0) this
    // gives "dtpBegin_Date(0)".
    for (QWidget* w = widget; w && w != &dialog; w = w->parentWidget())
        if (w->objectName().contains(QLatin1Char('(')) || w->objectName().startsWith(QLatin1String("cmd"))
            || w->objectName() == QLatin1String("chkAll") || w->objectName() == QLatin1String("VSG"))
            return w->objectName();
    // An unmatched widget shows as "?" plus its class name, and no focus shows as "(none)", so a
    // wrong stop is visible in the failure diff.
    return widget ? QStringLiteral("?") + widget->metaObject()->className() : QStringLiteral("(none)");
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed today keeps the date pickers' defaults the same on every run.
        common::SetToday(testsupport::kDemoToday);
        forms::SetErrorPresenter(std::make_unique<forms::RecordingPresenter>());
        m_host.Connect(testsupport::OpenDemo());
    }
    void TearDown() override
    {
        // Clears the hook and the presenter so no later test inherits them.
        entry::SetDialogShownHook(nullptr);
        forms::SetErrorPresenter(nullptr);
    }

    // Runs `user` on the dialog of the given kind, then closes the dialog.
    void open(gBillType kind, std::function<void(QDialog&)> user)
    {
        entry::SetDialogShownHook([user](QDialog& dialog) {
            // A zero timer defers the checks until an event loop runs after the hook returns. The
            // dialog is the context object, so the call is dropped if the dialog is already gone.
            QTimer::singleShot(0, &dialog, [user, &dialog] {
                dialog.activateWindow();
                // Focus changes and key clicks only take effect in the active window.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
                user(dialog);
                dialog.close();
            });
        });
        m_host.ShowBillSelect(kind);
    }

    clsMain m_host;
};

TEST_F(Accessibility, KindZeroInputsAreNamedAfterTheirLabels)
{
    struct Input {
        const char* control;
        const char* label;
        const char* text;
    };
    // Each entry gives the input, the label that names it, and the caption that label must show.
    const Input inputs[] = {
        {"txtFilter(0)", "labFilter(0)", "退料单号:"},     {"txtFilter(1)", "labFilter(1)", "手工号:"},
        {"cmbFilter(0)", "labFilter(3)", "仓库:"},         {"cmbFilter(1)", "labFilter(4)", "退料单位:"},
        {"dtpBegin_Date(0)", "labFilter(5)", "退料日期:"}, {"dtpBegin_Date(1)", "labFilter(6)", "审核日期:"},
        {"dtpBegin_Date(2)", "labFilter(7)", "输入日期:"},
    };
    open(gBillTypeBack, [&](QDialog& dialog) {
        for (const Input& input : inputs) {
            auto* control = child(dialog, QLatin1String(input.control));
            auto* label = child<QLabel>(dialog, QLatin1String(input.label));
            ASSERT_TRUE(control && label) << input.control;
            EXPECT_EQ(label->text(), QString::fromUtf8(input.text));
            // The label must be the input's buddy, and the input's accessible name must equal the
            // caption.
            EXPECT_EQ(label->buddy(), control) << input.control;
            EXPECT_EQ(accessibleName(control), label->text()) << input.control;
        }
        // A picker's parts carry its name too; its to-date adds "至" (to).
        for (int i = 0; i < 3; ++i) {
            const QString label = child<QLabel>(dialog, QStringLiteral("labFilter(%1)").arg(5 + i))->text();
            auto* begin = child<forms::NullableDateEdit>(dialog, QStringLiteral("dtpBegin_Date(%1)").arg(i));
            auto* end = child<forms::NullableDateEdit>(dialog, QStringLiteral("dtpEnd_Date(%1)").arg(i));
            EXPECT_EQ(accessibleName(begin->DateField()), label);
            EXPECT_EQ(accessibleName(begin->CheckBox()), label);
            EXPECT_EQ(accessibleName(end->DateField()), label + QStringLiteral(" 至"));
        }
    });
}

// The Tab stops and buttons of a dialog that accessibility tools cannot name.
QStringList unnamedControls(QDialog& dialog)
{
    QStringList unnamed;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // A widget with a focus proxy passes its focus on, so only the widget at the end of the
        // proxy chain counts as the stop.
        const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        // Buttons count even when they are not Tab stops, because tools still announce them.
        if (widget->isVisibleTo(&dialog) && (tabStop || qobject_cast<QAbstractButton*>(widget))
            && accessibleName(widget).isEmpty())
            unnamed << widget->objectName() + QLatin1Char(':') + QLatin1String(widget->metaObject()->className());
    }
    return unnamed;
}

TEST_F(Accessibility, EveryTabStopButtonAndTheGridHaveAName)
{
    QStringList unnamed;
    QString gridName;
    open(gBillTypeBack, [&](QDialog& dialog) {
        gridName = accessibleName(child(dialog, QStringLiteral("VSG")));
        unnamed = unnamedControls(dialog);
    });
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(gridName, QStringLiteral("生产退料查找"));
}

// Every other dialog of the build, as far as it is built.
TEST_F(Accessibility, OtherDialogsNameTheirControls)
{
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind) {
        // Skips kinds with no dialog, and the frmBillSelect kinds that the kind-zero tests already
        // cover.
        if (!entry::OpensDialog(kind)
            || QLatin1String(entry::FindDispatchEntry(kind)->form) == QLatin1String("frmBillSelect"))
            continue;
        // Starts as a failure message, so a dialog that never opens fails the check instead of
        // passing with an empty list.
        QStringList unnamed{QStringLiteral("(the dialog did not open)")};
        open(gBillType(kind), [&](QDialog& dialog) { unnamed = unnamedControls(dialog); });
        EXPECT_EQ(unnamed, QStringList()) << "kind " << kind;
    }
}

// Every dialog: an input that a label names carries the label's caption as its accessible
// name, whatever the input holds (a combo is announced by its label, not by its value). The
// dash between two date pickers names the to-date, which its own test covers.
TEST_F(Accessibility, EveryDialogNamesEachInputAfterItsLabel)
{
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind) {
        if (!entry::OpensDialog(kind))
            continue;
        QStringList wrong{QStringLiteral("(the dialog did not open)")};
        open(gBillType(kind), [&](QDialog& dialog) {
            // The list is cleared only inside the callback, so the sentinel survives if the
            // callback never runs.
            wrong.clear();
            int named = 0;
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                QWidget* input = label->buddy();
                // Skips labels without a buddy, hidden labels, and the "-" dash between date
                // pickers.
                if (!input || !label->isVisibleTo(&dialog) || label->text() == QLatin1String("-"))
                    continue;
                ++named;
                // Copies the text and strips the mnemonic marker, so "&Name" is compared as
                // "Name".
                const QString caption = QString(label->text()).remove(QLatin1Char('&'));
                if (accessibleName(input) != caption)
                    wrong << QStringLiteral("%1 (%2): \"%3\"").arg(input->objectName(), caption, accessibleName(input));
            }
            // A dialog with no labelled input fails instead of passing with nothing checked.
            if (named == 0)
                wrong << QStringLiteral("(no input is named by a label)");
        });
        EXPECT_EQ(wrong, QStringList()) << "kind " << kind;
    }
}

TEST_F(Accessibility, TabFollowsTheVisualOrderWithOneStopPerDatePicker)
{
    // Eighteen distinct stops, then txtFilter(0) again, which shows that Tab wraps round.
    // controlName folds each picker's inner widgets into one name.
    const QStringList expected = {
        "txtFilter(0)",     "txtFilter(1)",
        "cmbFilter(0)",     "cmbFilter(1)",
        "dtpBegin_Date(0)", "dtpEnd_Date(0)",
        "dtpBegin_Date(1)", "dtpEnd_Date(1)",
        "dtpBegin_Date(2)", "dtpEnd_Date(2)",
        "chkPosted(0)",     "chkPosted(1)",
        "cmdClear",         "cmdSearch",
        "chkAll",           "cmdOK",
        "cmdExit",          "VSG",
        "txtFilter(0)",
    };
    QStringList visited;
    open(gBillTypeBack, [&](QDialog& dialog) {
        child(dialog, QStringLiteral("txtFilter(0)"))->setFocus(Qt::TabFocusReason);
        visited << controlName(QApplication::focusWidget(), dialog);
        // expected.size() - 1 Tab presses, because the first entry is taken before any key is
        // pressed.
        for (qsizetype i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << controlName(QApplication::focusWidget(), dialog);
        }
    });
    EXPECT_EQ(visited, expected);
}

TEST_F(Accessibility, TheSpaceBarInADatePickerTicksItsBox)
{
    // Each flag starts opposite to its expected value, so if the callback never runs, all three
    // expectations fail.
    bool before = true, afterFirst = false, afterSecond = true;
    open(gBillTypeBack, [&](QDialog& dialog) {
        auto* picker = child<forms::NullableDateEdit>(dialog, QStringLiteral("dtpEnd_Date(1)"));
        before = picker->HasDate();
        picker->DateField()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picker->DateField(), Qt::Key_Space);
        afterFirst = picker->HasDate();
        QTest::keyClick(picker->DateField(), Qt::Key_Space);
        afterSecond = picker->HasDate();
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(afterFirst);
    EXPECT_FALSE(afterSecond);
}

} // namespace
