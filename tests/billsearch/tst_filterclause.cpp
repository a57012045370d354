/*
 * Checks the SQL-building parts of the bill search. BuildFilterClause turns a PanelState of text
 * boxes, combos, posted and finished box pairs, and date slots into a chain of " AND (...)"
 * conditions. NormalizeInitSQL reshapes a condition supplied by the host. Each catalogue entry
 * yields a statement that puts the panel's part and then the host's part after "WHERE 1=1 " and
 * before any GROUP BY or ORDER BY. The remaining tests check the catalogue against the dispatch
 * table: which kinds have entries, how long rule texts may be, and which rule is the key.
 */
#include "billsearch/catalogue/catalogue.h"
#include "billsearch/filterclause.h"
#include "entry/dispatch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using billsearch::BuildFilterClause;
using billsearch::NormalizeInitSQL;
using billsearch::PanelState;

namespace {

// A panel as the warehouse bills leave it: posted boxes tagged, finished boxes tagged.
PanelState panel()
{
    // Every slot is tagged but empty, unticked or undated, so the untouched panel yields an empty
    // clause. Each case below changes only what it tests.
    PanelState state;
    state.texts = {{{"m_Back_No", ""}, {"HandNo", ""}, {"Goods_No", ""}}};
    state.combos = {{{"Store_ID", ""}, {"WorkShop", ""}}};
    // In a pair, ticking box 0 asks for the unticked state (=0) and ticking box 1 asks for the
    // ticked state (=1), as the cases below show.
    state.posted = {{{"Posted", false}, {"Posted", false}}};
    state.finished = {{{"Finished", false}, {"Finished", false}}};
    // Each date slot names a column for its from-date and one for its to-date, and both dates
    // start unset.
    state.dates = {
        {{"CreateDate", {}, "CreateDate", {}}, {"PostedDate", {}, "PostedDate", {}}, {"OpenDate", {}, "OpenDate", {}}}};
    return state;
}

TEST(FilterClause, PartsComeInTheirOrder)
{
    // `what` labels a failure, `change` edits a fresh panel, and `clause` is the exact expected
    // string, leading space included.
    struct Case {
        const char* what;
        std::function<void(PanelState&)> change;
        const char* clause;
    };
    // Parts always come in this order: texts, combos, posted boxes, finished boxes, all
    // from-dates, then all to-dates.
    const Case cases[] = {
        {"nothing", [](PanelState&) {}, ""},
        {"a text and the posted box",
         [](PanelState& p) {
             p.texts[0].text = "B01";
             p.posted[1].ticked = true;
         },
         " AND (A.[m_Back_No] LIKE '%B01%') AND ( ISNULL(A.[Posted],0)=1)"},
        {"both posted boxes",
         [](PanelState& p) {
             // Ticking both boxes of a pair gives one bracket with the =0 test ORed before the =1
             // test, not two separate ANDed parts.
             p.posted = {{{"Posted", true}, {"Posted", true}}};
         },
         " AND ( ISNULL(A.[Posted],0)=0 OR ISNULL(A.[Posted],0)=1)"},
        {"a box without a tag counts for nothing",
         [](PanelState& p) {
             // A ticked box with an empty tag adds no condition at all, not even an empty bracket.
             p.finished = {{{"", true}, {"Finished", false}}};
         },
         ""},
        {"texts untrimmed, wildcards kept, apostrophes doubled",
         [](PanelState& p) {
             // Spaces are kept and % and _ are not escaped, so they act as LIKE wildcards inside
             // the %...% wrapping.
             p.texts[1].text = " 5%_ ";
             // The apostrophe is doubled so the value stays inside its SQL literal.
             p.texts[2].text = "O'K";
         },
         " AND (A.[HandNo] LIKE '% 5%_ %') AND (A.[Goods_No] LIKE '%O''K%')"},
        {"a combo needs its tag",
         [](PanelState& p) {
             p.combos[0].text = "S01";
             // A combo with an empty tag is skipped even though it holds the text "X".
             p.combos[1] = {"", "X"};
         },
         " AND (A.[Store_ID] LIKE '%S01%')"},
        {"from-dates before to-dates; a to-date covers its whole day",
         [](PanelState& p) {
             // The to-date becomes an exclusive next-day bound, so the 15th of March gives <
             // '2024-03-16' and the 31st of December rolls over to < '2025-01-01'. Slot 1 has no
             // to-date and slot 2 has no from-date, so each adds only one part.
             p.dates[0].begin = QDate(2024, 2, 15);
             p.dates[0].end = QDate(2024, 3, 15);
             p.dates[1].begin = QDate(2024, 3, 1);
             p.dates[2].end = QDate(2024, 12, 31);
         },
         " AND (A.[CreateDate] >= '2024-02-15') AND (A.[PostedDate] >= '2024-03-01')"
         " AND (A.[CreateDate] < '2024-03-16') AND (A.[OpenDate] < '2025-01-01')"},
        {"everything at once",
         [](PanelState& p) {
             p.texts[0].text = "T";
             p.combos[1].text = "W";
             p.posted[0].ticked = true;
             p.finished[1].ticked = true;
             p.dates[0].begin = QDate(2024, 1, 2);
         },
         " AND (A.[m_Back_No] LIKE '%T%') AND (A.[WorkShop] LIKE '%W%') AND ( ISNULL(A.[Posted],0)=0)"
         " AND ( ISNULL(A.[Finished],0)=1) AND (A.[CreateDate] >= '2024-01-02')"},
    };
    // A fresh panel for every case keeps one case's edits from leaking into the next.
    for (const Case& c : cases) {
        PanelState state = panel();
        c.change(state);
        EXPECT_EQ(BuildFilterClause(state), QString::fromUtf8(c.clause)) << c.what;
    }
}

TEST(NormalizeInitSQL, UpperCasesAndWrapsTheCondition)
{
    // Empty or blank input gives an empty result. A leading AND is dropped along with the spaces
    // around it, then re-added as " AND (" and ")". Everything is upper-cased, and a
    // TmpQueryTable. prefix in any case becomes A.. A leading tab is not trimmed. "ANDROID" is not
    // taken for the AND keyword.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"    ", ""},
        {"and Posted=1", " AND (POSTED=1)"},
        {"  AND   Posted=1  ", " AND (POSTED=1)"},
        {"TmpQueryTable.Store_ID='s01'", " AND (A.STORE_ID='S01')"},
        {"tmpquerytable.Posted=1 OR TMPQUERYTABLE.Finished=0", " AND (A.POSTED=1 OR A.FINISHED=0)"},
        {"\tPosted=1", " AND (\tPOSTED=1)"},
        {"ANDROID=1", " AND (ANDROID=1)"},
    };
    for (const auto& [value, normalised] : cases)
        EXPECT_EQ(NormalizeInitSQL(QString::fromUtf8(value)), QString::fromUtf8(normalised)) << value;
}

// The panel clause comes before the host clause, straight after "WHERE 1=1 ". With the last
// argument true, this entry's ORDER BY ends in DESC.
TEST(Catalogue, WarehouseStatementsAreHeadWhereClauseAndOrder)
{
    const billsearch::CatalogueEntry* back = billsearch::FindCatalogueEntry(gBillTypeBack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(
        billsearch::CatalogueStatement(*back, QStringLiteral(" AND (X)"), QStringLiteral(" AND (POSTED=1)"), true),
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit) ,A.m_Back_No,A.HandNo,A.CreateDate,A.Store_ID,B.Name "
                       " ,A.WorkShop,A.Prod_No,C.Goods_No,D.Goods_Name,A.CreateUser "
                       " ,A.Posted,A.PostedDate,A.Remark FROM m_Back A "
                       " LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID "
                       " LEFT JOIN (SELECT Prod_No,Goods_No=MAX(Goods_No) FROM ProdAdd  "
                       " GROUP BY Prod_No) C ON A.Prod_No=C.Prod_No "
                       " LEFT JOIN Goods D ON C.Goods_No=D.Goods_No "
                       " WHERE 1=1  AND (X) AND (POSTED=1) ORDER BY A.m_Back_No DESC"));
    const billsearch::CatalogueEntry* count = billsearch::FindCatalogueEntry(gBillTypeStkChk);
    ASSERT_NE(count, nullptr);
    // With both clauses empty, "WHERE 1=1 " runs straight into the ORDER BY. With false as the
    // last argument, the stock-check order has no DESC.
    EXPECT_TRUE(billsearch::CatalogueStatement(*count, {}, {}, false)
                    .endsWith(QStringLiteral(" FROM Ma_Stk_Chk A  LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID "
                                             " WHERE 1=1  ORDER BY A.Ma_Stk_Chk_Data_No")));
}

TEST(Catalogue, AttendanceReadsLinesThroughADerivedTableAndGroupsAfterTheHostsCondition)
{
    const billsearch::CatalogueEntry* attendance = billsearch::FindCatalogueEntry(gBillTypeSalPG);
    ASSERT_NE(attendance, nullptr);
    EXPECT_STREQ(attendance->mainTable, "SalPGMMain");
    // Header and lines are joined into a derived table aliased A, so line columns such as Stuf_No
    // can be filtered. The GROUP BY follows both conditions and folds the lines back into rows per
    // sheet.
    EXPECT_EQ(
        billsearch::CatalogueStatement(*attendance, QStringLiteral(" AND (A.[Stuf_No] LIKE '%YG001%')"),
                                       QStringLiteral(" AND (A.POSTED=1)"), true),
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),A.SalPGM_No,A.Add_Date,A.Posted,A.PostedDate,A.PostUser,"
                       "A.Add_User,A.Input_Date  FROM (SELECT A.Posted,A.Input_Date,A.PostedDate,A.PostUser,A.Type,B.* "
                       "FROM  SalPGMMain A INNER JOIN SaPGMDetail B ON A.SalPGM_No=B.SalPGM_No) A "
                       " WHERE 1=1  AND (A.[Stuf_No] LIKE '%YG001%') AND (A.POSTED=1)"
                       " GROUP BY A.SalPGM_No,A.Add_Date,A.Posted,A.PostedDate  ,A.PostUser,A.Add_User,A.Input_Date "
                       " ORDER BY A.SalPGM_No DESC"));
}

TEST(Catalogue, ReceiptsFilterTheSupplierOfTheirPurchaseOrder)
{
    for (gBillType kind : {gBillTypePOAccept, gBillTypePOBack}) {
        const billsearch::CatalogueEntry* entry = billsearch::FindCatalogueEntry(kind);
        ASSERT_NE(entry, nullptr);
        const QString statement = billsearch::CatalogueStatement(
            *entry, QStringLiteral(" AND (A.[Self_No] LIKE '%abc%') AND (A.[Supplier_ID] LIKE '%S01%')"),
            QStringLiteral(" AND (a.x='y')"), true);
        // For these two kinds the panel's part is upper-cased and its Supplier_ID test moves from
        // alias A to alias B. The host's part is passed on unchanged.
        EXPECT_TRUE(statement.contains(QStringLiteral(
            " WHERE 1=1  AND (A.[SELF_NO] LIKE '%ABC%') AND (B.[SUPPLIER_ID] LIKE '%S01%') AND (a.x='y') ORDER BY")))
            << statement.toStdString();
    }
}

TEST(Catalogue, OnlyBillKindsHaveEntries)
{
    // The listed kinds have no entry, and -1 shows that an out-of-range kind also yields nullptr
    // rather than failing.
    for (int kind : {14, 15, 16, 17, 18, 19, 20, 21, 22, 42, 43, -1})
        EXPECT_EQ(billsearch::FindCatalogueEntry(kind), nullptr) << kind;
}

TEST(Catalogue, EveryKindTheBillDialogOpensHasAnEntry)
{
    int billKinds = 0;
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind) {
        const entry::DispatchEntry* dialog = entry::FindDispatchEntry(kind);
        // Only kinds whose dispatch entry opens frmBillSelect are counted. Pinning the count at 33
        // makes a kind added to or dropped from dispatch fail here.
        if (!dialog || std::string(dialog->form) != "frmBillSelect")
            continue;
        ++billKinds;
        EXPECT_NE(billsearch::FindCatalogueEntry(kind), nullptr) << kind;
    }
    EXPECT_EQ(billKinds, 33);
}

TEST(Catalogue, EveryEntryHasRulesAndNoValueOverflowsTheRuleSet)
{
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind) {
        const billsearch::CatalogueEntry* entry = billsearch::FindCatalogueEntry(kind);
        if (!entry)
            continue;
        ASSERT_FALSE(entry->rules.empty()) << kind;
        for (const billsearch::ColumnRule& rule : entry->rules) {
            // The limits count QString UTF-16 units, not UTF-8 bytes, so a caption in a multi-byte
            // script counts one per character.
            EXPECT_LE(QString::fromUtf8(rule.caption).size(), 30) << kind;
            EXPECT_LE(QString::fromUtf8(rule.columnName).size(), 30) << kind;
        }
    }
}

TEST(Catalogue, AWarehouseBillsFirstRuleAloneIsTheKey)
{
    for (gBillType kind : {gBillTypeBack, gBillTypeUsher, gBillTypePOAccept, gBillTypePOBack, gBillTypeStkChk,
                           gBillTypeStockSet, gBillTypeSwapOut, gBillTypeSwapIn}) {
        const billsearch::CatalogueEntry* entry = billsearch::FindCatalogueEntry(kind);
        ASSERT_NE(entry, nullptr) << kind;
        // STREQ compares the texts, so the key column may be a separate string with the same
        // content.
        EXPECT_STREQ(entry->rules.front().columnName, entry->keyColumn) << kind;
        // Only rule 0 carries isKey. Any other rule flagged as key fails.
        for (size_t i = 0; i < entry->rules.size(); ++i)
            EXPECT_EQ(entry->rules[i].isKey, i == 0) << kind;
    }
}

} // namespace
