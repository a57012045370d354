// The demo schema holds every table and column that the component's statements, filter tags
// and lookup fills name; text columns compare without regard to case; and the tables that
// the derived tables read together share no column name.

#include "demodatabase.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace {

// Columns each table must have: those the statements select, join on or filter through a
// slot's tag, and those the lookup fills read.
struct Need {
    // Looked up by sqlite3_table_column_metadata, which matches table names without regard to
    // ASCII case, so the entries spelled DictQiv_PayType and DictQIV_PayType both resolve to one
    // table.
    const char* table;
    // Split on single blanks with empty parts skipped, so pieces joined across source lines may
    // meet at a blank without adding an empty name; the lookup ignores case, so Prod's Jo and JO
    // name one column.
    const char* columns; // blank-separated
};

// HoldsEveryColumnTheStatementsName walks every entry and every name in it; a missing table makes
// each of its columns fail on its own. Keywords such as Group, Range or Year appear unquoted
// because the metadata call takes a plain name, not SQL text.
const Need kNeeds[] = {
    // warehouse bills
    {"m_Back", "m_Back_No HandNo CreateDate Store_ID WorkShop Prod_No CreateUser Posted PostedDate Remark OpenDate"},
    {"m_Usher", "m_Usher_No HandNo UsherDate Store_ID WorkShop Prod_No CreateUser Posted PostedDate Remark OpenDate"},
    {"PoAccept", "PoAccept_No Self_No Add_Date Po_No Store_ID Add_User Posted PostedDate Remark OpenDate"},
    {"PoBack", "PoBack_No Self_No Add_Date Po_No Store_ID Add_User Posted PostedDate Remark OpenDate"},
    {"Ma_Stk_Chk", "Ma_Stk_Chk_Data_No HandNo Chk_Date Chk_No Store_ID Chk_User Posted PostedDate Add_Date"},
    {"Ma_Stock_Set", "Ma_Stock_Set_No HandNo Add_Date Store_ID Add_User Posted PostedDate Remark OpenDate"},
    {"Ma_Swap_Out",
     "Ma_Swap_Out_No HandNo Add_Date Out_Store_ID In_Store_ID Add_User Posted PostedDate Remark OpenDate"},
    {"Ma_Swap_In", "Ma_Swap_In_No HandNo Add_Date Out_Store_ID In_Store_ID Ma_Swap_Out_No Add_User Posted PostedDate "
                   "Remark OpenDate"},
    {"m_Store", "Store_ID Name Addr Tel MachType Suppier_ID"},
    {"m_Supplier", "Supplier_ID ShortName Type Region Country LinkMan Addr Phone Fax MoneyType PayType DeliAddr"},
    {"ProdAdd", "Prod_No Goods_No"},
    {"Goods", "Goods_No Goods_Name Brand Category Range Pattern Year Season Material Authorisation Item Sex Unit "
              "Size_Class NewOld UnitPrice"},
    // purchase orders, pattern sheets, material checks
    {"PO", "PO_No Self_No CreateDate ArriveDate Po_Type Supplier_ID CreateUser Posted PostedDate Finished Remark"},
    {"Bom", "Bom_ID BomNo Goods_No CreateDate Property Client DeliDate AddUser InputDate"},
    {"JO_Bom", "Jo_Bom_ID Prod_No Bom_ID CreateDate AddUser Input_Date"},
    // production orders, plans, order forms
    {"Prod", "Prod_No Jo JO Factory Client Order_No Purchase_ID Other_No Add_Date Deli_Date Increase Posted PostedDate "
             "PostUser Finished Remark"},
    {"PlanSet", "PlanNo Self_No Purchase_ID PlanDate AddDate AddUser Posted PostedDate PostedUser Remark"},
    {"QivOrderForm", "OrderID Manual_ID Customer_ID Order_Date DeliType Input_Date Operator Posted PostedDate "
                     "PostedUser Remark"},
    {"Customer", "Customer_ID Abbrev Region Group Mathod Province City Sort Level"},
    // process outsourcing
    {"ProcedueCommand", "Command_ID Manual_ID Machining_ID Prod_No Procedue_No Command_Date Finished_Date Operator "
                        "Posted PostedDate PostedUser Remark"},
    {"ProcedueSendOut", "SendOut_ID Manual_ID Machining_ID Command_ID Prod_No Procedue_No SendOut_Date Input_Date "
                        "Operator Posted PostedDate PostedUser Remark"},
    {"ProcedueCallBack", "CallBack_ID Manual_ID Machining_ID Command_ID Prod_No Procedue_No CallBack_Date Input_Date "
                         "Operator Posted PostedDate PostedUser Remark"},
    {"DictMachining", "Machining_ID Abbrev"},
    // finished-goods store
    {"TurnOffStore", "Store_ID Abbrev Store_Name Address KeyMan Tel1 Tel2 Fax Remark"},
    {"TurnOffBox", "Box_ID Manual_ID Customer_ID Box_Date Input_Date Operator Posted PostedDate PostedUser Remark"},
    {"TurnOffDelivery", "Delivery_ID Manual_ID Customer_ID Delivery_Date Input_Date Operator Posted PostedDate "
                        "PostedUser Remark"},
    {"TurnOffReceipt",
     "Receipt_ID Manual_ID Store_ID Receipt_Date Input_Date Operator Posted PostedDate PostedUser Remark"},
    // material processing
    {"MachiningComposing", "MachiningComposingID MachiningTypeID AddDate AddUser Posted PostDate PostUser Remark"},
    {"MachiningDictate", "MachiningDictateID Manual_ID Supplier_ID MachiningTypeID AddDate OpenDate AddUser Posted "
                         "PostDate PostUser Remark"},
    {"MachiningSend", "MachiningSendID Manual_ID MachiningDictateID Supplier_ID Store_ID MachiningSendDate AddDate "
                      "AddUser Posted PostDate PostUser Remark"},
    {"MachiningBack", "MachiningBackID Manual_ID MachiningDictateID Supplier_ID Store_ID MachiningBackDate AddDate "
                      "AddUser Posted PostDate PostUser Remark"},
    {"MachiningType", "MachiningTypeID"},
    // payments, charges, balances, attendance
    {"QIV_Pays", "Pay_No Supplier_ID PayType Pay_Date Add_Date AddUser Moneys Posted PostedDate PostUser Remark"},
    {"ProceduePays", "Pay_ID Manual_ID PayType Machining_ID Pay_Date Input_Date Operator Posted PostedDate PostedUser "
                     "Remark"},
    {"ChargeRepartition", "Charge_ID Manual_ID PayType BankNo AccountNo Charge_Date Input_Date Operator Posted "
                          "PostedDate PostedUser Remark"},
    {"ProdBalance", "Balance_ID Manual_ID Prod_No Balance_Date Inpu_Date Operator Posted PostedDate PostedUser Remark"},
    {"SalPGMMain", "SalPGM_No Posted Input_Date PostedDate PostUser Type"},
    {"SaPGMDetail", "SalPGM_No Stuf_No Add_Date Add_User"},
    // blank material, staff groups, group registration
    {"PackUseEmbryo", "PackUse_ID Manual_ID Prod_No Store_ID Use_Date UseMan HandMan Inpu_Date Operator Posted "
                      "PostedDate PostedUser Remark"},
    {"PackStore", "Store_ID Abbrev"},
    {"StufCompress", "Compress_ID Compress_Name Add_Date Input_Date Operator Posted PostedDate PostedUser"},
    {"CmpRegister", "Register_ID Manual_ID Add_Date Input_Date Operator Posted PostedDate PostedUser Remark"},
    // dictionaries of the lookup fills
    {"DictPoType", "Po_Type"},
    {"DictProdClient", "Client"},
    {"DictFactory", "Factory"},
    {"DictDeliType", "DeliType"},
    {"DictQiv_PayType", "PayType"},
    {"DictQIV_PayType", "PayType"},
    {"DictRegion", "Region"},
    {"DictGroup", "Group"},
    {"DictMathod", "Mathod"},
    {"DictProvince", "Province"},
    {"DictCity", "City"},
    {"DictSort", "Sort"},
    {"DictBrand", "Brand"},
    {"DictCategory", "Category"},
    {"DictRange", "Range"},
    {"DictPattern", "Pattern"},
    {"DictYear", "Year"},
    {"DictSeason", "Season"},
    {"DictMaterial", "Material"},
    {"DictAuthorisation", "Authorisation"},
    {"DictItem", "Item"},
    {"DictSex", "Sex"},
    {"DictUnit", "Unit"},
    {"DictSize", "Size_Class"},
    {"DictMa_Type", "Type"},
    {"DictPayType", "PayType"},
    {"DictCountry", "Country"},
    {"DictMoneyType", "MoneyType"},
    // material picker
    {"m_Material", "Material_ID Material_No MatNoShow MatNameShow UnitCode F1 F2 F3 F4 F5 F6 F7 F8 F9 F10"},
    {"m_Unit", "UnitCode PurUnit HLUnit"},
    {"m_Material_No", "Material_No Name Type RemarkCode"},
    {"DictFieldDesc", "DescField F1 F2 F3 F4 F5 F6 F7 F8 F9 F10"},
    // process counts
    {"PDCounts", "PDCounts_No Add_Date Add_User Posted PostedDate PostUser"},
    {"PDCount", "PDCounts_No Prod_No Goods_No Stuf_No"},
    {"Stuf", "Stuf_No Stuf_Na"},
};

// Each test gets its own in-memory database built from demo::SchemaSql() in SetUp, so no test sees
// tables or changes left by another and nothing is written to disk.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and gtest skips the test body; TearDown still runs.
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // The UTF-8 copy is held in a local so constData() stays valid for the whole sqlite3_exec
        // call.
        const QByteArray schema = demo::SchemaSql().toUtf8();
        // sqlite3_exec accepts an empty script and reports success with no tables made, so an
        // empty schema is stopped here rather than showing up as missing columns in every test.
        ASSERT_FALSE(schema.isEmpty());
        char* error = nullptr;
        // sqlite3_exec runs the script's statements one after another and stops at the first that
        // fails; the message SQLite wrote into error follows the assertion.
        ASSERT_EQ(sqlite3_exec(m_db, schema.constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Column names of a table, upper-cased.
    QSet<QString> Columns(const QString& table)
    {
        // Upper-cased names let callers intersect sets with & and catch clashes the way SQLite
        // sees them, where Client and CLIENT are one column.
        QSet<QString> names;
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(table).toUtf8();
        // EXPECT rather than ASSERT, since gtest's fatal assertions compile only in functions
        // returning void; if preparing fails, statement stays null and the loop below ends at
        // once.
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr), SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))).toUpper());
        // Finalizing here matters for TearDown: sqlite3_close refuses with SQLITE_BUSY while a
        // prepared statement is still open.
        sqlite3_finalize(statement);
        return names;
    }

    QStringList Tables()
    {
        // Only entries of type 'table' are listed, leaving out views, indexes and triggers; names
        // keep the case the schema wrote them in.
        QStringList tables;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return tables;
    }

    sqlite3* m_db = nullptr;
};

// Passes when every name in kNeeds exists, whatever its declared type; since the lookup ignores
// letter case, only the spelling counts.
TEST_F(SchemaTest, HoldsEveryColumnTheStatementsName)
{
    for (const Need& need : kNeeds) {
        for (const QString& column : QString::fromLatin1(need.columns).split(u' ', Qt::SkipEmptyParts)) {
            const char* type = nullptr;
            // A null database name makes SQLite search every attached database; the call returns
            // an error code for a missing table and a missing column alike.
            const int rc = sqlite3_table_column_metadata(m_db, nullptr, need.table, column.toUtf8().constData(), &type,
                                                         nullptr, nullptr, nullptr, nullptr);
            // The failure names table and column, so one run lists every missing name.
            EXPECT_EQ(rc, SQLITE_OK) << need.table << "." << column.toStdString() << " is missing";
        }
    }
}

// RTRIM collation compares text with trailing blanks ignored, so a key padded to a CHAR width, as
// CK01 cast to Char(10) gains six blanks, still equals the unpadded key wherever the column's
// collation applies.
TEST_F(SchemaTest, TextColumnsIgnoreTrailingBlanks)
{
    const QStringList tables = Tables();
    // A floor on the table count, so a schema that loaded only a few tables cannot pass by leaving
    // the loop little to check.
    ASSERT_GE(tables.size(), 70);
    for (const QString& table : tables) {
        for (const QString& column : Columns(table)) {
            const char* type = nullptr;
            const char* collation = nullptr;
            // collation receives the column's declared collating sequence, or BINARY when none is
            // declared, so an unmarked text column fails the check below.
            ASSERT_EQ(sqlite3_table_column_metadata(m_db, nullptr, table.toUtf8().constData(),
                                                    column.toUtf8().constData(), &type, &collation, nullptr, nullptr,
                                                    nullptr),
                      SQLITE_OK);
            // Matching CHAR in the upper-cased declared type takes CHAR, VARCHAR, NCHAR and
            // NVARCHAR of any width; TEXT and untyped columns are not checked.
            if (QByteArray(type).toUpper().contains("CHAR")) {
                EXPECT_STREQ(collation, "RTRIM") << table.toStdString() << "." << column.toStdString();
            }
        }
    }
}

// The server refuses a derived table with two columns of one name, so the tables that a
// derived table reads with SELECT * may not share a column name.
TEST_F(SchemaTest, DerivedTablesHaveNoDuplicateColumns)
{
    // Read once and used by every check involving G.*; all the sets here hold upper-case names, so
    // & also finds names that differ only in letter case.
    const QSet<QString> goods = Columns(QStringLiteral("Goods"));
    // production orders: SELECT A.*,G.* FROM Prod A ... Goods G
    EXPECT_TRUE((Columns(QStringLiteral("Prod")) & goods).isEmpty());

    // material checks: SELECT A.*,P.JO,P.Client,P.Factory,B.BomNo,G.* FROM JO_Bom A ...
    const QSet<QString> picked = {QStringLiteral("JO"), QStringLiteral("CLIENT"), QStringLiteral("FACTORY"),
                                  QStringLiteral("BOMNO")};
    // JO_Bom is A in that statement; the three checks below cover every pair of its sources: A.*
    // with G.*, A.* with the four picked columns, and those columns with G.*.
    const QSet<QString> checks = Columns(QStringLiteral("JO_Bom"));
    EXPECT_TRUE((checks & goods).isEmpty());
    EXPECT_TRUE((checks & picked).isEmpty());
    EXPECT_TRUE((picked & goods).isEmpty());

    // attendance: SELECT A.Posted,A.Input_Date,A.PostedDate,A.PostUser,A.Type,B.* ... SaPGMDetail B
    const QSet<QString> sheet = {QStringLiteral("POSTED"), QStringLiteral("INPUT_DATE"), QStringLiteral("POSTEDDATE"),
                                 QStringLiteral("POSTUSER"), QStringLiteral("TYPE")};
    // Only these five columns of A are selected, so they alone are compared with SaPGMDetail; A's
    // own SalPGM_No, which B also has, is never selected and cannot clash.
    EXPECT_TRUE((Columns(QStringLiteral("SaPGMDetail")) & sheet).isEmpty());
}

} // namespace
