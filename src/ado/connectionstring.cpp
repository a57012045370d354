#include "ado/connectionstring.h"

#include "ado/connection.h"

#include <QRegularExpression>
#include <algorithm>

namespace ado {

namespace {

// Shorter passwords are never replaced inside a message: what surrounds "***" would tell them.
constexpr qsizetype kShortestReplaceable = 6;

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

std::vector<ConnectionAttribute> ParseConnectionString(const QString& text, qsizetype start)
{
    std::vector<ConnectionAttribute> attributes;
    const qsizetype n = text.size();
    qsizetype i = start;
    while (i < n) {
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i);
        const qsizetype segmentEnd = semicolon < 0 ? n : semicolon;
        const qsizetype equals = text.indexOf(QLatin1Char('='), i);
        if (equals < 0 || equals > segmentEnd) { // a piece without a value
            i = segmentEnd + 1;
            continue;
        }
        ConnectionAttribute attribute;
        attribute.key = text.mid(i, equals - i).trimmed();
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
    values.removeAll(QString());
    values.removeDuplicates();
    // Longest first, so a password that contains another is masked whole.
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return values;
}

QString MaskPasswordsInMessage(const QString& message, const QStringList& passwords, const QString& notice)
{
    QString masked = MaskPassword(message);
    for (const QString& password : passwords) {
        if (password.isEmpty())
            continue;
        QString out;
        qsizetype done = 0;
        for (qsizetype at = masked.indexOf(password); at >= 0; at = masked.indexOf(password, at + 1)) {
            const qsizetype end = at + password.size();
            const bool ownWord = (at == 0 || !isWordCharacter(masked[at - 1]) || !isWordCharacter(password.front()))
                && (end == masked.size() || !isWordCharacter(masked[end]) || !isWordCharacter(password.back()));
            if (!ownWord) {
                if (password.size() >= kShortestReplaceable)
                    return notice; // inside a longer word: replacing it would show it
                continue;            // a short password inside a word is no echo of it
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
