// Picks of purchase orders, pattern sheets, bulk material checks, production orders and
// plans, order forms, process outsourcing and the finished-goods store, through the bill
// dialog on the demo database.

#include "billsearch/ctlbillmultiver.h"
#include "common/today.h"
#include "demofixture.h"
#include "entry/dispatch.h"
#include "entry/modulestate.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "hostdialogfixture.h"
#include "qivbillselect/clsmain.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The %1 placeholder takes the kind's date column. The lower bound is inclusive and the upper
// bound exclusive, so the range covers whole days.
const QString kLastMonth = QStringLiteral(" AND (A.[%1] >= '2026-11-13') AND (A.[%1] < '2026-12-14')");

// A kind, the column its first search limits to the last month (none: no date condition)
// and the columns its statement selects but its rules do not name.
struct Kind {
    gBillType kind;
    // When this is null, the kind's first search carries no date range at all.
    const char* dateColumn;
    // Column keys that must be hidden in the grid. Every other column after IsSelected must be
    // shown.
    QStringList hidden;
};

// The first test walks every row. TurnOffStore is the only kind without a date column.
const Kind kKinds[] = {
    {gBillTypePO, "CreateDate", {}},
    {gBillTypeBom, "DeliDate", {QStringLiteral("Bom_ID"), QStringLiteral("Client")}},
    {gBillTypeJo_Bom, "CreateDate", {QStringLiteral("Jo_Bom_ID")}},
    {gBillTypeProd,
     "Add_Date",
     {QStringLiteral("Order_No"), QStringLiteral("Purchase_ID"), QStringLiteral("Other_No"), QStringLiteral("Add_Date"),
      QStringLiteral("Finished")}},
    {gBillTypePlanSet, "PlanDate", {}},
    {gBillTypeQivOrderForm, "Order_Date", {}},
    {gBillTypeProcedueCommand, "Command_Date", {}},
    {gBillTypeProcedueSendOut, "SendOut_Date", {}},
    {gBillTypeProcedueCallBack, "CallBack_Date", {}},
    {gBillTypeTurnOffStore, nullptr, {}},
    {gBillTypeTurnOffBox, "Box_Date", {QStringLiteral("Box_Date")}},
    {gBillTypeTurnOffDelivery, "Delivery_Date", {}},
    {gBillTypeTurnOffReceipt, "Receipt_Date", {}},
};

// The trimmed caption of the first rule naming a column (letter case ignored); "" for none.
QString ruleCaption(const billsearch::CtlBillMultiVer& control, const QString& column)
{
    const ado::RecordsetPtr rules = control.Rules();
    // The Caption field index is looked up only after a match is found.
    const int nameField = rules->FieldIndex(QStringLiteral("ColumnName"));
    for (int rule = 0; rule < rules->RowCount(); ++rule)
        if (rules->Text(rule, nameField).compare(column, Qt::CaseInsensitive) == 0)
            return rules->Text(rule, rules->FieldIndex(QStringLiteral("Caption"))).trimmed();
    return {};
}

// Single quotes are doubled to make an SQL literal, so O'K becomes 'O''K'. This is the form
// ResultSQL uses for each key.
QString quoted(QString key)
{
    return QLatin1Char('\'') + key.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Runs ShowBillSelect with `user` acting on the open dialog through its widgets.
class ProductionAndGoodsBills : public testsupport::HostDialogTest {
protected:
    // Clearing the trace first means searches() sees only the statements issued by this dialog.
    void pick(gBillType kind, std::function<void(QDialog&)> user)
    {
        m_trace.clear();
        entry::SetDialogShownHook([user](QDialog& dialog) {
            // The zero-delay timer runs the callback from the dialog's own event loop, after it
            // has been shown.
            QTimer::singleShot(0, &dialog, [user, &dialog] {
                // The tester checks the grid model's consistency for as long as the callback is
                // acting on the dialog.
                QAbstractItemModelTester tester(dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"))->model());
                user(dialog);
                // Closing a dialog the callback left open lets ShowBillSelect return.
                if (dialog.isVisible())
                    dialog.close();
            });
        });
        m_host.ShowBillSelect(kind);
    }

    template <typename T = QWidget>
    static T* child(QDialog& dialog, const char* name)
    {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        // A missing widget is recorded as a failure that names it.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static flexgrid::FlexGrid& grid(QDialog& dialog) { return *child<flexgrid::FlexGrid>(dialog, "VSG"); }
    static billsearch::CtlBillMultiVer& control(QDialog& dialog)
    {
        return *child<billsearch::CtlBillMultiVer>(dialog, "CtlBillMultiVer");
    }

    // The texts of one grid column, data rows in grid order.
    static QStringList column(QDialog& dialog, const QString& key)
    {
        flexgrid::FlexGrid& vsg = grid(dialog);
        const int col = vsg.ColIndex(key);
        EXPECT_GE(col, 0) << key.toStdString();
        QStringList texts;
        // The col >= 0 guard yields an empty list when the column is absent. Rows start after the
        // fixed header rows.
        for (int row = vsg.FixedRows(); col >= 0 && row < vsg.Rows(); ++row)
            texts << vsg.TextMatrix(row, col);
        return texts;
    }
    static QStringList keys(QDialog& dialog)
    {
        QStringList trimmed;
        for (const QString& key : column(dialog, control(dialog).KeyColumn()))
            trimmed << key.trimmed();
        return trimmed;
    }
    QStringList searches() const { return m_trace.filter(QStringLiteral("SELECT IsSelected")); }
    // Types key by key; a character without a key of its own comes as the text of a key event.
    static void type(QWidget* input, const QString& text)
    {
        input->setFocus();
        for (const QChar ch : text) {
            // ASCII characters go through keyClick. Other characters, such as Chinese text, arrive
            // only as the text of a Key_unknown event.
            if (ch.unicode() < 128)
                QTest::keyClick(input, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, input, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    // Chooses a combo item with the mouse from its open list.
    static void choose(QComboBox* combo, int index)
    {
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The click lands on the centre of the item's rectangle in the open list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(index, 0)).center());
    }
};

TEST_F(ProductionAndGoodsBills, EachKindOpensOnTheLastMonthAndReturnsItsTickedKeys)
{
    for (const Kind& c : kKinds) {
        // Failures are labelled with the kind being checked.
        SCOPED_TRACE(c.kind);
        QStringList firstSearches, shown, headers, listed, ordered;
        QString key, current;
        pick(c.kind, [&](QDialog& dialog) {
            firstSearches = searches();
            key = control(dialog).KeyColumn();
            flexgrid::FlexGrid& vsg = grid(dialog);
            // The tick column is headed by its caption. Each column after it must be hidden
            // exactly when the Kind lists it, and each shown column carries its rule's caption.
            EXPECT_EQ(vsg.TextMatrix(0, vsg.ColIndex(QStringLiteral("IsSelected"))), QStringLiteral("选择"));
            for (int col = vsg.ColIndex(QStringLiteral("IsSelected")) + 1; col < vsg.Cols(); ++col) {
                const QString name = vsg.ColKey(col);
                EXPECT_EQ(vsg.ColHidden(col), c.hidden.contains(name)) << name.toStdString();
                if (!vsg.ColHidden(col)) {
                    shown << name;
                    headers << vsg.TextMatrix(0, col);
                    EXPECT_EQ(vsg.TextMatrix(0, col), ruleCaption(control(dialog), name)) << name.toStdString();
                }
            }
            // The range is checked only when the statement selects the date column. Comparing the
            // first ten characters as yyyy-MM-dd text orders them like dates.
            if (c.dateColumn && vsg.ColIndex(QString::fromLatin1(c.dateColumn)) >= 0) // selected by the statement
                for (const QString& date : column(dialog, QString::fromLatin1(c.dateColumn))) {
                    EXPECT_GE(date.left(10), QStringLiteral("2026-11-13"));
                    EXPECT_LE(date.left(10), QStringLiteral("2026-12-13"));
                }
            listed = keys(dialog);
            ordered = column(dialog, key);
            // With one header row, grid row 2 is the second data row, which is listed[1].
            vsg.SetRow(2);
            current = listed.value(1);
            // chkAll ticks every row, so ResultSQL has to list every key.
            QTest::mouseClick(child<QCheckBox>(dialog, "chkAll"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        EXPECT_TRUE(m_boxes->boxes.isEmpty());

        // One search: the head, no panel condition but the last month, newest key first.
        ASSERT_EQ(firstSearches.size(), 1);
        // TurnOffStore has no date column, so its expected tail is just " WHERE 1=1  ORDER BY
        // A.Store_ID DESC", with the range left empty.
        const QString range = c.dateColumn ? kLastMonth.arg(QLatin1String(c.dateColumn)) : QString();
        EXPECT_TRUE(firstSearches[0].endsWith(QStringLiteral(" WHERE 1=1 ") + range + QStringLiteral(" ORDER BY A.")
                                              + key + QStringLiteral(" DESC")))
            << firstSearches[0].toStdString();
        // More than two rows are needed so that row 2 exists and the ordering check means
        // something.
        ASSERT_GT(listed.size(), 2);
        QStringList descending = ordered;
        // Numeric keys are compared as numbers; everything else is compared as text, ignoring
        // case. For example, "10" comes before "9" numerically, which a text comparison would
        // reverse.
        std::sort(descending.begin(), descending.end(), [](const QString& a, const QString& b) {
            bool numbers = false;
            const int left = a.toInt(&numbers);
            return numbers ? left > b.toInt() : a.compare(b, Qt::CaseInsensitive) > 0;
        });
        EXPECT_EQ(ordered, descending);

        // Only the columns the rules name are shown, each under its rule's caption without
        // surrounding blanks.
        EXPECT_FALSE(shown.isEmpty());
        for (const QString& header : headers)
            EXPECT_FALSE(header.isEmpty());

        // OK returns the current key and every listed key, in grid order.
        QStringList quotedKeys;
        for (const QString& listedKey : listed)
            quotedKeys << quoted(listedKey);
        EXPECT_EQ(m_host.BillID(), current);
        // The keys are joined with commas in grid order, not in the order they were ticked.
        EXPECT_EQ(m_host.ResultSQL(), quotedKeys.join(QLatin1Char(',')));
        const QString table = m_host.ResultTable().toString();
        ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));
        // The result table holds the same trimmed keys, in the same order.
        EXPECT_EQ(testsupport::QueryLines(*entry::gConnection, QStringLiteral("SELECT * FROM ") + table), listed);
    }
}

TEST_F(ProductionAndGoodsBills, ProductionOrdersFilterTheGoodsOfTheirGreatestGoodsNumber)
{
    pick(gBillTypeProd, [&](QDialog& dialog) {
        // The goods button sits beside the goods number and starts nothing.
        QWidget* goods = child(dialog, "cmdGoods");
        QWidget* number = child(dialog, "txtFilter(2)");
        EXPECT_TRUE(goods->isVisible());
        EXPECT_EQ(goods->property("Tag").toString(), QStringLiteral("Goods"));
        // The goods number's rectangle is widened to the right by the button's width. Overlapping
        // that area means the button sits directly beside the box.
        EXPECT_TRUE(goods->geometry().intersects(number->geometry().adjusted(0, 0, goods->width(), 0)));
        // Typed text stops before the button.
        type(number, QStringLiteral("G2600000000000000000"));
        QCoreApplication::processEvents(); // the box paints, which scrolls its text to the caret
        const QRect caret = number->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Both x positions are in the parent's coordinates. The caret must not run under the
        // button.
        EXPECT_LE(number->mapToParent(caret.topRight()).x(), goods->x());
        qobject_cast<QLineEdit*>(number)->clear();
        // The search count before the click shows that the button issues no search.
        const int before = int(searches().size());
        QTest::mouseClick(qobject_cast<QPushButton*>(goods), Qt::LeftButton);
        EXPECT_EQ(searches().size(), before);
        EXPECT_TRUE(dialog.isVisible());

        QString goodsNo;
        // The last non-empty goods number in grid order becomes the filter value.
        for (const QString& text : column(dialog, QStringLiteral("Goods_No")))
            if (!text.isEmpty())
                goodsNo = text;
        ASSERT_FALSE(goodsNo.isEmpty());
        type(number, goodsNo);
        // The filter is a contains match, and every row left must hold that exact goods number.
        EXPECT_TRUE(
            searches().last().contains(QStringLiteral(" AND (A.[Goods_No] LIKE '%") + goodsNo + QStringLiteral("%')")));
        const QStringList withGoods = column(dialog, QStringLiteral("Goods_No"));
        ASSERT_FALSE(withGoods.isEmpty());
        for (const QString& text : withGoods)
            EXPECT_EQ(text, goodsNo);

        // The factory list holds bare dictionary values; a chosen one filters the order's factory.
        QComboBox* factories = child<QComboBox>(dialog, "cmbFilter(0)");
        ASSERT_GT(factories->count(), 0);
        // The items hold plain values, with no '|' separator.
        EXPECT_FALSE(factories->itemText(0).contains(QLatin1Char('|')));
        // The goods filter is cleared so that only the factory condition applies to the next
        // search.
        qobject_cast<QLineEdit*>(number)->clear();
        const QString factory = factories->itemText(1);
        choose(factories, 1);
        EXPECT_EQ(factories->currentText(), factory);
        EXPECT_TRUE(
            searches().last().contains(QStringLiteral(" AND (A.[Factory] LIKE '%") + factory + QStringLiteral("%')")));
        const QStringList found = column(dialog, QStringLiteral("Factory"));
        ASSERT_FALSE(found.isEmpty());
        for (const QString& text : found)
            EXPECT_EQ(text, factory);
    });
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(ProductionAndGoodsBills, MaterialChecksTakeATypedGoodsNumberAndReturnTheirHiddenKeys)
{
    QStringList checks;
    pick(gBillTypeJo_Bom, [&](QDialog& dialog) {
        QComboBox* goods = child<QComboBox>(dialog, "cmbFilter(0)");
        EXPECT_TRUE(goods->isVisible());
        // The combo has no items, so the goods number has to be typed.
        EXPECT_EQ(goods->count(), 0); // no list: the user types
        EXPECT_EQ(child<QLabel>(dialog, "labFilter(3)")->text(), QStringLiteral("货号:"));
        QString goodsNo;
        for (const QString& text : column(dialog, QStringLiteral("Goods_No")))
            if (!text.isEmpty())
                goodsNo = text;
        ASSERT_FALSE(goodsNo.isEmpty());
        // The search carries the lower-case text, yet the rows found hold the original goods
        // number. The LIKE match on this database therefore ignores case.
        type(goods, goodsNo.toLower());
        EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[Goods_No] LIKE '%") + goodsNo.toLower()
                                               + QStringLiteral("%')")));
        const QStringList found = column(dialog, QStringLiteral("Goods_No"));
        ASSERT_FALSE(found.isEmpty());
        for (const QString& text : found)
            EXPECT_EQ(text, goodsNo);

        // The production hand number comes from the joined production order.
        goods->setEditText(QString());
        QString jo;
        for (const QString& text : column(dialog, QStringLiteral("JO")))
            if (!text.isEmpty())
                jo = text;
        ASSERT_FALSE(jo.isEmpty());
        type(child(dialog, "txtFilter(2)"), jo);
        EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[JO] LIKE '%") + jo + QStringLiteral("%')")));
        for (const QString& text : column(dialog, QStringLiteral("JO")))
            EXPECT_EQ(text, jo);

        flexgrid::FlexGrid& vsg = grid(dialog);
        // Jo_Bom_ID is hidden, yet its values are what OK returns.
        EXPECT_TRUE(vsg.ColHidden(vsg.ColIndex(QStringLiteral("Jo_Bom_ID"))));
        checks = keys(dialog);
        QTest::mouseClick(child<QCheckBox>(dialog, "chkAll"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    });
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
    ASSERT_FALSE(checks.isEmpty());
    QStringList quotedKeys;
    for (const QString& check : checks)
        quotedKeys << quoted(check);
    EXPECT_EQ(m_host.ResultSQL(), quotedKeys.join(QLatin1Char(','))); // check numbers, not production orders
}

// With SortDesc off and an extra condition on TmpQueryTable, the search rewrites the condition
// onto alias A, in upper case. It orders by Jo_Bom_ID ascending, so the listed keys must rise
// numerically.
TEST_F(ProductionAndGoodsBills, AnExtraConditionAddressesTheDerivedTable)
{
    m_host.SortDesc(false);
    m_host.InitSQL(QStringLiteral("TmpQueryTable.Client IS NOT NULL AND TmpQueryTable.Goods_Name IS NOT NULL"));
    QStringList clients, names, listed;
    pick(gBillTypeJo_Bom, [&](QDialog& dialog) {
        clients = column(dialog, QStringLiteral("Client"));
        names = column(dialog, QStringLiteral("Goods_Name"));
        listed = keys(dialog);
    });
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
    ASSERT_EQ(searches().size(), 1);
    EXPECT_TRUE(searches()[0].endsWith(
        QStringLiteral("') AND (A.CLIENT IS NOT NULL AND A.GOODS_NAME IS NOT NULL) ORDER BY A.Jo_Bom_ID")));
    ASSERT_GT(listed.size(), 1);
    // Each row must satisfy both conditions, and each key must exceed the one before it.
    for (int row = 0; row < listed.size(); ++row) {
        EXPECT_FALSE(clients[row].isEmpty());
        EXPECT_FALSE(names[row].isEmpty());
        if (row > 0) {
            EXPECT_LT(listed[row - 1].toInt(), listed[row].toInt());
        }
    }
}

// The pattern sheet's Bom_ID column is hidden. Double-clicking model row 2 in the BomNo column,
// which is grid row 3, returns that row's Bom_ID as BillID.
TEST_F(ProductionAndGoodsBills, PatternSheetsReturnTheirHiddenKey)
{
    QString current;
    pick(gBillTypeBom, [&](QDialog& dialog) {
        flexgrid::FlexGrid& vsg = grid(dialog);
        EXPECT_TRUE(vsg.ColHidden(vsg.ColIndex(QStringLiteral("Bom_ID"))));
        vsg.SetRow(3);
        current = vsg.TextMatrix(3, vsg.ColIndex(QStringLiteral("Bom_ID")));
        QTest::mouseDClick(vsg.viewport(), Qt::LeftButton, Qt::NoModifier,
                           vsg.visualRect(vsg.model()->index(2, vsg.ColIndex(QStringLiteral("BomNo")))).center());
    });
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(m_host.BillID(), current);
}

TEST_F(ProductionAndGoodsBills, TheStoreListSearchesWithoutConditionAndListsEveryStore)
{
    // The expected count comes from a separate demo connection, independent of the dialog.
    const int stores =
        testsupport::QueryLines(*testsupport::OpenDemo(), QStringLiteral("SELECT Store_ID FROM TurnOffStore")).size();
    ASSERT_GT(stores, 2);
    pick(gBillTypeTurnOffStore, [&](QDialog& dialog) {
        ASSERT_EQ(searches().size(), 1);
        EXPECT_TRUE(
            searches()[0].endsWith(QStringLiteral(" FROM TurnOffStore A  WHERE 1=1  ORDER BY A.Store_ID DESC")));
        EXPECT_EQ(keys(dialog).size(), stores);
        // The date pickers, extra labels, combos, check boxes and goods button are hidden for
        // stores. Only the first three text filters are shown.
        for (const char* name : {"dtpBegin_Date(0)", "dtpEnd_Date(2)", "labFilter(5)", "labLine(1)", "cmbFilter(0)",
                                 "cmbFilter(1)", "chkPosted(1)", "chkFinished(0)", "cmdGoods"})
            EXPECT_FALSE(child(dialog, name)->isVisible()) << name;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(child(dialog, QStringLiteral("txtFilter(%1)").arg(i).toLatin1().constData())->isVisible());

        // A date slot's cleared tags keep it out of every search, whatever its pickers hold.
        type(child(dialog, "txtFilter(1)"), QStringLiteral("成品"));
        EXPECT_TRUE(searches().last().endsWith(
            QStringLiteral(" WHERE 1=1  AND (A.[Abbrev] LIKE '%成品%') ORDER BY A.Store_ID DESC")));
        const QStringList abbrevs = column(dialog, QStringLiteral("Abbrev"));
        ASSERT_FALSE(abbrevs.isEmpty());
        // Fewer rows than stores show that the filter actually excluded some.
        EXPECT_LT(abbrevs.size(), stores);
        for (const QString& abbrev : abbrevs)
            EXPECT_TRUE(abbrev.contains(QStringLiteral("成品")));
    });
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

} // namespace
