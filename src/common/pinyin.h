#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>
#include <vector>

// Finding names by what a clerk types for them: the name itself, its pinyin initials
// (拼音助记码, "gz" for 广州) or its full pinyin ("guangzhou"), or a mix of both.
namespace common {

/// The pinyin readings of a Han character: toneless, lower case, ü written v (and also u);
/// every reading of a polyphone (长: chang and zhang). Empty for anything else. The table
/// is generated at build time from the Unihan database (cmake/pinyintable.py).
QStringList PinyinReadings(char32_t character);

/// The bytes of the compiled-in table (syllables, reading sets, characters), for the
/// record in the README and the benchmarks.
std::size_t PinyinTableBytes();

/// A typed or stored text as it is compared: full-width ASCII forms and the ideographic
/// space turned into their ASCII counterparts, letters in lower case.
QString FoldForMatching(QStringView text);

/// A text prepared once for being matched against many typed texts (a lookup item, a
/// name in a search pass). Cheap to copy; thread-neutral (the table is constant).
class PinyinText {
public:
    PinyinText() = default;
    explicit PinyinText(QStringView text);

    /// Whether the text contains `typed` (given folded, FoldForMatching), reading each Han
    /// character of the text as itself, as any of its readings or as the beginning of one:
    /// "gz", "guangzhou", "guangz", "GZ" (folded) and "广州" all lie in 广州旗舰店; "gzqjd"
    /// covers it whole. Other characters match themselves, folded. An empty text is in
    /// every text.
    bool Contains(QStringView typed) const;

private:
    struct Unit {
        char16_t literal;  // the folded character (0 for one outside the BMP)
        std::uint16_t set; // its reading set + 1; 0 without readings
    };
    bool matchFrom(std::size_t unit, qsizetype at, QStringView typed, std::vector<std::uint8_t>& failed) const;

    // Names are short: up to 24 characters are prepared without a heap allocation, which
    // matters in a pass over every row of a table.
    QVarLengthArray<Unit, 24> m_units;
    // Bit c set when a unit matches a typed first character c < 128 (a literal or the first
    // letter of a reading): most texts are rejected by this alone.
    std::uint64_t m_firstLow = 0;
    std::uint64_t m_firstHigh = 0;
    bool m_hasOther = false; // a literal outside ASCII
};

/// PinyinText(text).Contains(typed) for a text given as UTF-8 and `typed` given folded, the
/// same answer for the same text. A first look at the bytes drops a text none of whose
/// characters can begin `typed` (as itself or by the first letter of a reading) without
/// decoding it or walking its readings: in a pass over every row of a table most names go so.
bool PinyinContainsUtf8(QByteArrayView text, QStringView typed);

/// PinyinText(text).Contains(FoldForMatching(typed)).
bool PinyinContains(QStringView text, QStringView typed);

} // namespace common
