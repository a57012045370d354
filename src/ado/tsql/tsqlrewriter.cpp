#include "ado/tsql/tsqlrewriter.h"

#include "ado/dberror.h"
#include "ado/tsql/tsqltoken.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace ado::tsql {

namespace {

using Kind = TsqlToken::Kind;

// Deepest parenthesis nesting a statement may have. The component's statements nest a few
// levels; SQLite itself refuses expressions much deeper than this.
constexpr int kMaxNesting = 100;

// A token, or a parenthesised group with the nodes inside it.
struct Node {
    TsqlToken token; // for a group: the opening parenthesis
    bool isGroup = false;
    std::vector<Node> children;
    QString close; // ")" or empty when the text ends before it
};

// Groups the tokens into a tree of parenthesised groups, with an explicit stack: a text
// nested deeper than kMaxNesting is refused, so every walk of the tree below is bounded.
std::vector<Node> buildTree(const std::vector<TsqlToken>& tokens)
{
    std::vector<Node> top;
    std::vector<Node> open; // the groups not yet closed, innermost last
    const auto current = [&]() -> std::vector<Node>& { return open.empty() ? top : open.back().children; };
    for (const TsqlToken& token : tokens) {
        if (token.kind == Kind::Open) {
            if (open.size() >= size_t(kMaxNesting))
                throw DbError(kStatementError, QStringLiteral("QivBillSelect63"),
                              QStringLiteral("The statement nests parentheses more than %1 deep.").arg(kMaxNesting));
            Node group;
            group.token = token;
            group.isGroup = true;
            open.push_back(std::move(group));
        } else if (token.kind == Kind::Close && !open.empty()) {
            Node group = std::move(open.back());
            open.pop_back();
            group.close = token.text;
            current().push_back(std::move(group));
        } else {
            current().push_back({token, false, {}, {}});
        }
    }
    // Groups the text leaves open end with it.
    while (!open.empty()) {
        Node group = std::move(open.back());
        open.pop_back();
        current().push_back(std::move(group));
    }
    return top;
}

bool isWord(const Node& node, QLatin1StringView word) { return !node.isGroup && node.token.isWord(word); }

bool isSpace(const Node& node) { return !node.isGroup && node.token.isSpace(); }

bool isOperator(const Node& node, QLatin1StringView op)
{
    return !node.isGroup && node.token.kind == Kind::Operator && node.token.text == op;
}

bool isOneOf(const Node& node, std::initializer_list<const char*> words)
{
    if (node.isGroup || node.token.kind != Kind::Identifier)
        return false;
    for (const char* word : words)
        if (node.token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Words that end an operand chain and can never be a select-item alias.
bool isKeyword(const Node& node)
{
    return isOneOf(node, {"SELECT", "FROM",    "WHERE",  "AND",   "OR",    "NOT",      "ON",     "AS",
                          "JOIN",   "LEFT",    "RIGHT",  "INNER", "OUTER", "CROSS",    "FULL",   "GROUP",
                          "BY",     "ORDER",   "HAVING", "UNION", "ALL",   "DISTINCT", "LIKE",   "IN",
                          "IS",     "BETWEEN", "CASE",   "WHEN",  "THEN",  "ELSE",     "END",    "DESC",
                          "ASC",    "VALUES",  "INTO",   "SET",   "TOP",   "EXISTS",   "ESCAPE", "INSERT",
                          "UPDATE", "DELETE",  "CREATE", "TABLE", "DROP",  "WITH",     "EXCEPT", "INTERSECT"});
}

bool endsSelectList(const Node& node)
{
    return isOneOf(node, {"FROM", "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "EXCEPT", "INTERSECT", "INTO"});
}

// Index of the first node at or after `i` (before `end`) that is not blank or a comment.
size_t nextSignificant(const std::vector<Node>& nodes, size_t i, size_t end)
{
    while (i < end && isSpace(nodes[i]))
        ++i;
    return i;
}

size_t previousSignificant(const std::vector<Node>& nodes, size_t i) // npos when none
{
    while (i > 0) {
        --i;
        if (!isSpace(nodes[i]))
            return i;
    }
    return size_t(-1);
}

QString rawText(const std::vector<Node>& nodes, size_t from, size_t to)
{
    QString text;
    for (size_t i = from; i < to; ++i) {
        if (nodes[i].isGroup)
            text += nodes[i].token.text + rawText(nodes[i].children, 0, nodes[i].children.size()) + nodes[i].close;
        else
            text += nodes[i].token.text;
    }
    return text;
}

QString bareName(const QString& name)
{
    if (name.size() >= 2 && (name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char('"'))))
        return name.mid(1, name.size() - 2);
    return name;
}

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The type of a CAST: its name and the length in parentheses (-1 when none).
struct CastType {
    QString name;
    int length = -1;
    QString text;
};

// Parses the nodes after AS in CAST(x AS type).
CastType parseCastType(const std::vector<Node>& nodes, size_t from, size_t to)
{
    CastType type;
    type.text = rawText(nodes, from, to).trimmed();
    const size_t name = nextSignificant(nodes, from, to);
    if (name >= to || nodes[name].isGroup || nodes[name].token.kind != Kind::Identifier)
        return type;
    type.name = nodes[name].token.text.toLower();
    const size_t group = nextSignificant(nodes, name + 1, to);
    if (group < to && nodes[group].isGroup) {
        bool ok = false;
        const int length = rawText(nodes[group].children, 0, nodes[group].children.size()).trimmed().toInt(&ok);
        if (ok)
            type.length = length;
    }
    return type;
}

bool isCharacterType(const QString& name)
{
    return name == QLatin1String("char") || name == QLatin1String("nchar") || name == QLatin1String("character")
           || name == QLatin1String("varchar") || name == QLatin1String("nvarchar") || name == QLatin1String("text")
           || name == QLatin1String("ntext");
}

// Position of the AS that separates the value from the type in CAST(... AS type).
size_t castAs(const std::vector<Node>& children)
{
    for (size_t i = children.size(); i > 0; --i)
        if (isWord(children[i - 1], QLatin1StringView("AS")))
            return i - 1;
    return size_t(-1);
}

// Words PostgreSQL reserves (also as column names): a name spelled like one is quoted.
bool isPostgresReserved(const QString& lower)
{
    static const QSet<QString> reserved = [] {
        QSet<QString> words;
        // clang-format off
        for (const char* word :
             {"all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "authorization", "binary",
              "both", "case", "cast", "check", "collate", "collation", "column", "concurrently", "constraint", "create",
              "cross", "current_catalog", "current_date", "current_role", "current_schema", "current_time",
              "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end",
              "except", "false", "fetch", "for", "foreign", "freeze", "from", "full", "grant", "group", "having",
              "ilike", "in", "initially", "inner", "intersect", "into", "is", "isnull", "join", "lateral", "leading",
              "left", "like", "limit", "localtime", "localtimestamp", "natural", "not", "notnull", "null", "offset",
              "on", "only", "or", "order", "outer", "overlaps", "placing", "primary", "references", "returning",
              "right", "select", "session_user", "similar", "some", "symmetric", "system_user", "table", "tablesample",
              "then", "to", "trailing", "true", "union", "unique", "user", "using", "variadic", "verbose", "when",
              "where", "window", "with"})
            words.insert(QLatin1String(word));
        // clang-format on
        return words;
    }();
    return reserved.contains(lower);
}

// The name PostgreSQL gives an unquoted word: lower case; quoted when reserved or no plain word.
QString foldedName(const QString& name)
{
    const QString lower = name.toLower();
    bool plain = !lower.isEmpty() && (lower[0].isLetter() || lower[0] == QLatin1Char('_'));
    for (const QChar c : lower)
        plain = plain && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) && c.unicode() < 128;
    return plain && !isPostgresReserved(lower) ? lower : quoteName(lower);
}

// What differs between the target engines: one table of rules per dialect, read by the one
// walk of the statement below.
struct DialectRules {
    const char* isNull;      // the function ISNULL becomes
    bool foldNames;          // bracketed and quoted names become the names the engine folds to
    bool postgresLike;       // LIKE becomes ILIKE ANY of the pattern's two widths
    bool sqlServerNullOrder; // ORDER BY items get NULLS FIRST / NULLS LAST
    bool escapeBackslashes;  // literals holding a backslash are written E'...'
    bool quoteIsNullNumber;  // a bare number as ISNULL's fallback is quoted to take the first's type
    // The catalogue that stands for tempdb..sysObjects (temp) or sysObjects.
    QString (*catalogue)(bool temp);
    // CAST(value AS type) in this dialect.
    QString (*cast)(const QString& value, const CastType& type);
    // What a Char/Varchar(n) column of CREATE TABLE becomes: the type written instead of the
    // declared one (empty: kept) and the text after the column.
    QString (*columnType)(const CastType& declared);
    QString (*columnSuffix)(const QString& shownName, const QString& columnName, const CastType& declared,
                            bool collated);
};

QString sqliteCatalogue(bool temp)
{
    const QString kind = QStringLiteral("CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' "
                                        "WHEN 'trigger' THEN 'TR' ELSE 'K' END");
    return QStringLiteral("(SELECT name COLLATE NOCASE AS name,%1 AS xtype,%1 AS type FROM %2.sqlite_master)")
        .arg(kind, temp ? QStringLiteral("temp") : QStringLiteral("main"));
}

QString postgresCatalogue(bool temp)
{
    // The session's own temp tables only: another session's temp schema is not on the path.
    const QString kind = QStringLiteral("CASE c.relkind WHEN 'v' THEN 'V' WHEN 'm' THEN 'V' ELSE 'U' END");
    return QStringLiteral("(SELECT c.relname::text AS name,%1 AS xtype,%1 AS type FROM pg_catalog.pg_class c "
                          "WHERE c.relkind IN ('r','v','m','p','f') AND c.relpersistence%2't' "
                          "AND pg_catalog.pg_table_is_visible(c.oid))")
        .arg(kind, temp ? QStringLiteral("=") : QStringLiteral("<>"));
}

bool isFixedCharType(const QString& name)
{
    return name == QLatin1String("char") || name == QLatin1String("nchar") || name == QLatin1String("character");
}

int castLength(const CastType& type) { return type.length > 0 ? type.length : (type.length < 0 ? 30 : 1); }

QString sqliteCast(const QString& value, const CastType& type)
{
    const QString& name = type.name;
    if (isFixedCharType(name)) {
        // Blanks appended, then cut to the length (substr counts characters); the
        // operand is written once and NULL stays NULL through ||.
        return QStringLiteral("substr((%1)||printf('%%2s',''),1,%2)").arg(value, QString::number(castLength(type)));
    }
    if (name == QLatin1String("varchar") || name == QLatin1String("nvarchar")) {
        if (type.length > 0 || type.length == -1)
            return QStringLiteral("substr(%1,1,%2)").arg(value, QString::number(type.length > 0 ? type.length : 30));
        return QStringLiteral("CAST(%1 AS TEXT)").arg(value); // Varchar(max)
    }
    if (name == QLatin1String("bit")) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return number != 0 ? QStringLiteral("1") : QStringLiteral("0");
        // A comparison gives 1, 0 or NULL for NULL, writing the operand once.
        return QStringLiteral("((%1)<>0)").arg(value);
    }
    if (name == QLatin1String("date"))
        return QStringLiteral("date(%1)").arg(value);
    if (name == QLatin1String("datetime") || name == QLatin1String("smalldatetime")
        || name == QLatin1String("datetime2"))
        return QStringLiteral("datetime(%1)").arg(value);
    return QStringLiteral("CAST(%1 AS %2)").arg(value, type.text);
}

QString postgresCast(const QString& value, const CastType& type)
{
    const QString& name = type.name;
    if (isFixedCharType(name)) {
        // rpad pads with blanks and cuts to the length; as text the blanks survive ||.
        return QStringLiteral("rpad(CAST(%1 AS text),%2)").arg(value, QString::number(castLength(type)));
    }
    if (name == QLatin1String("varchar") || name == QLatin1String("nvarchar")) {
        if (type.length > 0 || type.length == -1)
            return QStringLiteral("CAST(%1 AS varchar(%2))")
                .arg(value, QString::number(type.length > 0 ? type.length : 30));
        return QStringLiteral("CAST(%1 AS text)").arg(value); // Varchar(max)
    }
    if (name == QLatin1String("bit")) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            return number != 0 ? QStringLiteral("true") : QStringLiteral("false");
        // Through integer: booleans, numbers and '0'/'1' texts all cast; NULL stays NULL.
        return QStringLiteral("CAST(CAST(%1 AS integer) AS boolean)").arg(value);
    }
    if (name == QLatin1String("datetime") || name == QLatin1String("smalldatetime")
        || name == QLatin1String("datetime2"))
        return QStringLiteral("CAST(%1 AS timestamp)").arg(value);
    if (name == QLatin1String("tinyint"))
        return QStringLiteral("CAST(%1 AS smallint)").arg(value);
    if (name == QLatin1String("money"))
        return QStringLiteral("CAST(%1 AS numeric(19,4))").arg(value);
    if (name == QLatin1String("ntext"))
        return QStringLiteral("CAST(%1 AS text)").arg(value);
    return QStringLiteral("CAST(%1 AS %2)").arg(value, type.text);
}

QString keepColumnType(const CastType&) { return {}; }

QString postgresColumnType(const CastType& declared)
{
    const QString& name = declared.name;
    // Blank-padded text without a length: stored as given, trailing blanks ignored by
    // = and IN, as SQL Server's character comparisons do.
    if (isCharacterType(name) && name != QLatin1String("text") && name != QLatin1String("ntext"))
        return QStringLiteral("bpchar");
    if (name == QLatin1String("ntext"))
        return QStringLiteral("text");
    if (name == QLatin1String("bit"))
        return QStringLiteral("boolean");
    if (name == QLatin1String("datetime") || name == QLatin1String("smalldatetime")
        || name == QLatin1String("datetime2"))
        return QStringLiteral("timestamp");
    if (name == QLatin1String("tinyint"))
        return QStringLiteral("smallint");
    if (name == QLatin1String("money"))
        return QStringLiteral("numeric(19,4)");
    return {};
}

QString checkConstraint(const QString& shownName, const QString& columnName, const CastType& declared,
                        const char* length)
{
    if (declared.length <= 0)
        return {};
    const QString n = QString::number(declared.length);
    const QString constraint =
        quoteName(bareName(shownName) + QStringLiteral(" is longer than ") + n + QStringLiteral(" characters"));
    return QStringLiteral(" CONSTRAINT %1 CHECK(%2(%3)<=%4)").arg(constraint, QLatin1String(length), columnName, n);
}

QString sqliteColumnSuffix(const QString& shownName, const QString& columnName, const CastType& declared, bool collated)
{
    return (collated ? QString() : QStringLiteral(" COLLATE RTRIM"))
           + checkConstraint(shownName, columnName, declared, "length");
}

QString postgresColumnSuffix(const QString& shownName, const QString& columnName, const CastType& declared, bool)
{
    // char_length of bpchar leaves trailing blanks out, as SQL Server cuts them silently.
    return checkConstraint(shownName, columnName, declared, "char_length");
}

const DialectRules kSqliteRules{"IFNULL", false,           false,      false,          false,
                                false,    sqliteCatalogue, sqliteCast, keepColumnType, sqliteColumnSuffix};
const DialectRules kPostgresRules{
    "COALESCE",          true, true, true, true, true, postgresCatalogue, postgresCast, postgresColumnType,
    postgresColumnSuffix};

class Rewriter {
public:
    explicit Rewriter(const DialectRules& rules) : m_rules(rules) {}

    SqliteStatement run(const QString& sql)
    {
        const std::vector<TsqlToken> tokens = TokenizeTsql(sql);
        const std::vector<Node> nodes = buildTree(tokens);
        SqliteStatement result;
        m_hints = &result.columnTypes;
        m_spellings = m_rules.foldNames ? &result.nameSpellings : nullptr;
        result.sql = renderLevel(nodes, 0, false);
        return result;
    }

private:
    // What renderLevel found out about one level of nodes before rendering it.
    struct Level {
        QSet<size_t> concat;                // '+' operators that become '||'
        std::map<size_t, size_t> aliased;   // alias item start (the alias) -> item end
        std::map<size_t, QString> after;    // text appended after a node
        std::map<size_t, QString> before;   // text written before a node
        QSet<size_t> dropped;               // nodes not written (a TOP clause)
        std::map<size_t, QString> replaced; // nodes written as another text
        QString limit;                      // the row count of the level's TOP clause, for its LIMIT
        int depth = 0;
    };

    const DialectRules& m_rules;
    QHash<QString, QString>* m_hints = nullptr;
    QHash<QString, QString>* m_spellings = nullptr;

    // --- analysis -----------------------------------------------------------------------

    bool isStringCall(const std::vector<Node>& nodes, size_t name, size_t group) const
    {
        const Node& call = nodes[name];
        if (isWord(call, QLatin1StringView("CAST"))) {
            const size_t as = castAs(nodes[group].children);
            return as != size_t(-1)
                   && isCharacterType(parseCastType(nodes[group].children, as + 1, nodes[group].children.size()).name);
        }
        if (isOneOf(call, {"LTRIM", "RTRIM", "UPPER", "LOWER", "SUBSTRING", "LEFT", "RIGHT", "REPLACE", "CHAR", "NCHAR",
                           "SPACE", "REPLICATE", "CONVERT"}))
            return true;
        if (isOneOf(call, {"ISNULL", "COALESCE", "IFNULL"})) {
            const std::vector<Node>& args = nodes[group].children;
            size_t comma = 0;
            while (comma < args.size() && !(args[comma].token.kind == Kind::Comma && !args[comma].isGroup))
                ++comma;
            return isStringOperand(args, 0, comma);
        }
        return false;
    }

    // Whether the operand nodes[from, to) is certainly character data.
    bool isStringOperand(const std::vector<Node>& nodes, size_t from, size_t to) const
    {
        const size_t first = nextSignificant(nodes, from, to);
        if (first >= to)
            return false;
        const size_t second = nextSignificant(nodes, first + 1, to);
        if (second >= to) {
            if (nodes[first].isGroup)
                return chainIsString(nodes[first].children, 0, nodes[first].children.size());
            return nodes[first].token.kind == Kind::String;
        }
        const size_t third = nextSignificant(nodes, second + 1, to);
        return third >= to && !nodes[first].isGroup && nodes[first].token.kind == Kind::Identifier
               && nodes[second].isGroup && isStringCall(nodes, first, second);
    }

    static bool isChainBoundary(const Node& node)
    {
        if (node.isGroup)
            return false;
        switch (node.token.kind) {
        case Kind::Comma:
        case Kind::Semicolon:
            return true;
        case Kind::Operator:
            return !(node.token.text == QLatin1String("+") || node.token.text == QLatin1String("-")
                     || node.token.text == QLatin1String("*") || node.token.text == QLatin1String("/")
                     || node.token.text == QLatin1String("%") || node.token.text == QLatin1String("||"));
        case Kind::Identifier:
            return isKeyword(node);
        default:
            return false;
        }
    }

    // Walks the '+' chains of nodes[from, to); for each chain calls `chain(pluses, stringy)`.
    template <typename F>
    void forEachChain(const std::vector<Node>& nodes, size_t from, size_t to, F chain) const
    {
        size_t start = from;
        while (start < to) {
            size_t end = start;
            while (end < to && !isChainBoundary(nodes[end]))
                ++end;
            std::vector<size_t> pluses;
            bool stringy = false;
            size_t operand = start;
            for (size_t i = start; i <= end; ++i) {
                if (i == end || isOperator(nodes[i], QLatin1StringView("+"))) {
                    const bool empty = nextSignificant(nodes, operand, i) >= i;
                    stringy = stringy || isStringOperand(nodes, operand, i);
                    if (i < end && !empty)
                        pluses.push_back(i);
                    operand = i + 1;
                }
            }
            chain(pluses, stringy);
            start = end + 1;
        }
    }

    bool chainIsString(const std::vector<Node>& nodes, size_t from, size_t to) const
    {
        bool any = false;
        forEachChain(nodes, from, to, [&](const std::vector<size_t>&, bool stringy) { any = any || stringy; });
        return any;
    }

    // `TOP n` or `TOP (n)` at nodes[top] with a plain row count: its end (the node after
    // the count and the blanks after it) and the count; {top, ""} when it is none, or one
    // SQLite has no form for (PERCENT, WITH TIES).
    static std::pair<size_t, QString> topClause(const std::vector<Node>& nodes, size_t top)
    {
        if (top >= nodes.size() || !isWord(nodes[top], QLatin1StringView("TOP")))
            return {top, {}};
        const size_t count = nextSignificant(nodes, top + 1, nodes.size());
        if (count >= nodes.size())
            return {top, {}};
        const std::vector<Node>& inner = nodes[count].isGroup ? nodes[count].children : nodes;
        const size_t number = nodes[count].isGroup ? nextSignificant(inner, 0, inner.size()) : count;
        const bool plain =
            number < inner.size() && !inner[number].isGroup && inner[number].token.kind == Kind::Number
            && (!nodes[count].isGroup || nextSignificant(inner, number + 1, inner.size()) >= inner.size());
        const size_t after = nextSignificant(nodes, count + 1, nodes.size());
        if (!plain || (after < nodes.size() && isOneOf(nodes[after], {"PERCENT", "WITH"})))
            return {top, {}};
        return {after, inner[number].token.text};
    }

    // SELECT TOP n … becomes SELECT … LIMIT n, the LIMIT closing the level (the statement,
    // or the parenthesised query) the SELECT is in. A level that combines several queries
    // (UNION, …) or already has a LIMIT keeps its TOP, outside the subset.
    void findTop(const std::vector<Node>& nodes, Level& level) const
    {
        size_t selects = 0;
        std::pair<size_t, QString> found{0, {}};
        size_t top = 0;
        for (size_t s = 0; s < nodes.size(); ++s) {
            if (isOneOf(nodes[s], {"UNION", "EXCEPT", "INTERSECT", "LIMIT"}))
                return;
            if (!isWord(nodes[s], QLatin1StringView("SELECT")))
                continue;
            ++selects;
            size_t k = nextSignificant(nodes, s + 1, nodes.size());
            if (k < nodes.size() && isOneOf(nodes[k], {"DISTINCT", "ALL"}))
                k = nextSignificant(nodes, k + 1, nodes.size());
            const auto clause = topClause(nodes, k);
            if (!clause.second.isEmpty()) {
                found = clause;
                top = k;
            }
        }
        if (selects != 1 || found.second.isEmpty())
            return;
        for (size_t i = top; i < found.first; ++i)
            level.dropped.insert(i);
        level.limit = found.second;
    }

    void findSelectItems(const std::vector<Node>& nodes, Level& level) const
    {
        for (size_t s = 0; s < nodes.size(); ++s) {
            if (!isWord(nodes[s], QLatin1StringView("SELECT")))
                continue;
            size_t item = s + 1;
            size_t k = nextSignificant(nodes, item, nodes.size());
            if (k < nodes.size() && isOneOf(nodes[k], {"DISTINCT", "ALL"}))
                item = k + 1;
            // The items start after a TOP clause.
            const size_t top = nextSignificant(nodes, item, nodes.size());
            if (level.dropped.contains(top))
                item = topClause(nodes, top).first;
            size_t i = item;
            for (;; ++i) {
                const bool last = i >= nodes.size() || endsSelectList(nodes[i])
                                  || (!nodes[i].isGroup && nodes[i].token.kind == Kind::Semicolon);
                if (last || (!nodes[i].isGroup && nodes[i].token.kind == Kind::Comma)) {
                    const size_t alias = nextSignificant(nodes, item, i);
                    const size_t equals = alias < i ? nextSignificant(nodes, alias + 1, i) : i;
                    const bool named =
                        alias < i && !nodes[alias].isGroup
                        && ((nodes[alias].token.kind == Kind::Identifier && !isKeyword(nodes[alias]))
                            || nodes[alias].token.kind == Kind::Bracketed || nodes[alias].token.kind == Kind::Quoted);
                    if (named && equals < i && isOperator(nodes[equals], QLatin1StringView("=")))
                        level.aliased[alias] = i;
                    if (last)
                        break;
                    item = i + 1;
                }
            }
            s = i > s ? i - 1 : s;
        }
    }

    // After each Char/Varchar column of a CREATE TABLE column list: COLLATE RTRIM, so that
    // = and IN ignore trailing blanks as the server does (unless the column names its own
    // collation), and for Char/Varchar(n) a CHECK that refuses longer values.
    void findCharacterColumnRules(const std::vector<Node>& nodes, Level& level) const
    {
        size_t start = 0;
        while (start < nodes.size()) {
            size_t end = start;
            while (end < nodes.size() && !(!nodes[end].isGroup && nodes[end].token.kind == Kind::Comma))
                ++end;
            const size_t name = nextSignificant(nodes, start, end);
            const size_t type = name < end ? nextSignificant(nodes, name + 1, end) : end;
            const bool column =
                name < end && !nodes[name].isGroup
                && ((nodes[name].token.kind == Kind::Identifier
                     && !isOneOf(nodes[name], {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"}))
                    || nodes[name].token.kind == Kind::Bracketed || nodes[name].token.kind == Kind::Quoted);
            if (column && type < end && !nodes[type].isGroup && nodes[type].token.kind == Kind::Identifier) {
                const CastType declared = parseCastType(nodes, type, end);
                const QString typeName = m_rules.columnType(declared);
                if (!typeName.isEmpty()) {
                    level.replaced[type] = typeName;
                    const size_t length = nextSignificant(nodes, type + 1, end);
                    if (length < end && nodes[length].isGroup)
                        level.dropped.insert(length);
                }
                if (isOneOf(nodes[type], {"CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "CHARACTER"})) {
                    const size_t last = previousSignificant(nodes, end);
                    bool collated = false;
                    for (size_t k = type; k < end; ++k)
                        collated = collated || (!nodes[k].isGroup && isWord(nodes[k], QLatin1StringView("COLLATE")));
                    const QString& written = nodes[name].token.text;
                    const QString columnName = m_rules.foldNames && nodes[name].token.kind != Kind::Identifier
                                                   ? foldedName(bareName(written))
                                                   : written;
                    level.after[last] += m_rules.columnSuffix(written, columnName, declared, collated);
                }
            }
            start = end + 1;
        }
    }

    // Each LIKE without an ESCAPE compares as under the suite's case- and width-insensitive
    // collation: the value ILIKE either form of the pattern, its full-width letters and digits
    // as ASCII or its ASCII ones as full-width (ILIKE ignores letter case; the value is left as
    // it is, so the comparison stays as cheap as one ILIKE or two, and a key's trailing blanks
    // stay as the column keeps them). SQL Server's LIKE has no escape character unless one is
    // named, PostgreSQL's takes a backslash: the pattern's backslashes are doubled. NOT LIKE
    // matches neither form. A LIKE with its own ESCAPE stays one ILIKE.
    void findLikePatterns(const std::vector<Node>& nodes, Level& level) const
    {
        static const QString forms = QStringLiteral("'%1','%2'").arg(fullWidthAlphanumerics(), asciiAlphanumerics());
        static const QString backForms =
            QStringLiteral("'%1','%2'").arg(asciiAlphanumerics(), fullWidthAlphanumerics());
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!isWord(nodes[i], QLatin1StringView("LIKE")))
                continue;
            size_t end = i + 1;
            while (end < nodes.size() && !isChainBoundary(nodes[end]))
                ++end;
            const size_t first = nextSignificant(nodes, i + 1, end);
            const size_t last = previousSignificant(nodes, end);
            if (last == size_t(-1) || last <= i || first >= end)
                continue;
            if (end < nodes.size() && isWord(nodes[end], QLatin1StringView("ESCAPE")))
                continue;
            const size_t before = previousSignificant(nodes, i);
            const bool negated = before != size_t(-1) && isWord(nodes[before], QLatin1StringView("NOT"));
            level.replaced[i] = negated ? QStringLiteral("ILIKE ALL") : QStringLiteral("ILIKE ANY");
            level.before[first].prepend(QStringLiteral("(ARRAY(SELECT replace(translate(q.p,w.f,w.t),E'\\\\',"
                                                       "E'\\\\\\\\') FROM (SELECT "));
            level.after[last] += QStringLiteral(" AS p) q,(VALUES(%1),(%2)) w(f,t)))").arg(forms, backForms);
            i = end > i ? end - 1 : i;
        }
    }

    static QString asciiAlphanumerics()
    {
        return QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    }
    static QString fullWidthAlphanumerics()
    {
        QString full;
        for (const QChar c : asciiAlphanumerics())
            full += QChar(c.unicode() - 0x20 + 0xFF00);
        return full;
    }

    // Each ORDER BY item gets SQL Server's place for NULLs: first ascending, last descending.
    void findOrderItems(const std::vector<Node>& nodes, Level& level) const
    {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!isWord(nodes[i], QLatin1StringView("ORDER")))
                continue;
            const size_t by = nextSignificant(nodes, i + 1, nodes.size());
            if (by >= nodes.size() || !isWord(nodes[by], QLatin1StringView("BY")))
                continue;
            size_t item = by + 1;
            for (size_t k = item;; ++k) {
                const bool last =
                    k >= nodes.size() || (!nodes[k].isGroup && nodes[k].token.kind == Kind::Semicolon)
                    || isOneOf(nodes[k], {"LIMIT", "OFFSET", "FOR", "OPTION", "UNION", "EXCEPT", "INTERSECT", "FETCH"});
                if (last || (!nodes[k].isGroup && nodes[k].token.kind == Kind::Comma)) {
                    const size_t end = previousSignificant(nodes, k);
                    bool hasNulls = false;
                    for (size_t j = item; j < k; ++j)
                        hasNulls = hasNulls || isWord(nodes[j], QLatin1StringView("NULLS"));
                    if (end != size_t(-1) && end >= item && !hasNulls)
                        level.after[end] += isWord(nodes[end], QLatin1StringView("DESC"))
                                                ? QStringLiteral(" NULLS LAST")
                                                : QStringLiteral(" NULLS FIRST");
                    if (last) {
                        i = k;
                        break;
                    }
                    item = k + 1;
                }
            }
        }
    }

    // A name as written, in this dialect; remembers its spelling where the engine folds it.
    QString renderName(const QString& written)
    {
        if (!m_rules.foldNames)
            return written;
        const QString bare = bareName(written);
        if (bare.startsWith(QLatin1Char('#')))
            return quoteName(bare); // a temp table keeps its letters, as created
        noteSpelling(bare);
        return foldedName(bare);
    }

    void noteSpelling(const QString& name)
    {
        if (m_spellings && !m_spellings->contains(name.toLower()))
            m_spellings->insert(name.toLower(), name);
    }

    // --- rendering ----------------------------------------------------------------------

    QString renderLevel(const std::vector<Node>& nodes, int depth, bool createColumns)
    {
        Level level;
        level.depth = depth;
        forEachChain(nodes, 0, nodes.size(), [&](const std::vector<size_t>& pluses, bool stringy) {
            if (stringy)
                for (size_t plus : pluses)
                    level.concat.insert(plus);
        });
        findTop(nodes, level);
        findSelectItems(nodes, level);
        if (createColumns)
            findCharacterColumnRules(nodes, level);
        if (m_rules.postgresLike)
            findLikePatterns(nodes, level);
        if (m_rules.sqlServerNullOrder)
            findOrderItems(nodes, level);
        if (level.limit.isEmpty())
            return renderRange(nodes, 0, nodes.size(), level);
        // The LIMIT goes after the last node that is no blank, comment or semicolon.
        size_t end = nodes.size();
        while (
            end > 0
            && (isSpace(nodes[end - 1]) || (!nodes[end - 1].isGroup && nodes[end - 1].token.kind == Kind::Semicolon)))
            --end;
        return renderRange(nodes, 0, end, level) + QStringLiteral(" LIMIT ") + level.limit
               + renderRange(nodes, end, nodes.size(), level);
    }

    QString renderRange(const std::vector<Node>& nodes, size_t from, size_t to, const Level& level)
    {
        QString out;
        size_t i = from;
        while (i < to) {
            if (const auto prefix = level.before.find(i); prefix != level.before.end())
                out += prefix->second;
            if (level.dropped.contains(i)) {
                const auto suffix = level.after.find(i); // what follows a dropped node stays
                if (suffix != level.after.end())
                    out += suffix->second;
                ++i;
                continue;
            }
            const auto replacement = level.replaced.find(i);
            if (replacement != level.replaced.end()) {
                out += replacement->second;
                const auto suffix = level.after.find(i);
                if (suffix != level.after.end())
                    out += suffix->second;
                ++i;
                continue;
            }
            const auto item = level.aliased.find(i);
            if (item != level.aliased.end() && item->second <= to) {
                out += renderAliasItem(nodes, i, item->second, level);
                i = item->second;
                continue;
            }
            const size_t next = renderNode(nodes, i, to, level, out);
            for (size_t k = i; k < next; ++k) {
                const auto suffix = level.after.find(k);
                if (suffix != level.after.end())
                    out += suffix->second;
            }
            i = next;
        }
        return out;
    }

    // `alias = expr` → `expr AS alias`, keeping the blanks that followed the item.
    QString renderAliasItem(const std::vector<Node>& nodes, size_t alias, size_t end, const Level& level)
    {
        const size_t equals = nextSignificant(nodes, alias + 1, end);
        const size_t exprBegin = nextSignificant(nodes, equals + 1, end);
        size_t exprEnd = end;
        while (exprEnd > exprBegin && isSpace(nodes[exprEnd - 1]))
            --exprEnd;
        const QString name = nodes[alias].token.text;
        if (level.depth == 0 && m_hints)
            noteColumnType(nodes, exprBegin, exprEnd, bareName(name).toUpper());
        if (m_rules.foldNames && level.depth == 0 && m_spellings)
            m_spellings->insert(bareName(name).toLower(), bareName(name)); // the alias's spelling wins
        const QString written = m_rules.foldNames ? renderName(name) : name;
        return renderRange(nodes, exprBegin, exprEnd, level) + QStringLiteral(" AS ") + written
               + rawText(nodes, exprEnd, end);
    }

    void noteColumnType(const std::vector<Node>& nodes, size_t from, size_t to, const QString& column)
    {
        const size_t first = nextSignificant(nodes, from, to);
        const size_t group = first < to ? nextSignificant(nodes, first + 1, to) : to;
        if (group < to && nextSignificant(nodes, group + 1, to) >= to && isWord(nodes[first], QLatin1StringView("CAST"))
            && nodes[group].isGroup) {
            const std::vector<Node>& args = nodes[group].children;
            const size_t as = castAs(args);
            if (as != size_t(-1))
                m_hints->insert(column, parseCastType(args, as + 1, args.size()).text);
            return;
        }
        if (chainIsString(nodes, from, to))
            m_hints->insert(column, QStringLiteral("Varchar"));
    }

    // Renders the node at i (with what belongs to it) and returns the index after it.
    size_t renderNode(const std::vector<Node>& nodes, size_t i, size_t to, const Level& level, QString& out)
    {
        const Node& node = nodes[i];
        if (node.isGroup) {
            const size_t before = previousSignificant(nodes, i);
            const bool columns = before != size_t(-1) && isCreateTableName(nodes, before);
            out += node.token.text + renderLevel(node.children, level.depth + 1, columns) + node.close;
            return i + 1;
        }
        const size_t next = nextSignificant(nodes, i + 1, to);
        const bool call = next < to && nodes[next].isGroup;
        switch (node.token.kind) {
        case Kind::String: {
            const QString literal =
                node.token.text.startsWith(QLatin1Char('\'')) ? node.token.text : node.token.text.mid(1);
            if (m_rules.escapeBackslashes && literal.contains(QLatin1Char('\\'))) {
                QString doubled = literal;
                doubled.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
                out += QLatin1Char('E') + doubled;
            } else {
                out += literal;
            }
            return i + 1;
        }
        case Kind::Bracketed:
        case Kind::Quoted:
            out += renderName(node.token.text);
            return i + 1;
        case Kind::TempName:
            out += quoteName(node.token.text);
            return i + 1;
        case Kind::Operator:
            out += level.concat.contains(i) ? QStringLiteral("||") : node.token.text;
            return i + 1;
        case Kind::Identifier:
            break;
        default:
            out += node.token.text;
            return i + 1;
        }
        if (call && node.token.isWord(QLatin1StringView("ISNULL"))) {
            out += QLatin1String(m_rules.isNull);
            if (m_rules.quoteIsNullNumber)
                return renderIsNullArguments(nodes, next, level, out);
            return i + 1;
        }
        if (m_rules.postgresLike && node.token.isWord(QLatin1StringView("LIKE"))) {
            out += QStringLiteral("ILIKE");
            return i + 1;
        }
        if (call && node.token.isWord(QLatin1StringView("CAST"))) {
            const size_t as = castAs(nodes[next].children);
            if (as != size_t(-1)) {
                out += renderCast(nodes[next].children, as, level.depth + 1);
                return next + 1;
            }
        }
        if (node.token.isWord(QLatin1StringView("TABLE"))) {
            const size_t before = previousSignificant(nodes, i);
            if (before != size_t(-1) && isWord(nodes[before], QLatin1StringView("CREATE")) && next < to
                && nodes[next].token.kind == Kind::TempName) {
                out += QStringLiteral("TEMP ") + node.token.text;
                return i + 1;
            }
        }
        // tempdb..sysObjects, tempdb.dbo.sysObjects, dbo.sysObjects, sysObjects
        if (node.token.isWord(QLatin1StringView("tempdb")) || node.token.isWord(QLatin1StringView("dbo"))
            || node.token.isWord(QLatin1StringView("sysObjects"))) {
            size_t k = i;
            const bool temp = node.token.isWord(QLatin1StringView("tempdb"));
            while (k < to && !isWord(nodes[k], QLatin1StringView("sysObjects"))
                   && (k == i || isWord(nodes[k], QLatin1StringView("dbo"))
                       || (!nodes[k].isGroup && nodes[k].token.kind == Kind::Dot)))
                ++k;
            const size_t before = previousSignificant(nodes, i);
            const bool qualified =
                before != size_t(-1) && !nodes[before].isGroup && nodes[before].token.kind == Kind::Dot;
            if (k < to && isWord(nodes[k], QLatin1StringView("sysObjects")) && !qualified) {
                out += m_rules.catalogue(temp);
                // PostgreSQL names every derived table: the catalogue's own name, unless one follows.
                const size_t alias = nextSignificant(nodes, k + 1, to);
                const bool named =
                    alias < to && !nodes[alias].isGroup
                    && ((nodes[alias].token.kind == Kind::Identifier && !isKeyword(nodes[alias])
                         && !isOneOf(nodes[alias], {"LIMIT", "OFFSET"}))
                        || nodes[alias].token.isWord(QLatin1StringView("AS"))
                        || nodes[alias].token.kind == Kind::Bracketed || nodes[alias].token.kind == Kind::Quoted);
                if (m_rules.foldNames && !named)
                    out += QStringLiteral(" sysobjects");
                return k + 1;
            }
            // The run of names and dots names no catalogue: it passes as written, at once,
            // so that a long run is not walked again from each of its names.
            const size_t end = std::max(k, i + 1);
            out += rawText(nodes, i, end);
            return end;
        }
        if (m_rules.foldNames && !node.token.text.startsWith(QLatin1Char('@')))
            noteSpelling(node.token.text);
        out += node.token.text;
        return i + 1;
    }

    // ISNULL's arguments for COALESCE: a bare number as the fallback is written as a quoted
    // literal, which takes the first argument's type as ISNULL's result does.
    size_t renderIsNullArguments(const std::vector<Node>& nodes, size_t group, const Level& level, QString& out)
    {
        std::vector<Node> args = nodes[group].children;
        size_t comma = 0;
        while (comma < args.size() && !(!args[comma].isGroup && args[comma].token.kind == Kind::Comma))
            ++comma;
        const size_t number = comma < args.size() ? nextSignificant(args, comma + 1, args.size()) : args.size();
        if (number < args.size() && !args[number].isGroup && args[number].token.kind == Kind::Number
            && nextSignificant(args, number + 1, args.size()) >= args.size()) {
            args[number].token.kind = Kind::String;
            args[number].token.text = QLatin1Char('\'') + args[number].token.text + QLatin1Char('\'');
        }
        out += nodes[group].token.text + renderLevel(args, level.depth + 1, false) + nodes[group].close;
        return group + 1;
    }

    static bool isCreateTableName(const std::vector<Node>& nodes, size_t name)
    {
        if (nodes[name].isGroup)
            return false;
        const Kind kind = nodes[name].token.kind;
        if (kind != Kind::Identifier && kind != Kind::TempName && kind != Kind::Bracketed && kind != Kind::Quoted)
            return false;
        size_t k = previousSignificant(nodes, name);
        // a schema-qualified name: main.t, [dbo].[t]
        while (k != size_t(-1) && !nodes[k].isGroup && nodes[k].token.kind == Kind::Dot) {
            k = previousSignificant(nodes, k);
            if (k != size_t(-1))
                k = previousSignificant(nodes, k);
        }
        if (k == size_t(-1) || !isWord(nodes[k], QLatin1StringView("TABLE")))
            return false;
        k = previousSignificant(nodes, k);
        if (k != size_t(-1) && isOneOf(nodes[k], {"TEMP", "TEMPORARY"}))
            k = previousSignificant(nodes, k);
        return k != size_t(-1) && isWord(nodes[k], QLatin1StringView("CREATE"));
    }

    QString renderCast(const std::vector<Node>& args, size_t as, int depth)
    {
        Level level;
        level.depth = depth;
        forEachChain(args, 0, as, [&](const std::vector<size_t>& pluses, bool stringy) {
            if (stringy)
                for (size_t plus : pluses)
                    level.concat.insert(plus);
        });
        findSelectItems(args, level);
        const QString value = renderRange(args, 0, as, level).trimmed();
        return m_rules.cast(value, parseCastType(args, as + 1, args.size()));
    }
};

} // namespace

SqliteStatement RewriteForSqliteTyped(const QString& sql) { return Rewriter(kSqliteRules).run(sql); }

QString RewriteForSqlite(const QString& sql) { return Rewriter(kSqliteRules).run(sql).sql; }

SqliteStatement RewriteForPostgresTyped(const QString& sql) { return Rewriter(kPostgresRules).run(sql); }

QString RewriteForPostgres(const QString& sql) { return Rewriter(kPostgresRules).run(sql).sql; }

} // namespace ado::tsql
