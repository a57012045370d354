/*
 * Builds the parts of a picker's SQL filter clause. Three factories return ClauseRule closures,
 * and each closure turns a filter input's tag and trimmed text into an " AND (...) " fragment.
 * LeadingNumber reduces a text to the plain decimal number it starts with, for the numeric rule.
 * NormalizePickerInitSQL turns the host's extra condition into one more such fragment.
 */
#include "pickers/pickerclauses.h"

#include "common/sqltext.h"

#include <QRegularExpression>

namespace pickers {

namespace {

// The text goes through common::SqlText and is wrapped in % on both sides, so it matches anywhere
// in the column.
QString likeText(const QString& text)
{
    return QStringLiteral(" LIKE '%") + common::SqlText(text) + QStringLiteral("%'");
}

} // namespace

ClauseRule LikeTag(bool bracketed)
{
    return [bracketed](const QString& tag, const QString& text) {
        // With bracketed set, the tag Store becomes [Store]; otherwise the tag is used as it
        // stands.
        const QString column = bracketed ? QLatin1Char('[') + tag + QLatin1Char(']') : tag;
        return QStringLiteral(" AND (") + column + likeText(text) + QStringLiteral(") ");
    };
}

ClauseRule KeyOrName(const char* keyColumn, const char* nameColumn)
{
    // The tag is ignored and both column names come from the design. The closure keeps the raw
    // pointers, so they must live as long as the rule; in the designs they are string literals.
    return [keyColumn, nameColumn](const QString&, const QString& text) {
        return QStringLiteral(" AND (") + QLatin1String(keyColumn) + likeText(text) + QStringLiteral(" ")
               + QStringLiteral(" OR ") + QLatin1String(nameColumn) + likeText(text) + QStringLiteral(") ");
    };
}

ClauseRule NumberEquals(const char* before, const char* after)
{
    return [before, after](const QString&, const QString& text) {
        return QLatin1String(before) + LeadingNumber(text) + QLatin1String(after);
    };
}

QString LeadingNumber(const QString& text)
{
    // Every part of the pattern is optional, so it always matches at the start, possibly empty.
    // For "-007.50" the sign is "-", whole is "007" and fraction is "50", which strip to "7" and
    // "5" and give "-7.5".
    static const QRegularExpression number(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?"));
    const QRegularExpressionMatch match = number.match(text);
    QString whole = match.captured(2);
    QString fraction = match.captured(3);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // "-0.0" strips to nothing on both sides and gives "0", with the sign dropped.
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0");
    QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
        plain += QLatin1Char('.') + fraction;
    return match.captured(1) == QLatin1String("-") ? QLatin1Char('-') + plain : plain;
}

QString NormalizePickerInitSQL(const QString& value)
{
    static const QRegularExpression outerBlanks(QStringLiteral("^ +| +$"));
    QString condition = value;
    condition.remove(outerBlanks);
    // Removed anywhere in the text, in any letter case, before the check for a leading AND.
    condition.remove(QStringLiteral("TmpQueryTable."), Qt::CaseInsensitive);
    if (condition.left(4).toUpper() == QLatin1String("AND "))
        condition = condition.mid(4).remove(outerBlanks);
    return condition.isEmpty() ? QString() : QStringLiteral(" AND (") + condition + QStringLiteral(")");
}

} // namespace pickers
