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
