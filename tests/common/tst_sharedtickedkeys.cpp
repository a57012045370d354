/*
 * Tests SharedTickedKeys, which reads the trimmed keys of the rows ticked in a grid's first
 * column. Keep returns a hold. While any hold is alive, every Read returns what the first read
 * under it returned, or fails the way that read failed. Once the last hold ends, each Read walks
 * the grid again. The TickedGrid fixture gives three rows keyed " A1 ", "O'K" and "B2", with the
 * first two ticked. tick writes raw text so that a non-Boolean value can be tested.
 */
#include "ado/recordset.h"
#include "common/sharedtickedkeys.h"
#include "flexgrid/flexgrid.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using common::SharedTickedKeys;

// A selection grid of three keys, the first two ticked.
class TickedGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto rs = std::make_shared<ado::Recordset>();
        rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
        rs->AppendField(QStringLiteral("Code"), ado::FieldType::Text, 10);
        rs->Open();
        for (const QString& key : {QStringLiteral(" A1 "), QStringLiteral("O'K"), QStringLiteral("B2")})
            rs->AddNew({false, key});
        m_grid.SetDataSource(rs);
        tick(1, QStringLiteral("True"));
        tick(2, QStringLiteral("True"));
    }

    // Writes text straight into the tick column, so values other than True and False are possible.
    void tick(int row, const QString& text) { m_grid.SetTextMatrix(row, 1, text); }
    QStringList read() { return m_keys.Read(m_grid, QStringLiteral("Code")); }

    flexgrid::FlexGrid m_grid;
    SharedTickedKeys m_keys;
};

const QStringList kFirstTwo{QStringLiteral("A1"), QStringLiteral("O'K")};

TEST_F(TickedGrid, WhileHeldEveryReadGivesTheFirstReadsKeysAfterwardsTheTicksAreReadAgain)
{
    {
        const auto hold = m_keys.Keep();
        EXPECT_EQ(read(), kFirstTwo);
        tick(1, QStringLiteral("False"));
        tick(3, QStringLiteral("True"));
        {
            // An inner hold that ends while the outer one is alive does not end the shared result.
            const auto nested = m_keys.Keep();
        }
        EXPECT_EQ(read(), kFirstTwo); // still held by the outer hold
    }
    // After the hold, the edits made during it take effect: row 1 is off and row 3 is on.
    EXPECT_EQ(read(), (QStringList{QStringLiteral("O'K"), QStringLiteral("B2")}));
    tick(2, QStringLiteral("False"));
    EXPECT_EQ(read(), QStringList{QStringLiteral("B2")}); // unheld, every read walks the grid
}

TEST_F(TickedGrid, WhileHeldATickThatIsNoBooleanFailsEveryRead)
{
    tick(2, QStringLiteral("maybe"));
    {
        const auto hold = m_keys.Keep();
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                read();
                ADD_FAILURE() << "no failure at attempt " << attempt;
            } catch (const std::runtime_error& failure) {
                EXPECT_STREQ(failure.what(), "类型不匹配: maybe");
            }
            // Fixing the value during the hold does not help. The held failure repeats on the
            // second attempt, and only the read after the hold sees the fix.
            tick(2, QStringLiteral("True")); // too late for this hold
        }
    }
    EXPECT_EQ(read(), kFirstTwo);
}

} // namespace
