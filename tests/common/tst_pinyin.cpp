#include "common/pinyin.h"
#include "common/pinyinsearch.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char* name;
    const char* typed;
    bool found;
};

class PinyinMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PinyinMatch, FindsANameByItselfItsInitialsOrItsFullPinyin)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(common::PinyinContains(QString::fromUtf8(c.name), QString::fromUtf8(c.typed)), c.found)
        << c.name << " / " << c.typed;
    // The same answer on the UTF-8 bytes, as a search inside SQLite asks.
    EXPECT_EQ(common::PinyinContainsUtf8(c.name, common::FoldForMatching(QString::fromUtf8(c.typed))), c.found)
        << c.name << " / " << c.typed << " (UTF-8)";
}

INSTANTIATE_TEST_SUITE_P(
    Table, PinyinMatch,
    ::testing::Values(
        // Initials, full pinyin, a mix, anywhere in the name.
        MatchCase{"广州旗舰店", "gz", true}, MatchCase{"广州旗舰店", "guangzhou", true},
        MatchCase{"广州旗舰店", "gzqjd", true}, MatchCase{"广州旗舰店", "guangzqjd", true},
        MatchCase{"广州旗舰店", "qjd", true}, MatchCase{"广州旗舰店", "zhouqi", true},
        MatchCase{"广州中转仓库", "gzqjd", false}, MatchCase{"广州旗舰店", "gzz", false},
        MatchCase{"广州旗舰店", "zg", false}, MatchCase{"深圳旗舰店", "gz", false},
        // Letter case and full-width letters are folded.
        MatchCase{"广州旗舰店", "GZ", true}, MatchCase{"广州旗舰店", "GuangZhou", true},
        MatchCase{"广州旗舰店", "ｇｚ", true}, MatchCase{"广州旗舰店", "ＧＺＱＪＤ", true},
        // Every reading of a polyphone: 长 chang/zhang, 重 zhong/chong, 行 xing/hang, 乐 le/yue.
        MatchCase{"长江面料", "cj", true}, MatchCase{"长江面料", "zj", true}, MatchCase{"长江面料", "changjiang", true},
        MatchCase{"长江面料", "zhangjiang", true}, MatchCase{"重庆分店", "cq", true}, MatchCase{"重庆分店", "zq", true},
        MatchCase{"银行", "yh", true}, MatchCase{"银行", "yx", true}, MatchCase{"快乐服装", "kl", true},
        MatchCase{"快乐服装", "ky", true},
        // ü is typed v (or u).
        MatchCase{"绿色布料", "lvse", true}, MatchCase{"绿色布料", "lsbl", true}, MatchCase{"绿色布料", "luse", true},
        // The name itself, codes and non-Han names, as plain text.
        MatchCase{"广州旗舰店", "旗舰", true}, MatchCase{"广州旗舰店", "州g", false},
        MatchCase{"GYS-2026-000015|东莞辅料", "gys-2026-000015", true},
        MatchCase{"GYS-2026-000015|东莞辅料", "2026-0000", true}, MatchCase{"GYS-2026-000015|东莞辅料", "dgfl", true},
        MatchCase{"Nike Store", "nike s", true}, MatchCase{"Nike Store", "ns", false},
        MatchCase{"ＡＢＣ商行", "abc", true}, MatchCase{"ＡＢＣ商行", "abcsh", true}, MatchCase{"A店", "ad", true},
        MatchCase{"", "a", false}, MatchCase{"广州", "", true},
        // Bytes that are not UTF-8 read as replacement characters, which split a name.
        MatchCase{"\xff广州", "gz", true}, MatchCase{"广\xe5州", "gz", false}, MatchCase{"广\xe5州", "z", true},
        MatchCase{"广州\xe6", "gz", true}));

// The pass a picker's search runs: the answer on the UTF-8 bytes (inside SQLite) is the answer
// on the decoded texts (on the reader thread), for keys in any letter case and non-ASCII ones.
TEST(PinyinRowPass, AnswersTheSameOnUtf8BytesAsOnTexts)
{
    const char* const rows[][2] = {{"KH0000001", "广州旗舰店1"}, {"kh-gz-01", "北京专卖店"}, {"GZ01", "上海百货专柜"},
                                   {"客户gz", "深圳奥莱店"},     {"ＧＺ９", "南京折扣店"},   {"", ""},
                                   {"X\xffgz", "Nike Store"},    {"A1", "长沙批发部"}};
    for (const char* typed : {"gz", "GZ", "ｇｚ", "kh", "h-g", "zb", "cs", "x", "广州", "ke"}) {
        const ado::RowPass pass =
            common::PinyinRowPass(QStringLiteral("Code"), QStringLiteral("Name"), QString::fromUtf8(typed));
        for (const auto& row : rows) {
            const QByteArrayView bytes[] = {row[0], row[1]};
            EXPECT_EQ(pass.keepUtf8(bytes), pass.keep({QString::fromUtf8(row[0]), QString::fromUtf8(row[1])}))
                << typed << " / " << row[0] << " / " << row[1];
        }
    }
}

TEST(PinyinTable, CoversEveryHanCharacterWithAReadingAndEveryReadingOfAPolyphone)
{
    const auto readings = [](char32_t c) { return common::PinyinReadings(c); };
    EXPECT_TRUE(readings(U'广').contains(QStringLiteral("guang")));
    for (const char* r : {"chang", "zhang"})
        EXPECT_TRUE(readings(U'长').contains(QLatin1String(r))) << r;
    for (const char* r : {"xing", "hang"})
        EXPECT_TRUE(readings(U'行').contains(QLatin1String(r))) << r;
    EXPECT_TRUE(readings(U'绿').contains(QStringLiteral("lv")));
    // The first character of CJK Extension A and one of Extension B have readings too.
    EXPECT_FALSE(readings(0x3400).isEmpty());
    EXPECT_FALSE(readings(0x20000).isEmpty());
    EXPECT_TRUE(readings(U'A').isEmpty());
    EXPECT_TRUE(readings(U'。').isEmpty());
}

TEST(PinyinFold, TurnsFullWidthFormsIntoAsciiInLowerCase)
{
    EXPECT_EQ(common::FoldForMatching(u"ＡＢｃ１２３－\u3000X"), QStringLiteral("abc123- x"));
}

} // namespace
