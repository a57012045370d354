/*
 * Table-driven checks of the picker clause helpers. LeadingNumber cuts the numeric prefix of a
 * text and writes it in plain decimal. NormalizePickerInitSQL turns an initial condition into an "
 * AND (...)" suffix. The clause builders are compared against the exact text the filters put into
 * a query.
 */
#include "pickers/pickerclauses.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* text;
    const char* number;
};

class LeadingNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumbers, ReadUpToTheFirstOtherCharacterInPlainDecimalForm)
{
    // The input text is streamed after the assertion, so a failure names the table row that
    // failed.
    EXPECT_EQ(pickers::LeadingNumber(QString::fromUtf8(GetParam().text)), QLatin1String(GetParam().number))
        << GetParam().text;
}

// Examples: "-007.50" becomes "-7.5", dropping leading and trailing zeros. "1e5" gives "1" because
// no exponent is read. "abc", "" and "-." give "0". The 21-digit input comes back whole rather
// than rounded.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumbers,
                         ::testing::Values(NumberCase{"99.5", "99.5"}, NumberCase{"99.5x", "99.5"},
                                           NumberCase{"abc", "0"}, NumberCase{"", "0"}, NumberCase{".5", "0.5"},
                                           NumberCase{"1e5", "1"}, NumberCase{"2", "2"}, NumberCase{"-007.50", "-7.5"},
                                           NumberCase{"+3", "3"}, NumberCase{"-0", "0"}, NumberCase{"-.", "0"},
                                           NumberCase{"1.2.3", "1.2"}, NumberCase{"12 3", "12"},
                                           NumberCase{"123456789012345678901", "123456789012345678901"},
                                           NumberCase{"0.000", "0"}, NumberCase{"1'; DROP TABLE Goods", "1"}));

struct InitCase {
    const char* given;
    const char* stored;
};

class PickerInitSql : public ::testing::TestWithParam<InitCase> {};

TEST_P(PickerInitSql, KeepsTheLetterCase)
{
    EXPECT_EQ(pickers::NormalizePickerInitSQL(QString::fromUtf8(GetParam().given)),
              QString::fromUtf8(GetParam().stored));
}

// A leading AND and any TmpQueryTable. qualifier are dropped in any letter case. The AND goes only
// when blanks follow it after trimming, so "AND" and "Android=1" stay whole inside the brackets.
INSTANTIATE_TEST_SUITE_P(
    Table, PickerInitSql,
    ::testing::Values(InitCase{"", ""}, InitCase{"   ", ""}, InitCase{"and Region='East'", " AND (Region='East')"},
                      InitCase{"  AND   City='X' ", " AND (City='X')"},
                      InitCase{"TmpQueryTable.City='X'", " AND (City='X')"},
                      InitCase{"tmpquerytable.City='x' OR TMPQUERYTABLE.Sort='a'", " AND (City='x' OR Sort='a')"},
                      InitCase{"AND", " AND (AND)"}, InitCase{"AND ", " AND (AND)"}, InitCase{"AND  X=1", " AND (X=1)"},
                      InitCase{"Android=1", " AND (Android=1)"}));

TEST(PickerClauses, PartsAsTheFiltersWriteThem)
{
    // LikeTag(true) brackets the field name and LikeTag(false) leaves it bare. Single quotes in
    // the value are doubled, while other characters pass through unchanged.
    EXPECT_EQ(pickers::LikeTag(true)(QStringLiteral("Group"), QStringLiteral("一组")),
              QStringLiteral(" AND ([Group] LIKE '%一组%') "));
    EXPECT_EQ(pickers::LikeTag(false)(QStringLiteral("Type"), QStringLiteral("O'K")),
              QStringLiteral(" AND (Type LIKE '%O''K%') "));
    // The field name given at the call is not used here. Both given columns are matched against
    // the value, with two blanks before OR.
    EXPECT_EQ(pickers::KeyOrName("Store_ID", "[Name]")(QStringLiteral("Store"), QStringLiteral("a'b")),
              QStringLiteral(" AND (Store_ID LIKE '%a''b%'  OR [Name] LIKE '%a''b%') "));
    // The leading number of the value goes between the prefix and the suffix: "2x" gives 2 and
    // "abc" gives 0.
    EXPECT_EQ(pickers::NumberEquals(" AND (Level=", ") ")(QStringLiteral("Level"), QStringLiteral("2x")),
              QStringLiteral(" AND (Level=2) "));
    EXPECT_EQ(pickers::NumberEquals(" AND UnitPrice=", "")(QStringLiteral("UnitPrice"), QStringLiteral("abc")),
              QStringLiteral(" AND UnitPrice=0"));
}

} // namespace
