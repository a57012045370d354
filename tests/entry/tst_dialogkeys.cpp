// The keys a clerk expects of every dialog family: Escape closes what is open (a list, a
// calendar), else leaves as the Return button does; Return and keypad Enter on a grid confirm
// as OK.

#include "dialogpick.h"
#include "entry/modulestate.h"
#include "flexgrid/flexgrid.h"
#include "forms/nullabledateedit.h"
#include "hostdialogfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DialogKeys : public testsupport::HostDialogTest {
protected:
    void SetUp() override
    {
        HostDialogTest::SetUp();
        // What an earlier pick left: Escape must not leave it to the host.
        entry::gBillID = QStringLiteral("EARLIER");
        entry::gResultSQL = QStringLiteral("'EARLIER'");
        entry::gResultTable = QStringLiteral("##AEARLIER");
    }

    static QWidget* child(QDialog& dialog, const char* name)
    {
        auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static flexgrid::FlexGrid* grid(QDialog& dialog, const char* name)
    {
        return dialog.findChild<flexgrid::FlexGrid*>(QString::fromLatin1(name));
    }
    // A key as the user presses it: to the open list or calendar when there is one, else to
    // the widget with the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target =
            QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    // Runs `user` on the kind's dialog once it is the active window, as a user finds it.
    void pick(gBillType kind, const std::function<void(QDialog&)>& user)
    {
        testsupport::PickWith(m_host, kind, [&](QDialog& dialog) {
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            user(dialog);
        });
    }
    void expectResultsOfReturn(const std::string& where)
    {
        EXPECT_EQ(m_host.BillID(), QString()) << where;
        EXPECT_EQ(m_host.ResultSQL(), QString()) << where;
        EXPECT_EQ(m_host.ResultTable(), QVariant(QString())) << where;
    }
};

// Escape with nothing open leaves as the Return button does, from the grid and from a box.
TEST_F(DialogKeys, EscapeLeavesAsReturnInEveryFamily)
{
    const struct {
        gBillType kind;
        const char* focus;
    } cases[] = {
        {gBillTypeStkChk, "VSG"},   {gBillTypeStkChk, "txtFilter(0)"}, {gBillTypeCustomer, "VSG"},
        {gBillTypeSupplier, "VSG"}, {gBillTypeMaterial, "vsgRes"},     {gBillTypeMaterial, "txtMatNo"},
        {gBillTypePDCount, "VSG"},  {gBillTypePDCount, "txtNo"},
    };
    for (const auto& c : cases) {
        const std::string where = std::to_string(int(c.kind)) + " " + c.focus;
        SetUp();
        bool closed = false;
        pick(c.kind, [&](QDialog& dialog) {
            child(dialog, c.focus)->setFocus();
            press(Qt::Key_Escape);
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed) << where;
        expectResultsOfReturn(where);
    }
}

// Escape closes an open list or calendar first and the dialog stays; the next one leaves.
TEST_F(DialogKeys, EscapeFirstClosesWhatIsOpen)
{
    const struct {
        gBillType kind;
        const char* name;
        std::function<void(QWidget*)> open;
        std::function<bool(QWidget*)> isOpen;
    } cases[] = {
        {gBillTypeStkChk, "cmbFilter(0)",
         [](QWidget* w) {
             w->setFocus();
             static_cast<QComboBox*>(w)->showPopup();
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->view()->isVisible(); }},
        {gBillTypeStkChk, "dtpBegin_Date(0)",
         [](QWidget* w) {
             QDateEdit* field = static_cast<forms::NullableDateEdit*>(w)->DateField();
             field->setFocus();
             QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
         },
         [](QWidget*) { return QApplication::activePopupWidget() != nullptr; }},
        {gBillTypeMaterial, "txtType",
         [](QWidget* w) {
             w->setFocus();
             QTest::keyClicks(w, QStringLiteral("A"));
         },
         [](QWidget* w) { return w->window()->findChild<QWidget*>(QStringLiteral("vsgSel"))->isVisible(); }},
    };
    for (const auto& c : cases) {
        const std::string where = c.name;
        SetUp();
        bool opened = false, closedFirst = false, stayed = false, leftThen = false;
        pick(c.kind, [&](QDialog& dialog) {
            QWidget* control = child(dialog, c.name);
            c.open(control);
            QTest::qWait(50);
            opened = c.isOpen(control);
            press(Qt::Key_Escape);
            QTest::qWait(50);
            closedFirst = !c.isOpen(control);
            stayed = dialog.isVisible();
            press(Qt::Key_Escape);
            leftThen = !dialog.isVisible();
        });
        EXPECT_TRUE(opened) << where;
        EXPECT_TRUE(closedFirst) << where;
        EXPECT_TRUE(stayed) << where;
        EXPECT_TRUE(leftThen) << where;
        expectResultsOfReturn(where);
    }
}

// Return and keypad Enter on a grid confirm as OK: the current row's key and the ticked ones.
TEST_F(DialogKeys, ReturnOnAGridConfirmsAsOk)
{
    const struct {
        gBillType kind;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {gBillTypeStkChk, Qt::Key_Return, Qt::NoModifier},   {gBillTypeStkChk, Qt::Key_Enter, Qt::KeypadModifier},
        {gBillTypeCustomer, Qt::Key_Return, Qt::NoModifier}, {gBillTypeGoods, Qt::Key_Enter, Qt::KeypadModifier},
        {gBillTypePDCount, Qt::Key_Return, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        const std::string where = std::to_string(int(c.kind)) + " " + std::to_string(c.key);
        SetUp();
        bool closed = false;
        pick(c.kind, [&](QDialog& dialog) {
            flexgrid::FlexGrid* vsg = grid(dialog, "VSG");
            ASSERT_GT(vsg->Rows(), 3) << where;
            vsg->setFocus();
            vsg->SetRow(2);
            press(Qt::Key_Space); // ticks row 2
            vsg->SetRow(3);
            press(c.key, c.modifiers);
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed) << where;
        EXPECT_FALSE(m_host.BillID().isEmpty()) << where;
        EXPECT_NE(m_host.BillID(), QStringLiteral("EARLIER")) << where;
        EXPECT_EQ(m_host.ResultSQL().count(QLatin1Char(',')), 0) << where; // one ticked key
        EXPECT_TRUE(m_host.ResultSQL().startsWith(QLatin1Char('\''))) << where;
        EXPECT_TRUE(m_host.ResultTable().toString().startsWith(QStringLiteral("##A0"))) << where;
    }
}

// The material dialog: Return on either grid confirms the chosen materials; Return in its
// open list takes the list's entry and the dialog stays.
TEST_F(DialogKeys, ReturnInTheMaterialDialog)
{
    for (const char* on : {"vsgRes", "vsgDes"}) {
        SetUp();
        bool closed = false;
        pick(gBillTypeMaterial, [&](QDialog& dialog) {
            flexgrid::FlexGrid* results = grid(dialog, "vsgRes");
            const QModelIndex cell = results->model()->index(0, 1);
            QTest::mouseDClick(results->viewport(), Qt::LeftButton, Qt::NoModifier,
                               results->visualRect(cell).center()); // chosen
            grid(dialog, on)->setFocus();
            press(Qt::Key_Return);
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed) << on;
        EXPECT_TRUE(m_host.ResultTable().toString().startsWith(QStringLiteral("##A0"))) << on;
    }

    SetUp();
    QString typed;
    bool listOpen = true, stayed = false;
    pick(gBillTypeMaterial, [&](QDialog& dialog) {
        auto* type = static_cast<QLineEdit*>(child(dialog, "txtType"));
        type->setFocus();
        flexgrid::FlexGrid* list = grid(dialog, "vsgSel");
        ASSERT_TRUE(list->isVisible());
        ASSERT_GT(list->Rows(), 2);
        const QModelIndex second = list->model()->index(1, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(second).center());
        press(Qt::Key_Return);
        typed = type->text();
        listOpen = list->isVisible();
        stayed = dialog.isVisible();
    });
    EXPECT_FALSE(typed.isEmpty());
    EXPECT_FALSE(listOpen);
    EXPECT_TRUE(stayed);
}

// The material picker's drop-down list closes when 清除 empties the boxes and when a search
// runs, whether the button is clicked or pressed with its Alt letter (the focus staying in the
// class box).
TEST_F(DialogKeys, TheMaterialListClosesOnClearAndOnEverySearch)
{
    const struct {
        const char* button;
        Qt::Key letter;
    } cases[] = {
        {"cmdClear", Qt::Key_unknown}, {"cmdClear", Qt::Key_C}, {"cmdFind", Qt::Key_unknown}, {"cmdFind", Qt::Key_F}};
    for (const auto& c : cases) {
        const std::string where = std::string(c.button) + (c.letter == Qt::Key_unknown ? " click" : " Alt");
        SetUp();
        bool shown = false, closed = false;
        pick(gBillTypeMaterial, [&](QDialog& dialog) {
            QWidget* type = child(dialog, "txtType");
            type->setFocus();
            QTest::keyClicks(type, QStringLiteral("A"));
            QWidget* list = child(dialog, "vsgSel");
            shown = list->isVisible();
            if (c.letter == Qt::Key_unknown)
                testsupport::ClickButton(dialog, c.button);
            else
                press(c.letter, Qt::AltModifier);
            QTest::qWait(300); // a button pressed by its letter clicks once it has shown itself pressed
            closed = !list->isVisible();
        });
        EXPECT_TRUE(shown) << where;
        EXPECT_TRUE(closed) << where;
    }
}

} // namespace
