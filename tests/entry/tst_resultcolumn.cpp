// qivbillselect::ResultColumnOf against what the dialogs really write: every kind's pick
// runs on the demo database (a row ticked with the space bar, or a material moved into the
// chosen list, then OK), and the result table's CREATE TABLE in the trace and the table
// itself must name the column and the type the public function gives.

#include "demofixture.h"
#include "dialogpick.h"
#include "entry/dispatch.h"
#include "errorboxes.h"
#include "flexgrid/flexgrid.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/resultcolumn.h"

#include <QDialog>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using qivbillselect::ResultColumn;
using qivbillselect::ResultColumnOf;

// What a pick wrote: the column definition of its CREATE TABLE, and the column's name as the
// table itself reports it.
struct Written {
    // Name of the result table that the host reports after the pick. It stays empty when the pick
    // made none, and then the other fields stay empty too.
    QString table;
    // Taken from the CREATE TABLE in the trace that names the table. The loop has no break, so if
    // several statements match, the last one wins.
    QString definedName;
    QString definedType;
    // The first field's name as a SELECT * on the table reports it. This checks the table that was
    // really made, not just the statement text.
    QString readName;
};

// SetUp runs its steps in order: it records error boxes, opens the demo database with its
// statements traced into m_trace, then connects the host. TearDown disconnects the host before the
// connection is released.
class ResultColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::RecordErrorBoxesOnDemoDay();
        m_connection = testsupport::OpenDemo(&m_trace);
        m_host.Connect(m_connection);
    }
    void TearDown() override { m_host.Connect(nullptr); }

    // Runs a pick of the kind that ticks (or chooses) the first row and clicks OK.
    Written pick(gBillType kind)
    {
        // Emptied first, so the CREATE TABLE search sees only this pick's statements and not those
        // left by an earlier kind in the loop.
        m_trace.clear();
        testsupport::PickWith(m_host, kind, [kind](QDialog& dialog) {
            if (kind == gBillTypeMaterial) {
                // Materials are chosen by a double-click in the result grid, which moves the
                // material into the chosen list. The other kinds tick a row instead.
                auto* res = dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("vsgRes"));
                ASSERT_NE(res, nullptr);
                ASSERT_GT(res->Rows(), 1) << "no materials found";
                // Grid row 1 is mapped to a model row by subtracting the fixed rows. For example,
                // with one fixed row it becomes model row 0, in column 1.
                const QModelIndex cell = res->model()->index(1 - res->FixedRows(), 1);
                QTest::mouseDClick(res->viewport(), Qt::LeftButton, Qt::NoModifier, res->visualRect(cell).center());
            } else {
                auto* vsg = dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
                ASSERT_NE(vsg, nullptr);
                ASSERT_GT(vsg->Rows(), 1) << "kind " << kind << " found no rows";
                // The grid needs the focus for the space key to reach it. Select makes row 1
                // current before the key ticks it.
                vsg->setFocus();
                vsg->Select(1, 2, 1, 2);
                QTest::keyClick(vsg, Qt::Key_Space);
            }
            // OK is clicked inside the callback, after the tick, so the dialog writes its result
            // table.
            testsupport::ClickButton(dialog, "cmdOK");
        });
        Written written;
        written.table = m_host.ResultTable().toString();
        if (written.table.isEmpty())
            return written;
        // Anchored at the start, this matches a single-column definition only. "CREATE TABLE T
        // ([Goods_No] Varchar(20))" gives the table T, the column Goods_No and the type
        // Varchar(20). The brackets and the (n) are optional.
        static const QRegularExpression create(
            QStringLiteral("^CREATE TABLE (\\S+)\\s*\\(\\s*\\[?(\\w+)\\]?\\s+(\\w+(?:\\(\\d+\\))?)\\s*\\)"));
        for (const QString& statement : m_trace) {
            const QRegularExpressionMatch match = create.match(statement);
            if (match.hasMatch() && match.captured(1) == written.table) {
                written.definedName = match.captured(2);
                written.definedType = match.captured(3);
            }
        }
        written.readName =
            m_connection->Execute(QStringLiteral("SELECT * FROM [") + written.table + QStringLiteral("]"))
                ->FieldAt(0)
                .name;
        return written;
    }

    clsMain m_host;
    QStringList m_trace;
    ado::ConnectionPtr m_connection;
};

// Every kind from 0 to kBillTypeCount is checked. A kind that opens no dialog must give an empty
// column name, and the rest must write exactly what ResultColumnOf names.
TEST_F(ResultColumns, EveryKindsPickWritesTheColumnItsEntryNames)
{
    int dialogs = 0;
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind) {
        const ResultColumn expected = ResultColumnOf(gBillType(kind));
        if (!entry::OpensDialog(kind)) {
            EXPECT_EQ(expected.name, QString()) << "kind " << kind;
            continue;
        }
        ++dialogs;
        const Written written = pick(gBillType(kind));
        // An empty table name here means the pick wrote nothing, so the comparisons below would
        // say nothing and the test stops.
        ASSERT_FALSE(written.table.isEmpty()) << "kind " << kind << " made no result table";
        EXPECT_EQ(written.definedName, expected.name) << "kind " << kind;
        EXPECT_EQ(written.readName, expected.name) << "kind " << kind;
        EXPECT_EQ(written.definedType, expected.type) << "kind " << kind;
        EXPECT_EQ(expected.keyColumn, expected.name) << "kind " << kind;
        EXPECT_EQ(expected.dialog, QString::fromUtf8(entry::FindDispatchEntry(kind)->caption)) << "kind " << kind;
        // The width is positive exactly when the type is a Varchar(n).
        EXPECT_EQ(expected.type.startsWith(QLatin1String("Varchar(")), expected.width > 0) << "kind " << kind;
    }
    // Pins how many kinds open a dialog, so a kind gaining or losing its dialog shows up here.
    EXPECT_EQ(dialogs, 39);
}

TEST_F(ResultColumns, TheBillsWidthFollowsKeyColumnLen)
{
    // Set before the pick so the dialog builds its column with 18. ResultColumnOf, given the
    // host's value, must agree.
    m_host.KeyColumnLen(18);
    const Written written = pick(gBillTypeStkChk);
    const ResultColumn expected = ResultColumnOf(gBillTypeStkChk, m_host.KeyColumnLen());
    EXPECT_EQ(written.definedType, QStringLiteral("Varchar(18)"));
    EXPECT_EQ(expected.type, QStringLiteral("Varchar(18)"));
    EXPECT_EQ(expected.width, 18);
    EXPECT_TRUE(expected.widthIsKeyColumnLen);
}

// Needs no database. Back and StkChk follow KeyColumnLen with a default of 30. Material's Int has
// width 0. Stuf and the out-of-range kinds 43 and -1 give an empty column.
TEST(ResultColumn, TheTableOfTheKinds)
{
    struct Case {
        gBillType kind;
        const char* name;
        const char* type;
        int width;
        bool followsKeyColumnLen;
    };
    const Case cases[] = {
        {gBillTypeBack, "m_Back_No", "Varchar(30)", 30, true},
        {gBillTypeStkChk, "Ma_Stk_Chk_Data_No", "Varchar(30)", 30, true},
        {gBillTypeMaterial, "Material_ID", "Int", 0, false},
        {gBillTypeCustomer, "Customer_ID", "Varchar(10)", 10, false},
        {gBillTypeGoods, "Goods_No", "Varchar(20)", 20, false},
        {gBillTypeSupplier, "Supplier_ID", "Varchar(15)", 15, false},
        {gBillTypeStore, "Store_ID", "Varchar(20)", 20, false},
        {gBillTypePDCount, "PDCounts_No", "Varchar(15)", 15, false},
        {gBillTypeStuf, "", "", 0, false},
        {gBillType(43), "", "", 0, false},
        {gBillType(-1), "", "", 0, false},
    };
    for (const Case& c : cases) {
        const ResultColumn column = ResultColumnOf(c.kind);
        EXPECT_EQ(column.name, QLatin1String(c.name)) << c.kind;
        EXPECT_EQ(column.type, QLatin1String(c.type)) << c.kind;
        EXPECT_EQ(column.width, c.width) << c.kind;
        EXPECT_EQ(column.widthIsKeyColumnLen, c.followsKeyColumnLen) << c.kind;
    }
    // KeyColumnLen 0 or less keeps the default width, as the dialog does.
    EXPECT_EQ(ResultColumnOf(gBillTypeProd, 0).type, QStringLiteral("Varchar(30)"));
    EXPECT_EQ(ResultColumnOf(gBillTypeProd, -5).type, QStringLiteral("Varchar(30)"));
}

} // namespace
