// The demo database generator: deterministic, N records per document table dated around
// today, awkward keys, filled lookups, consistent references, nothing left on failure.

#include "demodatabase.h"

#include "ado/dberror.h"
#include "common/today.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// A fixed today makes every generated date, and so every date-based count, reproducible.
const QDate kToday(2026, 3, 15);

// Every table listed must end up with exactly the requested 200 rows.
const char* const kDocumentTables[] = {"m_Back",
                                       "m_Usher",
                                       "PO",
                                       "PoAccept",
                                       "PoBack",
                                       "Ma_Stk_Chk",
                                       "Ma_Stock_Set",
                                       "Ma_Swap_Out",
                                       "Ma_Swap_In",
                                       "Prod",
                                       "Bom",
                                       "JO_Bom",
                                       "PlanSet",
                                       "QivOrderForm",
                                       "ProcedueCommand",
                                       "ProcedueSendOut",
                                       "ProcedueCallBack",
                                       "TurnOffBox",
                                       "TurnOffDelivery",
                                       "TurnOffReceipt",
                                       "MachiningComposing",
                                       "MachiningDictate",
                                       "MachiningSend",
                                       "MachiningBack",
                                       "QIV_Pays",
                                       "ProceduePays",
                                       "ChargeRepartition",
                                       "ProdBalance",
                                       "SalPGMMain",
                                       "PackUseEmbryo",
                                       "StufCompress",
                                       "CmpRegister",
                                       "PDCounts"};

// Warehouse bills and their keys, which must include the awkward ones.
const std::pair<const char*, const char*> kWarehouseKeys[] = {{"m_Back", "m_Back_No"},
                                                              {"m_Usher", "m_Usher_No"},
                                                              {"PoAccept", "PoAccept_No"},
                                                              {"PoBack", "PoBack_No"},
                                                              {"Ma_Stk_Chk", "Ma_Stk_Chk_Data_No"},
                                                              {"Ma_Stock_Set", "Ma_Stock_Set_No"},
                                                              {"Ma_Swap_Out", "Ma_Swap_Out_No"},
                                                              {"Ma_Swap_In", "Ma_Swap_In_No"}};

// Every combo lookup of the bill kinds and pickers: table and key column.
const std::pair<const char*, const char*> kLookups[] = {{"m_Store", "Store_ID"},
                                                        {"m_Supplier", "Supplier_ID"},
                                                        {"DictPoType", "Po_Type"},
                                                        {"DictProdClient", "Client"},
                                                        {"DictFactory", "Factory"},
                                                        {"Customer", "Customer_ID"},
                                                        {"DictDeliType", "DeliType"},
                                                        {"DictMachining", "Machining_ID"},
                                                        {"TurnOffStore", "Store_ID"},
                                                        {"MachiningType", "MachiningTypeID"},
                                                        {"DictQiv_PayType", "PayType"},
                                                        {"DictQIV_PayType", "PayType"},
                                                        {"PackStore", "Store_ID"},
                                                        {"DictRegion", "Region"},
                                                        {"DictGroup", "[Group]"},
                                                        {"DictMathod", "Mathod"},
                                                        {"DictProvince", "Province"},
                                                        {"DictCity", "City"},
                                                        {"DictSort", "Sort"},
                                                        {"DictBrand", "Brand"},
                                                        {"DictCategory", "Category"},
                                                        {"DictRange", "[Range]"},
                                                        {"DictPattern", "Pattern"},
                                                        {"DictYear", "[Year]"},
                                                        {"DictSeason", "Season"},
                                                        {"DictMaterial", "Material"},
                                                        {"DictAuthorisation", "Authorisation"},
                                                        {"DictItem", "Item"},
                                                        {"DictSex", "Sex"},
                                                        {"DictUnit", "Unit"},
                                                        {"DictSize", "Size_Class"},
                                                        {"DictMa_Type", "[Type]"},
                                                        {"DictPayType", "PayType"},
                                                        {"DictCountry", "Country"},
                                                        {"DictMoneyType", "MoneyType"},
                                                        {"m_Material_No", "Material_No"},
                                                        {"DictFieldDesc", "DescField"}};

// References that joins follow: child table, column, parent table, parent key.
const char* const kReferences[][4] = {{"m_Back", "Store_ID", "m_Store", "Store_ID"},
                                      {"m_Back", "Prod_No", "Prod", "Prod_No"},
                                      {"PoAccept", "Po_No", "PO", "PO_No"},
                                      {"PO", "Supplier_ID", "m_Supplier", "Supplier_ID"},
                                      {"Ma_Swap_In", "In_Store_ID", "m_Store", "Store_ID"},
                                      {"ProdAdd", "Goods_No", "Goods", "Goods_No"},
                                      {"JO_Bom", "Bom_ID", "Bom", "Bom_ID"},
                                      {"QivOrderForm", "Customer_ID", "Customer", "Customer_ID"},
                                      {"TurnOffReceipt", "Store_ID", "TurnOffStore", "Store_ID"},
                                      {"PackUseEmbryo", "Store_ID", "PackStore", "Store_ID"},
                                      {"ProceduePays", "Machining_ID", "DictMachining", "Machining_ID"},
                                      {"SaPGMDetail", "SalPGM_No", "SalPGMMain", "SalPGM_No"},
                                      {"PDCount", "Stuf_No", "Stuf", "Stuf_No"},
                                      {"m_Material", "Material_No", "m_Material_No", "Material_No"}};

// A minimal read-only SQLite handle used to inspect the generated file directly, without the
// program's own database layer.
class Database {
public:
    explicit Database(const QString& path)
    {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    ~Database() { sqlite3_close(m_db); }

    // Prepares and steps the query once and returns column 0 of the first row. When no row comes
    // back it returns -1, and a prepare failure is reported with the SQL and the SQLite message.
    qint64 Int(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
            << sql.toStdString() << ": " << sqlite3_errmsg(m_db);
        qint64 value = -1;
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

class DemoDatabaseTest : public ::testing::Test {
protected:
    // The database is generated once for the whole suite. The fixed row count, today and seed make
    // it the reference for the other tests.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("demo.db"));
        demo::MakeDemoDatabase(s_path, {200, kToday, 20261213});
    }
    // Deleting the QTemporaryDir removes the folder and every file generated into it.
    static void TearDownTestSuite() { delete s_dir; }

    // Reads the whole file so that two generated databases can be compared byte for byte.
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_path;
};

TEST_F(DemoDatabaseTest, SameSeedGivesTheSameFile)
{
    const QString again = s_dir->filePath(QStringLiteral("again.db"));
    const QString other = s_dir->filePath(QStringLiteral("other.db"));
    // The same arguments must give an identical file, and only the seed differs for other.db,
    // which must not match.
    demo::MakeDemoDatabase(again, {200, kToday, 20261213});
    demo::MakeDemoDatabase(other, {200, kToday, 7});
    EXPECT_EQ(Bytes(again), Bytes(s_path));
    EXPECT_NE(Bytes(other), Bytes(s_path));
    // The generator writes to a ".tmp" file first. On success it must not leave that file behind.
    EXPECT_FALSE(QFile::exists(again + QStringLiteral(".tmp")));
}

TEST_F(DemoDatabaseTest, EveryDocumentTableHasTheRequestedRows)
{
    Database db(s_path);
    for (const char* table : kDocumentTables)
        EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 200) << table;
    // These line tables must have more rows than the requested count, as several lines belong to
    // one bill.
    for (const char* lines : {"ProdAdd", "SaPGMDetail", "PDCount"})
        EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM %1").arg(lines)), 200) << lines;
}

TEST_F(DemoDatabaseTest, DatesLieAroundToday)
{
    Database db(s_path);
    const QString today = kToday.toString(Qt::ISODate);
    const QString monthAgo = kToday.addMonths(-1).toString(Qt::ISODate);
    // the bill's own date: some today, most in the last month or three, some ahead, some unknown
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE CreateDate='%1'").arg(today)), 0);
    // At least 40 of the 200 bills must fall in the last month, inclusive of today.
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE CreateDate>='%1' AND CreateDate<='%2'")
                         .arg(monthAgo, today)),
              40);
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE CreateDate>'%1'").arg(today)), 0);
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE CreateDate IS NULL")), 0);
    // time stamps, some during today
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE OpenDate LIKE '%1 __:__:__'").arg(today)), 0);
    // Rows whose CreateDate is NULL give a NULL LENGTH and are not counted, so only non-null dates
    // must be exactly yyyy-MM-dd.
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE LENGTH(CreateDate)<>10")), 0);
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE LENGTH(OpenDate)<>19")), 0);
    // posted and unposted and unknown; a posting date only on posted bills
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM PO WHERE Posted=1")), 0);
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM PO WHERE Posted=0")), 0);
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM PO WHERE Posted IS NULL")), 0);
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM PO WHERE Finished IS NULL")), 0);
    // IFNULL counts an unknown Posted as not posted, so a posting date may appear only on bills
    // with Posted = 1.
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM PO WHERE PostedDate IS NOT NULL AND IFNULL(Posted,0)<>1")),
              0);
}

TEST_F(DemoDatabaseTest, WarehouseBillsHoldAwkwardKeys)
{
    Database db(s_path);
    for (const auto& [table, key] : kWarehouseKeys) {
        // arg(table) fills %1 and leaves %2 for the condition added below. Each condition already
        // has its key filled in.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table);
        // Three kinds of awkward key must occur: a leading and trailing space, more than 15
        // characters, and an apostrophe, written as '' inside the SQL literal.
        EXPECT_GT(db.Int(count.arg(QStringLiteral("%1 LIKE ' %' AND %1 LIKE '% '").arg(key))), 0) << table;
        EXPECT_GT(db.Int(count.arg(QStringLiteral("LENGTH(%1)>15").arg(key))), 0) << table;
        EXPECT_GT(db.Int(count.arg(QStringLiteral("%1 LIKE '%''%'").arg(key))), 0) << table;
    }
    // These two exact keys must exist once each, so tests can refer to them by value.
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE m_Back_No=' TL00005 '")), 1);
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE m_Back_No='O''K-0001'")), 1);
    // a store code longer than the lookup's width of 10
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Store WHERE LENGTH(Store_ID)>10")), 0);
}

TEST_F(DemoDatabaseTest, OrderAndFinishedGoodsBillsHoldAwkwardKeys)
{
    // purchase orders, production bills, process outsourcing and finished goods; all keys VARCHAR(30)
    const std::pair<const char*, const char*> keys[] = {
        {"PO", "PO_No"},
        {"Prod", "Prod_No"},
        {"PlanSet", "PlanNo"},
        {"QivOrderForm", "OrderID"},
        {"ProcedueCommand", "Command_ID"},
        {"ProcedueSendOut", "SendOut_ID"},
        {"ProcedueCallBack", "CallBack_ID"},
        {"TurnOffBox", "Box_ID"},
        {"TurnOffDelivery", "Delivery_ID"},
        {"TurnOffReceipt", "Receipt_ID"},
    };
    Database db(s_path);
    for (const auto& [table, key] : keys) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table);
        EXPECT_GT(db.Int(count.arg(QStringLiteral("%1 LIKE ' %' AND %1 LIKE '% '").arg(key))), 0) << table;
        EXPECT_GT(db.Int(count.arg(QStringLiteral("%1 LIKE '%''%'").arg(key))), 0) << table;
        // Exactly one key per table uses the full 30 characters.
        EXPECT_EQ(db.Int(count.arg(QStringLiteral("LENGTH(%1)=30").arg(key))), 1) << table;
    }
}

// Every key fits the result table its dialog writes it into (trimmed, as the dialogs write
// it), so a plain pick in the demo never meets the error of a key too long for its table;
// the process-count sheets keep their awkward keys within the dialog's 15 characters.
TEST_F(DemoDatabaseTest, KeysFitTheResultTablesOfTheirDialogs)
{
    // Each key's width is that of the result-table column it is written into. No trimmed key may
    // exceed it, and at least one must reach it exactly.
    const struct {
        const char* table;
        const char* key;
        int width;
    } keys[] = {{"m_Back", "m_Back_No", 30},
                {"Ma_Stk_Chk", "Ma_Stk_Chk_Data_No", 30},
                {"PO", "PO_No", 30},
                {"PDCounts", "PDCounts_No", 15},
                {"m_Store", "Store_ID", 20},
                {"Goods", "Goods_No", 20},
                {"Customer", "Customer_ID", 10},
                {"m_Supplier", "Supplier_ID", 15}};
    Database db(s_path);
    for (const auto& k : keys) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(k.table));
        EXPECT_EQ(db.Int(count.arg(QStringLiteral("LENGTH(TRIM(%1))>%2").arg(QLatin1String(k.key)).arg(k.width))), 0)
            << k.table;
        EXPECT_GT(db.Int(count.arg(QStringLiteral("LENGTH(TRIM(%1))=%2").arg(QLatin1String(k.key)).arg(k.width))), 0)
            << k.table;
    }
    const QString sheets = QStringLiteral("SELECT COUNT(*) FROM PDCounts WHERE %1");
    // Process-count sheet keys have a trailing space but no leading one. Trimming them keeps them
    // within 15 characters.
    EXPECT_GT(db.Int(sheets.arg(QStringLiteral("PDCounts_No LIKE '% ' AND PDCounts_No NOT LIKE ' %'"))), 0);
    EXPECT_GT(db.Int(sheets.arg(QStringLiteral("PDCounts_No LIKE '%''%'"))), 0);
}

TEST_F(DemoDatabaseTest, EveryLookupHasItems)
{
    Database db(s_path);
    // At least two distinct non-blank values per lookup. Bracketed names such as [Group] are
    // quoted identifiers.
    for (const auto& [table, key] : kLookups)
        EXPECT_GE(db.Int(QStringLiteral("SELECT COUNT(DISTINCT %2) FROM %1 WHERE TRIM(%2)<>''").arg(table, key)), 2)
            << table;
    // Customer Level must hold exactly two distinct values.
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(DISTINCT Level) FROM Customer")), 2);
}

TEST_F(DemoDatabaseTest, ReferencesNameExistingRows)
{
    Database db(s_path);
    for (const auto& reference : kReferences) {
        // Counts child rows whose non-null reference finds no parent row. The count must be zero.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 A WHERE A.%2 IS NOT NULL AND NOT EXISTS "
                                           "(SELECT 1 FROM %3 B WHERE B.%4=A.%2)")
                                .arg(reference[0], reference[1], reference[2], reference[3]);
        EXPECT_EQ(db.Int(sql), 0) << reference[0] << "." << reference[1];
        // At least one non-null reference must exist, or the orphan check above would pass with
        // nothing to check.
        EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(%2) FROM %1").arg(reference[0], reference[1])), 0);
    }
}

TEST_F(DemoDatabaseTest, TextsAreChinese)
{
    Database db(s_path);
    // Exactly one store has this name, and most bills' CreateUser is a name taken from Stuf.
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Store WHERE Name='面料仓库'")), 1);
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Back WHERE CreateUser IN (SELECT Stuf_Na FROM Stuf)")),
              100);
}

TEST(DemoDatabase, InvalidTodayTakesTheComponentsToday)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("today.db"));
    common::SetToday(QDate(2025, 7, 1));
    // An invalid today makes the generator use the date set through common::SetToday. The date is
    // cleared again right after generation so other tests are not affected.
    demo::MakeDemoDatabase(path, {100, QDate(), 1});
    common::SetToday(QDate());
    Database db(path);
    EXPECT_GT(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Usher WHERE UsherDate='2025-07-01'")), 0);
    // No bill lies more than 45 days after that date.
    EXPECT_EQ(db.Int(QStringLiteral("SELECT COUNT(*) FROM m_Usher WHERE UsherDate>'2025-08-15'")), 0);
}

TEST(DemoDatabase, UnwritablePathThrowsAndLeavesNothing)
{
    QTemporaryDir dir;
    // a folder that does not exist: the file cannot be created
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/demo.db"));
    // The file cannot be created in a folder that does not exist, so generation fails with
    // DbError.
    EXPECT_THROW(demo::MakeDemoDatabase(missing, {20, kToday, 1}), ado::DbError);
    // a folder in the way of the file: writing works, replacing fails
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    // A directory already sits at the target path. Writing the temporary file works, but replacing
    // the target fails.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("blocked/inner")));
    try {
        demo::MakeDemoDatabase(blocked, {20, kToday, 1});
        ADD_FAILURE() << "no DbError";
    } catch (const ado::DbError& error) {
        // The error description must name the path that could not be written.
        EXPECT_TRUE(error.description.contains(blocked)) << error.what();
    }
    // Only plain files are listed, so the blocking directory is ignored. No database or temporary
    // file may remain after either failure.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

} // namespace
