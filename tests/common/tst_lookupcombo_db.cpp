// Lookup combos filled from a generated demo database through the SQLite backend: the
// statement is rewritten and run for real, so padding, cutting, order and the empty
// cases come from the database, not from a fake.

#include "ado/connection.h"
#include "common/lookupcombo.h"
#include "common/today.h"
#include "demodatabase.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 13);

QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

// One demo database for the whole binary, with a few extra tables for the empty cases.
class LookupComboDb : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        common::SetToday(kToday);
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        const QString path = s_dir->filePath(QStringLiteral("demo.db"));
        demo::MakeDemoDatabase(path, {20, kToday, 20261213});
        s_db = ado::OpenConnection(QStringLiteral("sqlite:") + path);
        s_db->ExecuteBatch({QStringLiteral("CREATE TABLE t_Empty (ID VARCHAR(10), Name VARCHAR(20))"),
                            QStringLiteral("CREATE TABLE t_NoKeys (ID VARCHAR(10), Name VARCHAR(20))"),
                            QStringLiteral("INSERT INTO t_NoKeys (ID, Name) VALUES (NULL, 'a')"),
                            QStringLiteral("INSERT INTO t_NoKeys (ID, Name) VALUES ('   ', 'b')"),
                            QStringLiteral("INSERT INTO t_NoKeys (ID, Name) VALUES ('', 'c')"),
                            QStringLiteral("CREATE TABLE t_NullKeys (ID VARCHAR(10), Name VARCHAR(20))"),
                            QStringLiteral("INSERT INTO t_NullKeys (ID, Name) VALUES (NULL, 'a')")});
    }

    static void TearDownTestSuite()
    {
        s_db.reset();
        delete s_dir;
        s_dir = nullptr;
        common::SetToday(QDate());
    }

    void SetUp() override
    {
        m_combo.setEditable(true);
        m_combo.addItem(QStringLiteral("old"));
        m_combo.setEditText(QStringLiteral("typed"));
    }

    void fill(const char* table, const char* key, const char* display, qint16 width)
    {
        common::FillLookupCombo(s_db.get(), m_combo, QString::fromLatin1(table), QString::fromLatin1(key),
                                QString::fromLatin1(display), width);
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline ado::ConnectionPtr s_db;
    QComboBox m_combo;
};

TEST_F(LookupComboDb, StoresArePaddedKeysAndNamesInTheDatabaseOrder)
{
    fill("m_Store", "Store_ID", "Name", 10);
    // '-' sorts before the digits: the long code comes first, whole (it was once cut to ten
    // characters, and choosing it then filtered by the first ten).
    const QStringList expected{QStringLiteral("CK-FABRIC-01|外协面料仓库"),
                               QStringLiteral("CK01      |面料仓库"),
                               QStringLiteral("CK02      |辅料仓库"),
                               QStringLiteral("CK03      |成品仓库"),
                               QStringLiteral("CK04      |半成品仓库"),
                               QStringLiteral("CK05      |包装材料仓库"),
                               QStringLiteral("CK06      |东莞一号仓库"),
                               QStringLiteral("CK07      |广州中转仓库"),
                               QStringLiteral("CK08      |退货仓库"),
                               QStringLiteral("CK09      |样衣仓库"),
                               QStringLiteral("CK10      |线料仓库"),
                               QStringLiteral("CK11      |五金仓库"),
                               QStringLiteral("CK90'A    |奥克仓库"),
                               QStringLiteral("CK91      |临时仓库"),
                               QStringLiteral("CK99-OUTSOURCED-0020|外发加工仓库")};
    EXPECT_EQ(items(m_combo), expected);
    EXPECT_EQ(m_combo.currentText(), QString());
    EXPECT_EQ(m_combo.currentIndex(), -1);

    // The key of an item is the whole code, without its padding.
    EXPECT_EQ(common::GetComboKey(m_combo.itemText(0)), QStringLiteral("CK-FABRIC-01"));
    EXPECT_EQ(common::GetComboKey(m_combo.itemText(1)), QStringLiteral("CK01"));
}

TEST_F(LookupComboDb, ABlankDisplayColumnGivesThePlainKeys)
{
    fill("m_Store", "Store_ID", "  ", 10);
    QStringList expected{QStringLiteral("CK-FABRIC-01")};
    for (int i = 1; i <= 11; ++i)
        expected << QStringLiteral("CK%1").arg(i, 2, 10, QLatin1Char('0'));
    // An apostrophe stays, trailing blanks go, a long code is not cut without a width.
    expected << QStringLiteral("CK90'A") << QStringLiteral("CK91") << QStringLiteral("CK99-OUTSOURCED-0020");
    EXPECT_EQ(items(m_combo), expected);
    EXPECT_EQ(common::GetComboKey(m_combo.itemText(0)), QStringLiteral("CK-FABRIC-01"));
}

struct EmptyCase {
    const char* name;
    const char* table;
    const char* key;
    const char* display;
};

class LookupComboDbEmpty : public LookupComboDb, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(LookupComboDbEmpty, LeavesNoItemsAndNoText)
{
    const EmptyCase& c = GetParam();
    fill(c.table, c.key, c.display, 10);
    EXPECT_EQ(items(m_combo), QStringList());
    EXPECT_EQ(m_combo.currentText(), QString());
}

INSTANTIATE_TEST_SUITE_P(Table, LookupComboDbEmpty,
                         ::testing::Values(EmptyCase{"MissingTable", "m_NoSuchTable", "ID", "Name"},
                                           EmptyCase{"MissingColumn", "m_Store", "NoSuchColumn", ""},
                                           EmptyCase{"EmptyTable", "t_Empty", "ID", ""},
                                           EmptyCase{"EmptyTableWithNames", "t_Empty", "ID", "Name"},
                                           EmptyCase{"NullOrBlankKeys", "t_NoKeys", "ID", ""},
                                           EmptyCase{"NullKeysWithNames", "t_NullKeys", "ID", "Name"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
