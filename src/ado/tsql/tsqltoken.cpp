/*
 * Splits T-SQL text into tokens that, joined again, give back the text exactly. Each pass of the
 * loop in TokenizeTsql picks a kind from the token's first character (and, for comments,
 * N-strings, hex numbers and two-character operators, the next one), scans to the token's end and
 * slices it out, so every character lands in exactly one token. Strings, bracketed names and
 * quoted names all end through quotedEnd. IsOneStatement reruns the tokenizer, so a semicolon
 * inside a literal, name or comment does not count.
 */
#include "ado/tsql/tsqltoken.h"

namespace ado::tsql {

namespace {

// @ starts an identifier so that @variables are one token; # is not a start here because
// TokenizeTsql tests it first, as a temp table name.
bool isIdentifierStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@'); }

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('$')
           || c == QLatin1Char('#');
}

// End of a quoted run that starts at `begin` (on the opening quote) and closes with
// `close`, where a doubled `close` stands for one character of the name or text.
qsizetype quotedEnd(const QString& sql, qsizetype begin, QChar close)
{
    qsizetype i = begin + 1;
    while (i < sql.size()) {
        // A doubled closer is passed over as one character: for 'it''s' opening at 0, the quotes
        // at 3 and 4 are skipped and the quote at 6 returns 7.
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

} // namespace

std::vector<TsqlToken> TokenizeTsql(const QString& sql)
{
    using Kind = TsqlToken::Kind;
    std::vector<TsqlToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Lookahead past the end gives a null QChar, which matches none of the tested characters, so
    // the checks of i + 1 need no bounds test of their own.
    auto at = [&](qsizetype k) { return k < n ? sql[k] : QChar(); };
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        Kind kind = Kind::Other;
        if (c.isSpace()) {
            kind = Kind::Space;
            while (end < n && sql[end].isSpace())
                ++end;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            kind = Kind::Comment;
            // A line comment stops before its newline, which then starts the next Space token.
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            kind = Kind::Comment;
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            kind = Kind::String;
            end = quotedEnd(sql, i, QLatin1Char('\''));
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && at(i + 1) == QLatin1Char('\'')) {
            kind = Kind::String;
            end = quotedEnd(sql, i + 1, QLatin1Char('\''));
        } else if (c == QLatin1Char('[')) {
            kind = Kind::Bracketed;
            end = quotedEnd(sql, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('"')) {
            kind = Kind::Quoted;
            end = quotedEnd(sql, i, QLatin1Char('"'));
        } else if (c == QLatin1Char('#')) {
            kind = Kind::TempName;
            while (end < n && isIdentifierPart(sql[end]))
                ++end;
        } else if (isIdentifierStart(c)) {
            kind = Kind::Identifier;
            while (end < n && isIdentifierPart(sql[end]))
                ++end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            kind = Kind::Number;
            // 0x takes hexadecimal digits; 0x with none after it is still a two-character Number.
            if (c == QLatin1Char('0') && (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X'))) {
                end = i + 2;
                while (end < n && (sql[end].isDigit() || QStringLiteral("abcdefABCDEF").contains(sql[end])))
                    ++end;
            } else {
                while (end < n && (sql[end].isDigit() || sql[end] == QLatin1Char('.')))
                    ++end;
                // The exponent is taken only when a digit follows its optional sign: 1e+5 is one
                // token, while in 1e the e starts the next identifier.
                if (end < n && (sql[end] == QLatin1Char('e') || sql[end] == QLatin1Char('E'))) {
                    qsizetype k = end + 1;
                    if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-')))
                        ++k;
                    if (k < n && sql[k].isDigit()) {
                        end = k;
                        while (end < n && sql[end].isDigit())
                            ++end;
                    }
                }
            }
        } else if (c == QLatin1Char('(')) {
            kind = Kind::Open;
        } else if (c == QLatin1Char(')')) {
            kind = Kind::Close;
        } else if (c == QLatin1Char(',')) {
            kind = Kind::Comma;
        } else if (c == QLatin1Char('.')) {
            kind = Kind::Dot;
        } else if (c == QLatin1Char(';')) {
            kind = Kind::Semicolon;
        } else if (QStringLiteral("+-*/%=<>!|&^~").contains(c)) {
            kind = Kind::Operator;
            const QString two = sql.mid(i, 2);
            if (two == QLatin1String("<=") || two == QLatin1String(">=") || two == QLatin1String("<>")
                || two == QLatin1String("!=") || two == QLatin1String("||") || two == QLatin1String("!<")
                || two == QLatin1String("!>"))
                end = i + 2;
        }
        tokens.push_back({kind, sql.mid(i, end - i)});
        i = end;
    }
    return tokens;
}

bool IsOneStatement(const QString& sql)
{
    bool ended = false;
    // A later semicolon takes the first branch and keeps ended set, so trailing semicolons still
    // count as one statement; empty text gives true.
    for (const TsqlToken& token : TokenizeTsql(sql)) {
        if (token.kind == TsqlToken::Kind::Semicolon)
            ended = true;
        else if (ended && !token.isSpace())
            return false;
    }
    return true;
}

} // namespace ado::tsql
