#include "ado/sqlite/foldedlike.h"

#include <QChar>
#include <sqlite3.h>

namespace ado {

namespace {

// The next code point of UTF-8 text at `at` (advanced past it); 0 at the end. A malformed
// byte stands for itself, as SQLite's own LIKE reads it.
char32_t nextCodePoint(const unsigned char*& at, const unsigned char* end)
{
    if (at >= end)
        return 0;
    const unsigned char lead = *at++;
    if (lead < 0x80)
        return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = lead & (0x3F >> more);
    while (more-- > 0 && at < end && (*at & 0xC0) == 0x80)
        c = (c << 6) | (*at++ & 0x3F);
    return c;
}

struct Text {
    const unsigned char* at;
    const unsigned char* end;
};

// LIKE's matching of the pattern against the text on folded code points: '%' any run, '_'
// one character, `escape` (0: none) makes the next pattern character literal.
bool matches(Text pattern, Text text, char32_t escape)
{
    for (;;) {
        const unsigned char* patternBefore = pattern.at;
        const char32_t p = nextCodePoint(pattern.at, pattern.end);
        if (patternBefore >= pattern.end)
            return text.at >= text.end;
        if (p == U'%' && p != escape) {
            // Runs of wildcards: '_' takes one character each, '%' any number.
            for (;;) {
                const unsigned char* next = pattern.at;
                const char32_t q = nextCodePoint(next, pattern.end);
                if (pattern.at >= pattern.end || (q != U'%' && q != U'_') || q == escape)
                    break;
                pattern.at = next;
                if (q == U'_') {
                    if (text.at >= text.end)
                        return false;
                    nextCodePoint(text.at, text.end);
                }
            }
            if (pattern.at >= pattern.end)
                return true;
            // The match goes on only where the text holds the pattern's next literal: the
            // text is scanned for it before trying the rest there.
            const unsigned char* afterNext = pattern.at;
            char32_t next = nextCodePoint(afterNext, pattern.end);
            const bool literal = next != U'_' && (next != escape || afterNext < pattern.end);
            if (next == escape)
                next = nextCodePoint(afterNext, pattern.end);
            const char32_t wanted = FoldForLike(next);
            for (;;) {
                if (literal) {
                    const unsigned char* at = text.at;
                    while (at < text.end) {
                        const unsigned char* here = at;
                        if (FoldForLike(nextCodePoint(at, text.end)) == wanted) {
                            at = here;
                            break;
                        }
                    }
                    text.at = at;
                }
                if (text.at >= text.end)
                    return false;
                if (matches(pattern, text, escape))
                    return true;
                nextCodePoint(text.at, text.end);
            }
        }
        if (text.at >= text.end)
            return false;
        const char32_t t = nextCodePoint(text.at, text.end);
        if (p == U'_' && p != escape)
            continue;
        char32_t literal = p;
        if (p == escape) {
            if (pattern.at >= pattern.end)
                return false;
            literal = nextCodePoint(pattern.at, pattern.end);
        }
        if (FoldForLike(literal) != FoldForLike(t))
            return false;
    }
}

void foldedLike(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // like(pattern, text[, escape]); NULL in, NULL out, as the built-in LIKE.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return;
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        const unsigned char* end = e + sqlite3_value_bytes(argv[2]);
        const unsigned char* at = e;
        escape = nextCodePoint(at, end);
        if (at != end || escape == 0) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const auto* pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const auto* text = sqlite3_value_text(argv[1]);
    const int textBytes = sqlite3_value_bytes(argv[1]);
    if (!pattern || !text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sqlite3_result_int(context, matches({pattern, pattern + patternBytes}, {text, text + textBytes}, escape) ? 1 : 0);
}

} // namespace

char32_t FoldForLike(char32_t c)
{
    // (Called for every character compared: ASCII, the usual case, first.)
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    // Full-width digits and letters (０-９, Ａ-Ｚ, ａ-ｚ) are their ASCII forms.
    if ((c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A))
        return FoldForLike(c - 0xFF00 + 0x20);
    return QChar::toCaseFolded(c);
}

void RegisterFoldedLike(sqlite3* db)
{
    // The same function for both forms; SQLite calls like(pattern, text) for "text LIKE pattern".
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(db, "like", 2, flags, nullptr, foldedLike, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, foldedLike, nullptr, nullptr);
}

} // namespace ado
