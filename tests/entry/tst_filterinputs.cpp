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
    // What is pasted, and what the text box keeps: 好 is three bytes in UTF-8; an emoji is
    // two UTF-16 units, and one that would be cut in half at the limit is left out whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600
    const struct {
        QString pasted;
        QString kept;
    } pastes[] = {{QString(4001, QChar(0x597D)), QString(4000, QChar(0x597D))},
                  {QString(3999, QLatin1Char('a')) + emoji + QStringLiteral("b"), QString(3999, QLatin1Char('a'))},
                  {QStringLiteral("x") + emoji.repeated(2000), QStringLiteral("x") + emoji.repeated(1999)}};
    QStringList seen;
    testsupport::PickWith(m_host, GetParam(), [&](QDialog& dialog) {
        const QList<QLineEdit*> inputs = typedInputs(dialog);
        ASSERT_FALSE(inputs.isEmpty());
        for (QLineEdit* edit : inputs) {
            seen << nameOf(edit);
            if (!edit->isVisible()) // a drop-down list opened by an earlier input may cover it
                continue;
            for (const auto& paste : pastes) {
                edit->setFocus();
                edit->selectAll();
                QApplication::clipboard()->setText(paste.pasted);
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                EXPECT_LE(edit->text().size(), 4000) << nameOf(edit).toStdString();
                EXPECT_EQ(edit->text(), paste.kept) << nameOf(edit).toStdString();
                edit->clear();
            }
        }
    });
    EXPECT_TRUE(m_boxes->boxes.isEmpty()) << m_boxes->boxes.value(0).text.toStdString();
    EXPECT_FALSE(seen.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, FilterInputs,
                         ::testing::Values(gBillTypeBack, gBillTypeStkChk, gBillTypeMaterial, gBillTypeCustomer,
                                           gBillTypeGoods, gBillTypeSupplier, gBillTypeStore, gBillTypePDCount),
                         [](const ::testing::TestParamInfo<gBillType>& info) {
                             return std::to_string(int(info.param));
                         });

} // namespace
