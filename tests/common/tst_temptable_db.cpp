// Temp table names against a real in-memory SQLite connection: the existence query goes
// through the T-SQL rewriting to the connection's catalogues.

#include "ado/connection.h"
#include "common/temptable.h"

#include <gtest/gtest.h>

namespace {

class TempTableDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
        m_db->ExecuteBatch({QStringLiteral("CREATE TABLE ##A0120000500 (ID INT)"),
                            QStringLiteral("INSERT INTO ##A0120000500 (ID) VALUES (1)"),
                            QStringLiteral("INSERT INTO ##A0120000500 (ID) VALUES (2)"),
                            QStringLiteral("CREATE TABLE m_Plain (ID INT)")});
    }

    int rowsOf(const QString& table)
    {
        const ado::RecordsetPtr rs = m_db->Execute(QStringLiteral("SELECT COUNT(*) AS N FROM ") + table);
        return rs->Value(0, 0).toInt();
    }

    ado::ConnectionPtr m_db;
};

TEST_F(TempTableDb, ExistsOnlyForTablesThatWereCreated)
{
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"##A0120000500", true},  {"##a0120000500", true}, // object names compare without case
        {"##A0120000501", false}, {"##A012000050", false}, {"m_Plain", true},
        {"m_Gone", false},        {"##m_Plain", false}, // a global temp name is not looked up among the ordinary tables
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::TableExists(m_db.get(), QString::fromLatin1(c.name)), c.exists) << c.name;
}

TEST_F(TempTableDb, ANameThatExistsIsDrawnAgainAndTheTableKept)
{
    std::vector<double> draws{0.5, 0.25};
    size_t next = 0;
    const common::TempNameSource source{[] { return QTime(12, 0, 0); }, [&] { return draws.at(next++); }};

    EXPECT_EQ(common::NewTempTableName(m_db.get(), source), QStringLiteral("##A0120000250"));
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(rowsOf(QStringLiteral("##A0120000500")), 2);
    EXPECT_FALSE(common::TableExists(m_db.get(), QStringLiteral("##A0120000250")));
}

} // namespace
