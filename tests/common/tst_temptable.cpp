/*
 * Tests TempTableName, TableExists and NewTempTableName. FakeCatalogue is a Connection that logs
 * each SQL statement and answers it with one row when the name quoted in it is in existing.
 * Otherwise it returns no rows, so a lookup reports existence purely from that set. TempName
 * checks names built from a time and a random draw. The other tests check which catalogue is
 * queried and that NewTempTableName draws again while the drawn name already exists.
 */
#include "ado/connection.h"
#include "common/temptable.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Knows a set of object names; answers the existence queries from it.
class FakeCatalogue : public ado::Connection {
public:
    QStringList statements;
    QSet<QString> existing;

    QString Description() const override { return QStringLiteral("fake"); }

protected:
    ado::RecordsetPtr DoExecute(const QString& sql) override
    {
        statements << sql;
        auto rs = std::make_shared<ado::Recordset>();
        rs->AppendField(QStringLiteral("name"), ado::FieldType::Text);
        rs->Open();
        // The text between the first and second single quote is taken as the queried name. A
        // statement without quotes yields an empty name.
        const QString name = sql.section(QLatin1Char('\''), 1, 1);
        if (existing.contains(name))
            rs->AddNew({name});
        return rs;
    }
};

struct NameCase {
    int h, m, s;
    double random;
    const char* name;
};

class TempName : public ::testing::TestWithParam<NameCase> {};

TEST_P(TempName, IsTimeAndRandomNumber)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(common::TempTableName(QTime(c.h, c.m, c.s), c.random), QString::fromLatin1(c.name));
}

// A name is "##A0", then the time as hhmmss, then the draw times 1000 rounded half to even. For
// example, 0.042 gives 42, 0.9999 gives 999.9 and rounds to 1000, and 0.0135 gives 13.5 and rounds
// to 14.
INSTANTIATE_TEST_SUITE_P(Table, TempName,
                         ::testing::Values(NameCase{9, 5, 7, 0.042, "##A009050742"},
                                           NameCase{23, 59, 59, 0.9999, "##A02359591000"},
                                           NameCase{0, 0, 0, 0.0, "##A00000000"},
                                           NameCase{12, 0, 0, 0.0125, "##A012000012"}, // 12.5: halves to even
                                           NameCase{12, 0, 0, 0.0135, "##A012000014"}));

TEST(TempTable, ExistenceIsLookedUpInTempdbForGlobalTempNames)
{
    FakeCatalogue db;
    db.existing = {QStringLiteral("##A0120000"), QStringLiteral("m_Store")};
    // Names beginning with "##" are looked up in tempdb..sysObjects, and all other names in
    // sysObjects, as the recorded statements show.
    EXPECT_TRUE(common::TableExists(&db, QStringLiteral("##A0120000")));
    EXPECT_TRUE(common::TableExists(&db, QStringLiteral("m_Store")));
    EXPECT_FALSE(common::TableExists(&db, QStringLiteral("m_Gone")));
    EXPECT_EQ(db.statements[0], QStringLiteral("Select * From tempdb..sysObjects Where [Name]='##A0120000'"));
    EXPECT_EQ(db.statements[1], QStringLiteral("Select * From sysObjects Where [Name]='m_Store'"));
    // A null connection throws DbError instead of returning false.
    EXPECT_THROW(common::TableExists(nullptr, QStringLiteral("m_Store")), ado::DbError);
}

TEST(TempTable, ADrawnNameThatExistsIsDrawnAgain)
{
    FakeCatalogue db;
    db.existing = {QStringLiteral("##A009050742")};
    std::vector<double> draws{0.042, 0.042, 0.5};
    size_t next = 0;
    // Fixed time and scripted draws. The first two draws give the existing name, and 0.5 gives a
    // free name ending in 500.
    common::TempNameSource source{[] { return QTime(9, 5, 7); }, [&] { return draws[next++]; }};
    EXPECT_EQ(common::NewTempTableName(&db, source), QStringLiteral("##A0090507500"));
    // Three draws and three existence queries: one per candidate until one is free.
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(db.statements.size(), 3);
}

} // namespace
