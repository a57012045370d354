#include "common/resulttable.h"

#include <gtest/gtest.h>

namespace {

struct QuotedListCase {
    QStringList keys;
    QString list;
};

class QuotedLists : public ::testing::TestWithParam<QuotedListCase> {};

TEST_P(QuotedLists, QuoteEachKeyDoubleItsApostrophesAndJoinWithCommas)
{
    const QString list = common::QuotedKeyList(GetParam().keys);
    EXPECT_EQ(list, GetParam().list);
    EXPECT_EQ(list.isNull(), GetParam().list.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuotedLists,
    ::testing::Values(QuotedListCase{{}, QString()}, QuotedListCase{{QString()}, QStringLiteral("''")},
                      QuotedListCase{{QStringLiteral("A1")}, QStringLiteral("'A1'")},
                      QuotedListCase{{QStringLiteral("O'K"), QString(), QStringLiteral("''"), QStringLiteral("B 2")},
                                     QStringLiteral("'O''K','','''''','B 2'")}));

} // namespace

#include "flexgrid/flexgrid.h"

namespace {

// A key on several ticked rows is taken once, where its first ticked row is; blanks around
// a key do not make it another.
TEST(TickedKeys, EachKeyOnceInTheOrderOfItsFirstTickedRow)
{
    flexgrid::FlexGrid grid;
    grid.SetRows(1);
    grid.SetCols(3);
    grid.SetColKey(1, QStringLiteral("IsSelected"));
    grid.SetColKey(2, QStringLiteral("No"));
    for (const char* row : {"True\tB2", "False\tA1", "True\tA1", "True\tB2 ", "True\tC3", "True\tA1"})
        grid.AddItem(QStringLiteral("\t") + QString::fromUtf8(row));
    ASSERT_EQ(grid.Rows(), 7);
    EXPECT_EQ(common::TickedKeys(grid, QStringLiteral("No")),
              (QStringList{QStringLiteral("B2"), QStringLiteral("A1"), QStringLiteral("C3")}));
}

// Each key once, where it first stands: in the statement's order (keys ascending or
// descending, a repeated key on neighbouring rows) and in any other order.
TEST(TickedKeys, KeepFirstOfEachInEveryOrder)
{
    const auto list = [](const char* text) {
        return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    const struct {
        const char* keys;
        const char* kept;
    } cases[] = {
        {"", ""},
        {"A1", "A1"},
        {"A1,A1,B2,C3,C3,C3", "A1,B2,C3"},
        {"KQ9,KQ8,KQ8,KQ1", "KQ9,KQ8,KQ1"},
        {"B2,A1,B2,C3,A1", "B2,A1,C3"},
        {"C3,C3,A1,B2,A1", "C3,A1,B2"},
    };
    for (const auto& c : cases) {
        QStringList keys = list(c.keys);
        common::KeepFirstOfEach(keys);
        EXPECT_EQ(keys, list(c.kept)) << c.keys;
    }
}

} // namespace
