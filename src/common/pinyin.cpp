#include "common/pinyin.h"

#include <QStringDecoder>
#include <algorithm>
#include <iterator>

namespace common {

namespace {

struct SparseReading {
    char32_t character;
    std::uint16_t set;
};

// The generated table: kSyllables, kSyllableStart, kSetStart, kSetSyllables, kSetFirst,
// kDenseFirst, kDense, kSparse (see cmake/pinyintable.py).
#include "pinyintable.inc"

constexpr std::uint16_t kNoSet = 0;

// The reading set of a character + 1; 0 when it has no reading.
std::uint16_t setOf(char32_t character)
{
    if (character >= kDenseFirst && character < kDenseFirst + std::size(kDense))
        return kDense[character - kDenseFirst];
    const auto* end = std::end(kSparse);
    const auto* at = std::lower_bound(std::begin(kSparse), end, character,
                                      [](const SparseReading& entry, char32_t c) { return entry.character < c; });
    return at != end && at->character == character ? std::uint16_t(at->set + 1) : kNoSet;
}

const char* syllable(std::uint16_t number) { return kSyllables + kSyllableStart[number]; }

char16_t fold(char16_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        c = char16_t(c - 0xFEE0);
    else if (c == 0x3000)
        c = u' ';
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toLower().unicode();
}

void markFirst(std::uint64_t& low, std::uint64_t& high, char16_t c)
{
    if (c < 64)
        low |= std::uint64_t(1) << c;
    else if (c < 128)
        high |= std::uint64_t(1) << (c - 64);
}

// The first letters of a reading set (kSetFirst) as bits of the ASCII codes 64-127.
std::uint64_t firstLettersHigh(std::uint16_t set) { return std::uint64_t(kSetFirst[set - 1]) << (u'a' - 64); }

// Whether a character of a UTF-8 text can begin a typed text that begins with `first`, the
// test of PinyinText::Contains before any matching: 1 when one can, 0 when none can, -1 for
// bytes that are not UTF-8 (left to the decoder and its replacement characters).
int mayBegin(QByteArrayView text, char16_t first)
{
    const std::uint32_t letter = first >= u'a' && first <= u'z' ? std::uint32_t(1) << (first - u'a') : 0;
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = at + text.size();
    while (at < end) {
        const unsigned lead = *at;
        if (lead < 0x80) {
            if (fold(char16_t(lead)) == first)
                return 1;
            ++at;
            continue;
        }
        int length;
        char32_t character;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            character = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            character = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            character = lead & 0x07;
        } else {
            return -1;
        }
        if (end - at < length)
            return -1;
        for (int i = 1; i < length; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return -1;
            character = character << 6 | (at[i] & 0x3F);
        }
        if ((length == 3 && (character < 0x800 || (character >= 0xD800 && character <= 0xDFFF)))
            || (length == 4 && (character < 0x10000 || character > 0x10FFFF)))
            return -1;
        at += length;
        // As PinyinText takes it: the folded character (0 outside the BMP), then its readings.
        if ((character < 0x10000 ? fold(char16_t(character)) : char16_t(0)) == first)
            return 1;
        if (letter && character >= 0x3000) {
            const std::uint16_t set = setOf(character);
            if (set != kNoSet && (kSetFirst[set - 1] & letter))
                return 1;
        }
    }
    return 0;
}

} // namespace

QStringList PinyinReadings(char32_t character)
{
    QStringList readings;
    const std::uint16_t set = setOf(character);
    if (set == kNoSet)
        return readings;
    for (std::uint32_t i = kSetStart[set - 1]; i < kSetStart[set]; ++i)
        readings << QString::fromLatin1(syllable(kSetSyllables[i]));
    return readings;
}

std::size_t PinyinTableBytes()
{
    return sizeof(kSyllables) + sizeof(kSyllableStart) + sizeof(kSetStart) + sizeof(kSetSyllables) + sizeof(kSetFirst)
           + sizeof(kDense) + sizeof(kSparse);
}

QString FoldForMatching(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        folded[i] = QChar(fold(text[i].unicode()));
    return folded;
}

PinyinText::PinyinText(QStringView text)
{
    m_units.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t character = c.unicode();
        char16_t literal = fold(c.unicode());
        // A character outside the BMP is one unit: it matches by its readings only.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(c, text[++i]);
            literal = 0;
        }
        const std::uint16_t set = character >= 0x3000 ? setOf(character) : kNoSet;
        m_units.push_back({literal, set});
        markFirst(m_firstLow, m_firstHigh, literal);
        if (literal >= 128)
            m_hasOther = true;
        if (set != kNoSet)
            m_firstHigh |= firstLettersHigh(set);
    }
}

bool PinyinText::Contains(QStringView typed) const
{
    if (typed.isEmpty())
        return true;
    const char16_t first = typed[0].unicode();
    if (first < 64 ? !(m_firstLow >> first & 1) : first < 128 ? !(m_firstHigh >> (first - 64) & 1) : !m_hasOther)
        return false;
    // The states (unit, typed position) known to fail, shared by every start.
    thread_local std::vector<std::uint8_t> failed;
    failed.assign((size_t(m_units.size()) + 1) * size_t(typed.size() + 1), 0);
    for (std::size_t start = 0; start < size_t(m_units.size()); ++start)
        if (matchFrom(start, 0, typed, failed))
            return true;
    return false;
}

bool PinyinText::matchFrom(std::size_t unit, qsizetype at, QStringView typed, std::vector<std::uint8_t>& failed) const
{
    if (at == typed.size())
        return true;
    if (unit == size_t(m_units.size()))
        return false;
    std::uint8_t& known = failed[unit * size_t(typed.size() + 1) + size_t(at)];
    if (known)
        return false;
    const Unit& u = m_units[qsizetype(unit)];
    if (u.literal == typed[at].unicode() && matchFrom(unit + 1, at + 1, typed, failed))
        return true;
    if (u.set != kNoSet) {
        for (std::uint32_t r = kSetStart[u.set - 1]; r < kSetStart[u.set]; ++r) {
            // The character stands for any beginning of a reading: "g", "gu", ... "guang".
            const char* reading = syllable(kSetSyllables[r]);
            qsizetype length = 0;
            while (reading[length] && at + length < typed.size()
                   && typed[at + length].unicode() == char16_t(reading[length]))
                ++length;
            for (; length > 0; --length)
                if (at + length == typed.size() || matchFrom(unit + 1, at + length, typed, failed))
                    return true;
        }
    }
    known = 1;
    return false;
}

bool PinyinContainsUtf8(QByteArrayView text, QStringView typed)
{
    if (typed.isEmpty())
        return true;
    if (mayBegin(text, typed[0].unicode()) == 0)
        return false;
    // A name that may match is decoded into a string kept from call to call.
    thread_local QString decoded;
    thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    decoded.resize(text.size());
    QChar* end = decoder.appendToBuffer(decoded.data(), text);
    decoded.truncate(end - decoded.constData());
    return PinyinText(decoded).Contains(typed);
}

bool PinyinContains(QStringView text, QStringView typed) { return PinyinText(text).Contains(FoldForMatching(typed)); }

} // namespace common
