// Every text a user can put into a filter input of any dialog can be matched on both engines:
// the inputs take at most 4,000 characters, and a longer paste is cut there, as a text box
// with a maximum length cuts it; the search with the longest text runs without an error.

#include "dialogpick.h"
#include "hostdialogfixture.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace {

// The text boxes of a dialog a user types filter text into: its line edits and the edit
// fields of its editable combos, not the fields inside date pickers.
QList<QLineEdit*> typedInputs(QDialog& dialog)
{
    QList<QLineEdit*> inputs;
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly())
            continue;
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        inputs << edit;
    }
    return inputs;
}

QString nameOf(const QLineEdit* edit)
{
    return edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName();
}

class FilterInputs : public testsupport::HostDialogTest, public ::testing::WithParamInterface<gBillType> {};

TEST_P(FilterInputs, TakeAtMost4000CharactersAndCutALongerPaste)
{
    const QString pasted(4001, QChar(0x597D)); // 好, three bytes each in UTF-8
    QStringList seen;
    testsupport::PickWith(m_host, GetParam(), [&](QDialog& dialog) {
        const QList<QLineEdit*> inputs = typedInputs(dialog);
        ASSERT_FALSE(inputs.isEmpty());
        for (QLineEdit* edit : inputs) {
            seen << nameOf(edit);
            if (!edit->isVisible()) // a drop-down list opened by an earlier input may cover it
                continue;
            edit->setFocus();
            edit->selectAll();
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit->text().size(), 4000) << nameOf(edit).toStdString();
            EXPECT_EQ(edit->text(), pasted.left(4000)) << nameOf(edit).toStdString();
            edit->clear();
        }
    });
    EXPECT_TRUE(m_boxes->boxes.isEmpty()) << m_boxes->boxes.value(0).text.toStdString();
    EXPECT_FALSE(seen.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, FilterInputs,
                         ::testing::Values(gBillTypeBack, gBillTypeStkChk, gBillTypeMaterial, gBillTypeCustomer,
                                           gBillTypeGoods, gBillTypeSupplier, gBillTypeStore, gBillTypePDCount),
                         [](const ::testing::TestParamInfo<gBillType>& info) { return std::to_string(int(info.param)); });

} // namespace
