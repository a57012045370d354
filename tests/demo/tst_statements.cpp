// Every search statement of the bill kinds, the pickers' searches and every lookup fill run
// on a generated demo database through the component's SQLite backend and return rows.

#include "demodatabase.h"

#include "ado/connection.h"
#include "billsearch/catalogue/catalogue.h"
#include "common/lookupcombo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Lookup fills: table, key column, display column ("" for none).
const char* const kLookups[][3] = {{"m_Store", "Store_ID", "Name"},
                                   {"m_Supplier", "Supplier_ID", "ShortName"},
                                   {"DictPoType", "Po_Type", ""},
                                   {"DictProdClient", "Client", ""},
                                   {"DictFactory", "Factory", ""},
                                   {"Customer", "Customer_ID", "Abbrev"},
                                   {"DictDeliType", "DeliType", ""},
                                   {"DictMachining", "Machining_ID", "Abbrev"},
                                   {"TurnOffStore", "Store_ID", "Abbrev"},
                                   {"MachiningType", "MachiningTypeID", ""},
                                   {"DictQiv_PayType", "PayType", ""},
                                   {"DictQIV_PayType", "PayType", ""},
                                   {"PackStore", "Store_ID", "Abbrev"},
                                   {"DictRegion", "Region", ""},
                                   {"DictGroup", "Group", ""},
                                   {"DictMathod", "Mathod", ""},
                                   {"DictProvince", "Province", ""},
                                   {"DictCity", "City", ""},
                                   {"DictSort", "Sort", ""},
                                   {"DictBrand", "Brand", ""},
                                   {"DictCategory", "Category", ""},
                                   {"DictRange", "Range", ""},
                                   {"DictPattern", "Pattern", ""},
                                   {"DictYear", "Year", ""},
                                   {"DictSeason", "Season", ""},
                                   {"DictMaterial", "Material", ""},
                                   {"DictAuthorisation", "Authorisation", ""},
                                   {"DictItem", "Item", ""},
                                   {"DictSex", "Sex", ""},
                                   {"DictUnit", "Unit", ""},
                                   {"DictSize", "Size_Class", ""},
                                   {"DictMa_Type", "Type", ""},
                                   {"DictPayType", "PayType", ""},
                                   {"DictCountry", "Country", ""},
                                   {"DictMoneyType", "MoneyType", ""}};

// The searches of the pickers, the material picker and the process-count dialog.
const QStringList& OtherSearches()
{
    // Built once, on the first call, into a function-local static. The statements keep the T-SQL
    // forms the dialogs send (alias=expression, bracketed names, ISNULL), so rows from each show
    // that the SQLite backend accepts them; the lone blank pieces stand where an empty filter or
    // sort part goes. The description search needs the demo to hold material number ML01, and the
    // process-count search a sheet whose production order, goods and staff all match its three
    // LIKE filters.
    static const QStringList searches = {
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),Customer_ID,Abbrev,Region")
            + " ,[Group],Mathod,Province,City,Sort,Level " + " FROM Customer C " + " WHERE 1=1 " + " AND (Level=1) "
            + " " + " " + " ORDER BY Customer_ID " + " ",
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),Goods_No,Goods_Name,Brand")
            + " ,Category,Range,Pattern,[Year],Season,Material " + " ,Authorisation,Item,Sex,Unit,Size_Class,NewOld "
            + " FROM Goods G " + " WHERE 1=1 " + " " + " " + " ORDER BY Goods_No " + " DESC ",
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),Supplier_ID,ShortName ")
            + " ,Type,Region,Country,LinkMan,Addr,Phone,Fax,MoneyType,PayType " + " ,DeliAddr " + " FROM m_Supplier S "
            + " WHERE 1=1 " + " " + " " + " ORDER BY Supplier_ID " + " DESC ",
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),MS.* ") + " FROM m_Store MS " + " WHERE 1=1 " + " " + " "
            + " ORDER BY MS.Store_ID " + " DESC ",
        QStringLiteral("SELECT [Type] FROM DictMa_Type ORDER BY [Type]"),
        QStringLiteral("SELECT Material_No,[Name] FROM m_Material_No WHERE ") + "Type LIKE '%"
            + "%' ORDER BY Material_No",
        QStringLiteral("SELECT A.Material_ID,B.Type,Material_No=LTRIM(RTRIM(A.Material_No)) ")
            + ",MatNoShow=LTRIM(RTRIM(A.MatNoShow)),MatNameShow=LTRIM(RTRIM(A.MatNameShow))"
            + ",D.PurUnit,D.HLUnit,A.F1,A.F2,A.F3,A.F4,A.F5,A.F6,A.F7,A.F8,A.F9,A.F10 " + " FROM m_Material A "
            + " LEFT JOIN m_Unit D ON A.UnitCode=D.UnitCode "
            + " INNER JOIN m_Material_No B ON A.Material_No=B.Material_No " + " WHERE 1=1 "
            + " ORDER BY A.Material_No,A.F1,A.F2,A.F3,A.F4,A.F5,A.F6,A.F7,A.F8,A.F9,A.F10 ",
        QStringLiteral("SELECT * FROM DictFieldDesc A,m_Material_No B ")
            + "WHERE A.DescField=B.RemarkCode AND B.Material_No='ML01'",
        QStringLiteral("SELECT * FROM DictFieldDesc ORDER BY ")
            + "F10 Desc,F9 Desc,F8 Desc,F7 Desc,F6 Desc,F5 Desc,F4 Desc,F3 Desc,F2 Desc,F1 Desc",
        QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),PDCounts_No,Add_Date,Add_User ")
            + " ,Posted,PostedDate,PostUser " + " FROM PDCounts " + " WHERE PDCounts_No IN ("
            + "     SELECT A.PDCounts_No " + "     FROM PDCounts A "
            + "     INNER JOIN PDCount B ON A.PDCounts_No=B.PDCounts_No "
            + "     LEFT JOIN Prod P ON B.Prod_No=P.Prod_No " + "     LEFT JOIN Goods G ON B.Goods_No=G.Goods_No "
            + "     LEFT JOIN Stuf S ON B.Stuf_No=S.Stuf_No " + "      WHERE 1=1 "
            + " AND (P.Prod_No LIKE '%S%' OR P.JO LIKE '%S%') "
            + " AND (G.Goods_No LIKE '%G%' OR G.Goods_Name LIKE '%G%') "
            + " AND (S.Stuf_No LIKE '%YG%' OR S.Stuf_Na LIKE '%YG%') " + "                      ) "
            + " AND (ISNULL(Posted,0)=1) " + " ORDER BY PDCounts_No " + " DESC ",
    };
    // A reference to the static list, which lives until the program ends.
    return searches;
}

// One demo database, generated once for the whole suite and only read by its tests, backs every
// test; each statement goes through ado::Connection as the component would send it.
class StatementsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Allocated on the heap so TearDownTestSuite decides when it goes; deleting it removes the
        // directory and the database file inside it.
        s_dir = new QTemporaryDir;
        const QString path = s_dir->filePath(QStringLiteral("demo.db"));
        // The file is generated before any connection opens it, with the same fixed arguments on
        // every run of the suite.
        demo::MakeDemoDatabase(path, {300, QDate(2026, 3, 15), 20261213});
        // The sqlite: prefix before the path is the URL form the billselect host's --db option
        // also takes.
        s_connection = ado::OpenConnection(QStringLiteral("sqlite:") + path);
    }
    static void TearDownTestSuite()
    {
        // Dropped before the directory is deleted, so the connection lets go of the file before it
        // is removed.
        s_connection.reset();
        delete s_dir;
    }

    // Returns the number of records the statement yields, or -1 after recording a non-fatal
    // failure that quotes the statement and the error; -1 also fails every caller's greater-than
    // check, and the caller's loop moves on.
    static int Rows(const QString& sql)
    {
        try {
            return s_connection->Execute(sql)->RecordCount();
        } catch (const ado::DbError& error) {
            ADD_FAILURE() << sql.toStdString() << "\n  " << error.what();
            return -1;
        }
    }

    // static inline members need no definition outside the class; both are empty outside the
    // suite's setup and teardown.
    static inline QTemporaryDir* s_dir = nullptr;
    static inline ado::ConnectionPtr s_connection;
};

// Kinds without a catalogue entry are skipped; the count 33 makes an entry that drops out of the
// catalogue fail here instead of passing unseen. The arguments are an empty filter clause, no
// initial condition and descending order.
TEST_F(StatementsTest, EveryBillKindSearchesAndFindsRows)
{
    int catalogued = 0;
    for (int kind = 0; kind < qivbillselect::kBillTypeCount; ++kind)
        if (const billsearch::CatalogueEntry* entry = billsearch::FindCatalogueEntry(kind)) {
            ++catalogued;
            EXPECT_GT(Rows(billsearch::CatalogueStatement(*entry, {}, {}, true)), 0) << "kind " << kind;
        }
    EXPECT_EQ(catalogued, 33);
}

TEST_F(StatementsTest, FilteredSearchesFindRows)
{
    // a first search on the last month, a posted filter and a text filter, as the panel builds them
    const billsearch::CatalogueEntry& back = *billsearch::FindCatalogueEntry(gBillTypeBack);
    // Each clause goes where the panel's own conditions go, with no initial condition and
    // descending order.
    const auto search = [&](const char* clause) {
        return Rows(billsearch::CatalogueStatement(back, QString::fromUtf8(clause), {}, true));
    };
    // A half-open range: the upper bound is the day after the last day searched, so bills of that
    // whole day are counted.
    EXPECT_GT(search(" AND (A.[CreateDate] >= '2026-02-15') AND (A.[CreateDate] < '2026-03-16')"), 0);
    // ISNULL(...,0)=1 counts a null Posted as not posted; SQLite's LIKE ignores ASCII case, so
    // 'tl' matches keys that begin with TL.
    EXPECT_GT(search(" AND ( ISNULL(A.[Posted],0)=1) AND (A.[m_Back_No] LIKE '%tl%')"), 0);
    // The doubled apostrophe is SQL for one apostrophe, so the pattern looks for O'K, which
    // exactly one key of this kind holds.
    EXPECT_EQ(search(" AND (A.[m_Back_No] LIKE '%O''K%')"), 1);
}

TEST_F(StatementsTest, EveryLookupFillListsItems)
{
    // More than one row is expected, so each dictionary must hold at least two items; an empty
    // display column comes through as an empty QString.
    for (const auto& lookup : kLookups)
        EXPECT_GT(Rows(common::LookupStatement(QString::fromUtf8(lookup[0]), QString::fromUtf8(lookup[1]),
                                               QString::fromUtf8(lookup[2]), 10)),
                  1)
            << lookup[0];
}

TEST_F(StatementsTest, PickerSearchesFindRows)
{
    for (const QString& sql : OtherSearches())
        EXPECT_GT(Rows(sql), 0) << sql.toStdString();
}

} // namespace
