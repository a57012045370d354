#pragma once

#include <QString>
#include <vector>

namespace ado::tsql {

/// One lexical token of a T-SQL statement. `text` is the exact slice of the source,
/// so joining the texts of all tokens gives the statement back unchanged.
struct TsqlToken {
    enum class Kind {
        Space,      // blanks, tabs, line breaks
        Comment,    // -- to the end of the line, or /* ... */
        String,     // 'text' with '' for a quote, also N'text'
        Bracketed,  // [name] with ]] for a bracket
        Quoted,     // "name"
        Identifier, // name, keyword or @variable
        TempName,   // #name or ##name
        Number,     // 12, 1.5, 1e3, 0x1F
        Operator,   // + - * / % = < > <= >= <> != || & | ^ ~
        Open,       // (
        Close,      // )
        Comma,
        Dot,
        Semicolon,
        Other // anything else, passed through
    };

    Kind kind = Kind::Other;
    QString text;

    bool isSpace() const { return kind == Kind::Space || kind == Kind::Comment; }
    /// An identifier spelled `word`, letter case ignored.
    bool isWord(QLatin1StringView word) const
    {
        return kind == Kind::Identifier && text.compare(word, Qt::CaseInsensitive) == 0;
    }
};

/// Splits a statement into tokens. Never fails: an unterminated literal, bracket or
/// comment runs to the end of the text, where the database will report it.
std::vector<TsqlToken> TokenizeTsql(const QString& sql);

/// Whether the text holds at most one statement by its semicolons: after the first
/// semicolon only blanks, comments and semicolons follow.
bool IsOneStatement(const QString& sql);

} // namespace ado::tsql
