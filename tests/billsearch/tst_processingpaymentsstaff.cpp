// The bill search control on the demo database for material processing, payments, charges,
// balances, attendance, blank-material use, staff groups and group registration.

#include "billcontrolfixture.h"
#include "billsearch/catalogue/catalogue.h"
#include "billsearch/ctlbillmultiver.h"
#include "common/lookupcombo.h"
#include "forms/nullabledateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The window the control opens with. kBeyond is an exclusive bound, and %1 in kRange is used
// twice, so range("AddDate") gives " AND (A.[AddDate] >= '2026-11-13') AND (A.[AddDate] <
// '2026-12-14')".
const QString kFrom = QStringLiteral("2026-11-13");
const QString kBeyond = QStringLiteral("2026-12-14"); // the day after today
const QString kRange = QStringLiteral(" AND (A.[%1] >= '%2') AND (A.[%1] < '%3')");

// Builds the list ResultSQL is expected to return: each key is single-quoted with its apostrophes
// doubled, and the keys are joined by commas. {"A1","O'K"} gives 'A1','O''K', and no keys give an
// empty string.
QString quotedList(const QStringList& keys)
{
    QStringList items;
    // The key is taken by value, so replace() leaves the caller's list untouched.
    for (QString key : keys)
        items << QLatin1Char('\'') + key.replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
    return items.join(QLatin1Char(','));
}

class LaterBillKinds : public testsupport::BillControlTest {
protected:
    // The kind on a new control, its trace starting with that control.
    void openNew(gBillType kind)
    {
        // Clearing first means later checks of lookups and search statements see only this
        // control's statements, since one test opens several kinds in turn.
        m_trace.clear();
        open(kind);
    }

    // The texts of one grid column over the data rows (trimmed when asked).
    QStringList column(const QString& key, bool trimmed = false) const
    {
        QStringList texts;
        const int col = grid().ColIndex(key);
        // Rows below FixedRows are headers, so only data rows are read.
        for (int row = grid().FixedRows(); row < grid().Rows(); ++row)
            texts << (trimmed ? grid().TextMatrix(row, col).trimmed() : grid().TextMatrix(row, col));
        return texts;
    }
    // Key cells are trimmed so they compare equal to trimmed database values and to quotedList
    // input.
    QStringList keys() const { return column(m_control->KeyColumn(), true); }
    QStringList query(const QString& sql) const { return testsupport::QueryLines(*m_connection, sql); }
    static QString range(const QString& column) { return kRange.arg(column, kFrom, kBeyond); }
};

struct KindCase {
    gBillType kind;
    const char* dateColumn;    // what date slot 0 filters on
    // Listed in grid column order, since the test compares them as an ordered list.
    QStringList hiddenColumns; // result columns no rule names
};

const KindCase kKinds[] = {
    {gBillTypeMachiningComposing, "AddDate", {QStringLiteral("AddDate")}},
    {gBillTypeMachiningDictate, "AddDate", {}},
    {gBillTypeMachiningSend, "MachiningSendDate", {}},
    {gBillTypeMachiningBack, "MachiningBackDate", {}},
    {gBillTypeQIV_Pays, "Pay_Date", {}},
    {gBillTypeProceduePays, "Pay_Date", {}},
    {gBillTypeChargeRepartition, "Charge_Date", {}},
    {gBillTypeProdBalance, "Balance_Date", {}},
    {gBillTypeSalPG, "Add_Date", {QStringLiteral("Input_Date")}},
    {gBillTypePackUseEmbryo, "Use_Date", {}},
    {gBillTypeStufCompress, "Add_Date", {}},
    {gBillTypeCmpRegister, "Add_Date", {}},
};

TEST_F(LaterBillKinds, EachKindOpensOnTheLastMonthShowsItsRulesAndReturnsTheTickedKeys)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        openNew(c.kind);
        const billsearch::CatalogueEntry& entry = *billsearch::FindCatalogueEntry(c.kind);
        // Opening must record no boxes in the fixture's box record. Every test ends with the same
        // check.
        EXPECT_TRUE(m_boxes->boxes.isEmpty());

        // The first search: the head, the last month on date slot 0, the newest key first.
        ASSERT_EQ(searches().size(), 1);
        // Opening runs exactly one search: the catalogue statement with only the slot-0 date
        // range, no host part, and the descending flag.
        EXPECT_EQ(searches().first(),
                  billsearch::CatalogueStatement(entry, range(QLatin1String(c.dateColumn)), {}, true));
        QStringList found = keys();
        ASSERT_FALSE(found.isEmpty());
        // Order is checked on the untrimmed cells, case-insensitively, as non-increasing, which
        // means newest key first.
        const QStringList untrimmed = column(m_control->KeyColumn());
        for (int i = 1; i < untrimmed.size(); ++i)
            EXPECT_GE(untrimmed[i - 1].compare(untrimmed[i], Qt::CaseInsensitive), 0);
        // The date column may be absent from the grid, and then only the statement text above
        // checks the window. yyyy-MM-dd strings compare correctly as plain text.
        if (grid().ColIndex(QLatin1String(c.dateColumn)) >= 0)
            for (const QString& day : column(QLatin1String(c.dateColumn))) {
                EXPECT_GE(day, kFrom);
                EXPECT_LT(day, kBeyond);
            }

        // Shown columns are those a rule names, headed by the first such rule's trimmed caption.
        EXPECT_EQ(grid().TextMatrix(0, 1), QStringLiteral("选择"));
        QStringList hidden;
        for (int col = 2; col < grid().Cols(); ++col) {
            // find_if returns the first rule whose name matches case-insensitively, so that rule's
            // trimmed caption heads the column. A column with no matching rule must be hidden.
            const auto rule =
                std::find_if(entry.rules.begin(), entry.rules.end(), [&](const billsearch::ColumnRule& r) {
                    return grid().ColKey(col).compare(QLatin1String(r.columnName), Qt::CaseInsensitive) == 0;
                });
            EXPECT_EQ(grid().ColHidden(col), rule == entry.rules.end()) << grid().ColKey(col).toStdString();
            if (rule == entry.rules.end())
                hidden << grid().ColKey(col);
            else
                EXPECT_EQ(grid().TextMatrix(0, col), QString::fromUtf8(rule->caption).trimmed());
        }
        EXPECT_EQ(hidden, c.hiddenColumns);

        // Select-all ticks every row; the results name every listed key once (kind 41 lists
        // a bill on several rows), the table holds them in grid order of their first rows.
        QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
        // removeDuplicates keeps each key's first occurrence, which is the grid order of first
        // rows that ResultSQL and the stored table must follow.
        found.removeDuplicates();
        EXPECT_EQ(m_control->ResultSQL(), quotedList(found));
        EXPECT_EQ(m_control->RusultID(), found.first());
        const QString table = m_control->ResultTable();
        // The result table is a ##-prefixed temporary table. Its rows are trimmed before the
        // in-order comparison.
        ASSERT_TRUE(table.startsWith(QStringLiteral("##A0"))) << table.toStdString();
        QStringList stored = query(QStringLiteral("SELECT * FROM ") + table);
        for (QString& key : stored)
            key = key.trimmed();
        EXPECT_EQ(stored, found);
        EXPECT_TRUE(m_boxes->boxes.isEmpty());
    }
}

TEST_F(LaterBillKinds, CombosListTheirLookupsUnderTheTableNamesAsWritten)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        openNew(c.kind);
        for (const billsearch::SlotSetup& setup : billsearch::FindCatalogueEntry(c.kind)->panel) {
            if (!setup.lookup)
                continue;
            const billsearch::Lookup& lookup = *setup.lookup;
            // The lookup statement must appear exactly as LookupStatement builds it from the
            // catalogue's table, columns and width, which ties the combo to its catalogue entry.
            EXPECT_TRUE(
                m_trace.contains(common::LookupStatement(QLatin1String(lookup.table), QLatin1String(lookup.keyColumn),
                                                         QLatin1String(lookup.displayColumn), qint16(lookup.width))))
                << lookup.table;
            // Slot Combo0 maps to cmbFilter(0), and any other lookup slot maps to cmbFilter(1).
            const char* name = setup.slot == billsearch::Slot::Combo0 ? "cmbFilter(0)" : "cmbFilter(1)";
            EXPECT_GT(child<QComboBox>(name)->count(), 1) << name;
            EXPECT_TRUE(child<QComboBox>(name)->isVisible()) << name;
        }
    }
    // The payment-type dictionary keeps the two spellings of the suite.
    openNew(gBillTypeProceduePays);
    // The spaces around the table name make the filter match only the FROM clause, and each
    // spelling must occur once.
    EXPECT_EQ(m_trace.filter(QStringLiteral(" FROM DictQIV_PayType ")).size(), 1);
    openNew(gBillTypeQIV_Pays);
    EXPECT_EQ(m_trace.filter(QStringLiteral(" FROM DictQiv_PayType ")).size(), 1);
    // Items hold bare keys, not key|name pairs.
    EXPECT_TRUE(child<QComboBox>("cmbFilter(1)")->itemText(0).indexOf(QLatin1Char('|')) < 0); // bare keys
}

TEST_F(LaterBillKinds, HiddenSlotsAreEmptyAndAddNothing)
{
    openNew(gBillTypeMachiningComposing);
    // Slots this kind does not use stay hidden. Date slot 2 also has an empty Tag, so a date set
    // on it must not reach any following search.
    for (const char* name : {"dtpBegin_Date(2)", "dtpEnd_Date(2)", "labFilter(7)", "labLine(2)", "txtFilter(1)",
                             "txtFilter(2)", "cmbFilter(1)", "cmdGoods", "chkFinished(0)"})
        EXPECT_FALSE(child(name)->isVisible()) << name;
    EXPECT_EQ(child("dtpBegin_Date(2)")->property("Tag").toString(), QString());
    child<forms::NullableDateEdit>("dtpBegin_Date(2)")->SetValue(QDate(2026, 1, 1));
    EXPECT_FALSE(searches().last().contains(QStringLiteral("2026-01-01")));

    for (gBillType kind : {gBillTypeStufCompress, gBillTypeCmpRegister}) {
        openNew(kind);
        // These two kinds hide the second text box and both combos and leave their tags empty, but
        // still show txtFilter(1).
        for (const char* name : {"txtFilter(2)", "cmbFilter(0)", "cmbFilter(1)"}) {
            EXPECT_FALSE(child(name)->isVisible()) << name;
            EXPECT_EQ(child(name)->property("Tag").toString(), QString()) << name;
        }
        EXPECT_TRUE(child("txtFilter(1)")->isVisible());
    }
}

// Attendance sheets are searched by their lines and grouped into rows.
class AttendanceRecords : public LaterBillKinds {
protected:
    // Sheets of the last month whose lines match `having`, by key.
    QStringList sheets(const char* having) const
    {
        // Queries the detail lines directly, independent of the control: last-month lines are
        // grouped by sheet, filtered by the raw `having` text, and returned untrimmed in ascending
        // order.
        return query(QStringLiteral("SELECT SalPGM_No FROM SaPGMDetail WHERE Add_Date >= '%1' AND Add_Date < '%2' "
                                    "GROUP BY SalPGM_No HAVING %3 ORDER BY SalPGM_No")
                         .arg(kFrom, kBeyond, QLatin1String(having)));
    }
};

TEST_F(AttendanceRecords, ASheetIsOneRowUnlessItsLinesDifferInDateOrUser)
{
    openNew(gBillTypeSalPG);
    // The date range is followed directly by the GROUP BY, so the lines are filtered before they
    // are grouped.
    EXPECT_TRUE(
        searches().first().contains(QStringLiteral(" AND (A.[Add_Date] < '2026-12-14') GROUP BY A.SalPGM_No,")));
    const QStringList listed = keys();
    // Sheets with several employees but one date and one user must fold into exactly one row.
    const QStringList uniform = sheets("COUNT(*) >= 2 AND COUNT(DISTINCT Stuf_No) >= 2 AND COUNT(DISTINCT Add_Date) = "
                                       "1 AND COUNT(DISTINCT Add_User) = 1");
    ASSERT_FALSE(uniform.isEmpty());
    for (const QString& sheet : uniform)
        EXPECT_EQ(listed.count(sheet.trimmed()), 1) << sheet.toStdString();

    // A sheet whose lines span two dates with one user must show as two rows. keys() and column()
    // walk the same rows, so index i pairs each key with its date.
    const QStringList twoDays = sheets("COUNT(DISTINCT Add_Date) = 2 AND COUNT(DISTINCT Add_User) = 1");
    ASSERT_FALSE(twoDays.isEmpty());
    const QString sheet = twoDays.first().trimmed();
    EXPECT_EQ(listed.count(sheet), 2);
    QSet<QString> days;
    const QStringList dates = column(QStringLiteral("Add_Date"));
    for (int i = 0; i < listed.size(); ++i)
        if (listed[i] == sheet)
            days << dates[i];
    EXPECT_EQ(days.size(), 2);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(AttendanceRecords, AnEmployeeNumberListsEverySheetWithALineOfThatEmployee)
{
    const QStringList mixed =
        sheets("COUNT(DISTINCT Stuf_No) >= 2 AND COUNT(DISTINCT Add_Date) = 1 AND COUNT(DISTINCT Add_User) = 1");
    ASSERT_FALSE(mixed.isEmpty());
    const QString sheet = mixed.first();
    // The sheet key is escaped before it goes into the literal, and MIN picks one of the sheet's
    // employees.
    const QString employee = query(QStringLiteral("SELECT MIN(Stuf_No) FROM SaPGMDetail WHERE SalPGM_No='%1'")
                                       .arg(QString(sheet).replace(QLatin1String("'"), QLatin1String("''"))))
                                 .first();
    openNew(gBillTypeSalPG);
    type("txtFilter(1)", employee);
    // Typing searches on the line-level Stuf_No, which the derived table exposes.
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[Stuf_No] LIKE '%%1%')").arg(employee)));
    const QStringList listed = keys();
    EXPECT_EQ(listed.count(sheet.trimmed()), 1);
    // Summing the LIKE test per sheet counts matching lines, so any sheet with at least one line
    // for this employee is expected.
    QStringList expected = sheets(QStringLiteral("SUM(Stuf_No LIKE '%%1%') > 0").arg(employee).toUtf8().constData());
    for (QString& key : expected)
        key = key.trimmed();
    // Both sides are deduplicated and sorted because the grid lists sheets in descending order and
    // a sheet may span rows.
    QStringList sortedListed = listed;
    sortedListed.removeDuplicates();
    sortedListed.sort();
    expected.sort();
    EXPECT_EQ(sortedListed, expected);
    // Input_Date is returned for the grouping but never shown.
    EXPECT_TRUE(grid().ColHidden(grid().ColIndex(QStringLiteral("Input_Date"))));
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(LaterBillKinds, ChargeSheetsShowBothRemarkColumnsAndKeepEachOnesWidth)
{
    openNew(gBillTypeChargeRepartition);
    std::vector<int> remarks;
    for (int col = 2; col < grid().Cols(); ++col)
        if (grid().ColKey(col).compare(QLatin1String("Remark"), Qt::CaseInsensitive) == 0)
            remarks.push_back(col);
    // The statement returns two columns keyed Remark, and both are shown under the same header.
    ASSERT_EQ(remarks.size(), 2u);
    for (int col : remarks) {
        EXPECT_FALSE(grid().ColHidden(col));
        EXPECT_EQ(grid().TextMatrix(0, col), QStringLiteral("备注"));
    }
    const QString note = QStringLiteral("按合同执行");
    const QStringList withNote =
        query(QStringLiteral("SELECT Charge_ID FROM ChargeRepartition WHERE Remark='%1'").arg(note));
    bool seen = false;
    for (int row = 1; row < grid().Rows(); ++row) {
        // Both Remark columns must hold the same text on every row. At least one row must show the
        // note.
        EXPECT_EQ(grid().TextMatrix(row, remarks[0]), grid().TextMatrix(row, remarks[1]));
        seen = seen || grid().TextMatrix(row, remarks[0]) == note;
    }
    EXPECT_TRUE(seen);

    // A column the user widened keeps its width through the next search, its namesake its own.
    QHeaderView* header = grid().horizontalHeader();
    // Header sections sit one below grid column numbers, hence the -1. Each of the two same-named
    // columns must keep its own width after a new search.
    header->resizeSection(remarks[0] - 1, 333);
    header->resizeSection(remarks[1] - 1, 77);
    QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
    EXPECT_EQ(header->sectionSize(remarks[0] - 1), 333);
    EXPECT_EQ(header->sectionSize(remarks[1] - 1), 77);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(LaterBillKinds, BalancesAndBlankUseFilterOnColumnsTheirStatementsDoNotReturn)
{
    struct Case {
        gBillType kind;
        const char* table;
        const char* dateColumn;
    };
    for (const Case& c : {Case{gBillTypeProdBalance, "ProdBalance", "Balance_Date"},
                          Case{gBillTypePackUseEmbryo, "PackUseEmbryo", "Use_Date"}}) {
        SCOPED_TRACE(c.table);
        const QString where = QStringLiteral(" FROM %1 WHERE %2 >= '%3' AND %2 < '%4' ")
                                  .arg(QLatin1String(c.table), QLatin1String(c.dateColumn), kFrom, kBeyond);
        // The where text repeats the control's opening date window, so expected keys come from the
        // same rows. MAX picks one SC2 production number from that window.
        const QString prodNo =
            query(QStringLiteral("SELECT MAX(Prod_No)") + where + QStringLiteral("AND Prod_No GLOB 'SC2*'")).first();
        ASSERT_FALSE(prodNo.isEmpty());
        const QString key = billsearch::FindCatalogueEntry(c.kind)->keyColumn;

        openNew(c.kind);
        // Neither Prod_No nor Inpu_Date is returned, yet both can still be filtered because the
        // condition applies to table A.
        EXPECT_EQ(grid().ColIndex(QStringLiteral("Prod_No")), -1);
        EXPECT_EQ(grid().ColIndex(QStringLiteral("Inpu_Date")), -1);
        type("txtFilter(2)", prodNo);
        EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[Prod_No] LIKE '%%1%')").arg(prodNo)));
        // Expected keys are trimmed and sorted descending by key, matching the grid's newest-first
        // order.
        QStringList expected = query(QStringLiteral("SELECT TRIM(%1)").arg(key) + where
                                     + QStringLiteral("AND Prod_No LIKE '%%1%' ORDER BY %2 DESC").arg(prodNo, key));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(keys(), expected);

        child<QLineEdit>("txtFilter(2)")->clear();
        // The to-date of the 1st becomes < '2026-12-02', the next day, while the slot-0 window
        // from opening still applies.
        child<forms::NullableDateEdit>("dtpEnd_Date(2)")->SetValue(QDate(2026, 12, 1));
        child<forms::NullableDateEdit>("dtpBegin_Date(2)")->SetValue(QDate(2026, 11, 20));
        EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[Inpu_Date] >= '2026-11-20')")));
        EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.[Inpu_Date] < '2026-12-02')")));
        expected = query(
            QStringLiteral("SELECT TRIM(%1)").arg(key) + where
            + QStringLiteral("AND Inpu_Date >= '2026-11-20' AND Inpu_Date < '2026-12-02' ORDER BY %1 DESC").arg(key));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(keys(), expected);
        EXPECT_TRUE(m_boxes->boxes.isEmpty());
    }
}

} // namespace
