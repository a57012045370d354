#include "ado/connectionstring.h"

#include "ado/connection.h"

#include <QRegularExpression>
#include <algorithm>

namespace ado {

namespace {

// Shorter passwords are never replaced inside a message: what surrounds "***" would tell them.
constexpr qsizetype kShortestReplaceable = 6;

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

} // namespace

namespace {

// Reads the attributes; `unclear` (when given) receives the position from which the text no
// longer reads as key=value pairs (-1: it reads cleanly to the end).
std::vector<ConnectionAttribute> readAttributes(const QString& text, qsizetype start, qsizetype* unclear)
{
    std::vector<ConnectionAttribute> attributes;
    const auto doubt = [unclear](qsizetype at) {
        if (unclear && *unclear < 0)
            *unclear = at;
    };
    if (unclear)
        *unclear = -1;
    const qsizetype n = text.size();
    qsizetype i = start;
    while (i < n) {
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i);
        const qsizetype segmentEnd = semicolon < 0 ? n : semicolon;
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        if (equals < 0 || equals > segmentEnd) { // a piece without a value
            if (!QStringView(text).mid(i, segmentEnd - i).trimmed().isEmpty())
                doubt(i);
            i = segmentEnd + 1;
            continue;
        }
        ConnectionAttribute attribute;
        attribute.key = text.mid(i, equals - i).trimmed();
        if (attribute.key.isEmpty() || attribute.key.contains(QLatin1Char('{'))
            || attribute.key.contains(QLatin1Char('}')))
            doubt(i);
        qsizetype v = equals + 1;
        while (v < n && text[v].isSpace() && text[v] != QLatin1Char(';'))
            ++v;
        attribute.from = v;
        if (v < n && text[v] == QLatin1Char('{')) {
            qsizetype k = v + 1;
            qsizetype close = -1;
            while (k < n) {
                if (text[k] == QLatin1Char('}')) {
                    if (k + 1 < n && text[k + 1] == QLatin1Char('}')) {
                        attribute.value += QLatin1Char('}');
                        k += 2;
                        continue;
                    }
                    close = k;
                    break;
                }
                attribute.value += text[k++];
            }
            qsizetype after = close < 0 ? n : close + 1;
            while (after < n && text[after].isSpace())
                ++after;
            if (close < 0 || (after < n && text[after] != QLatin1Char(';'))) {
                // Unclosed, or more after the closing brace: what belongs to the value is
                // unclear, so it runs to the end.
                doubt(v);
                attribute.to = n;
                attributes.push_back(attribute);
                break;
            }
            attribute.to = close + 1;
            attributes.push_back(attribute);
            i = after + 1;
            continue;
        }
        attribute.to = segmentEnd;
        attribute.value = text.mid(v, segmentEnd - v).trimmed();
        attributes.push_back(attribute);
        i = segmentEnd + 1;
    }
    return attributes;
}

// "PWD" or "Password" standing as a word of its own (any letter case).
struct PasswordKey {
    qsizetype at = -1;    // where the key word starts
    qsizetype end = -1;   // just after it
    qsizetype value = -1; // after its "=" and the blanks around it; -1 when no "=" follows
};

// The password keys followed by "=" and, with `keyWithoutEquals`, also those that stand
// where a key stands (at `start`, or after a ";" or "{") with no "=" after them
// ("PWD:secret", "{PWD}=secret"): what a careless hand may have meant as a password.
std::vector<PasswordKey> findPasswordKeys(const QString& text, qsizetype start, bool keyWithoutEquals)
{
    static const QRegularExpression key(
        QStringLiteral(R"((?<![\p{L}\p{N}_])(PWD|Password)(?![\p{L}\p{N}_])(\s*=\s*)?)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<PasswordKey> keys;
    for (QRegularExpressionMatchIterator it = key.globalMatch(text, start); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        PasswordKey found{match.capturedStart(1), match.capturedEnd(1), -1};
        if (match.capturedLength(2) > 0) {
            found.value = match.capturedEnd(2);
            keys.push_back(found);
            continue;
        }
        qsizetype before = found.at;
        while (before > start && text[before - 1].isSpace())
            --before;
        if (keyWithoutEquals
            && (before == start || text[before - 1] == QLatin1Char(';') || text[before - 1] == QLatin1Char('{')))
            keys.push_back(found);
    }
    return keys;
}

} // namespace

std::vector<ConnectionAttribute> ParseConnectionString(const QString& text, qsizetype start)
{
    return readAttributes(text, start, nullptr);
}

qsizetype UnclearPosition(const QString& text, qsizetype start)
{
    qsizetype unclear = -1;
    readAttributes(text, start, &unclear);
    return unclear;
}

QString MaskConnectionString(const QString& text, qsizetype start, bool keyWithoutEquals)
{
    QString masked = text;
    qsizetype unclear = -1;
    const std::vector<ConnectionAttribute> attributes = readAttributes(text, start, &unclear);
    // Where the text stops reading cleanly, anything after a password key may be the
    // password (a brace left open, a value cut by a ";"): hidden to the end.
    if (unclear >= 0) {
        const std::vector<PasswordKey> keys = findPasswordKeys(text, start, keyWithoutEquals);
        if (!keys.empty()) {
            const PasswordKey& key = keys.front();
            const qsizetype from = key.value >= 0 ? key.value : key.end;
            masked = text.left(from) + QStringLiteral("***");
            for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
                if (it->to <= from && IsPasswordKey(it->key) && it->to > it->from)
                    masked.replace(it->from, it->to - it->from, QStringLiteral("***"));
            return masked;
        }
    }
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
        if (IsPasswordKey(it->key) && it->to > it->from)
            masked.replace(it->from, it->to - it->from, QStringLiteral("***"));
    return masked;
}

bool IsPasswordKey(const QString& key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

QStringList PasswordsOf(const QString& connectionString)
{
    QStringList values;
    for (const ConnectionAttribute& attribute : ParseConnectionString(connectionString)) {
        if (!IsPasswordKey(attribute.key))
            continue;
        values << attribute.value;
        const QString written = connectionString.mid(attribute.from, attribute.to - attribute.from);
        if (written.startsWith(QLatin1Char('{')))
            values << written.mid(1, written.endsWith(QLatin1Char('}')) ? written.size() - 2 : -1);
    }
    // Where the string stops reading cleanly, what follows any password key may be the
    // password as the driver reads it: to the end, to the next ";" and without its braces.
    const qsizetype unclear = UnclearPosition(connectionString);
    if (unclear >= 0) {
        for (const PasswordKey& key : findPasswordKeys(connectionString, 0, true)) {
            const QString tail = connectionString.mid(key.value >= 0 ? key.value : key.end).trimmed();
            QString unbraced = tail; // without what may stand between key and value: "=", ":", "{", blanks
            while (!unbraced.isEmpty() && QStringLiteral("=:{}\"' \t").contains(unbraced.front()))
                unbraced.remove(0, 1);
            for (const QString& candidate :
                 {tail, unbraced, unbraced.section(QLatin1Char(';'), 0, 0), unbraced.section(QLatin1Char('}'), 0, 0)})
                values << candidate.trimmed();
        }
    }
    values.removeAll(QString());
    values.removeDuplicates();
    // Longest first, so a password that contains another is masked whole.
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return values;
}

QString MaskPasswordsInMessage(const QString& message, const QStringList& passwords, const QString& notice)
{
    // A driver's message may echo the connection string: its "PWD=" values are hidden, while
    // the words "password" of its own text stay readable.
    QString masked = MaskConnectionString(message, 0, false);
    for (const QString& password : passwords) {
        if (password.isEmpty())
            continue;
        QString out;
        qsizetype done = 0;
        for (qsizetype at = masked.indexOf(password); at >= 0; at = masked.indexOf(password, at + 1)) {
            const qsizetype end = at + password.size();
            const bool ownWord =
                (at == 0 || !isWordCharacter(masked[at - 1]) || !isWordCharacter(password.front()))
                && (end == masked.size() || !isWordCharacter(masked[end]) || !isWordCharacter(password.back()));
            if (!ownWord) {
                if (password.size() >= kShortestReplaceable)
                    return notice; // inside a longer word: replacing it would show it
                continue;          // a short password inside a word is no echo of it
            }
            if (password.size() < kShortestReplaceable)
                return notice;
            if (at < done)
                continue; // overlaps a replaced occurrence
            out += QStringView(masked).mid(done, at - done);
            out += QStringLiteral("***");
            done = end;
        }
        out += QStringView(masked).mid(done);
        masked = out;
    }
    return masked;
}

} // namespace ado
