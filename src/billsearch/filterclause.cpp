/*
 * Turns a snapshot of the filter panel into an SQL condition and tidies the host's extra
 * condition. BuildFilterClause walks the slots in a fixed order and appends one part per filled
 * slot: LIKE parts through likePart, ISNULL alternatives for each check-box pair through
 * boxesPart, then the date bounds. NormalizeInitSQL upper-cases the host text and rewrites it.
 * Both functions return either an empty string or text that starts with " AND (", so either can be
 * appended after an existing condition.
 */
#include "billsearch/filterclause.h"

#include "common/sqltext.h"

namespace billsearch {

namespace {

QString likePart(const QString& tag, const QString& text)
{
    // Example: tag Memo and text O'Neil give " AND (A.[Memo] LIKE '%O''Neil%')".
    return QStringLiteral(" AND (A.[") + tag + QStringLiteral("] LIKE '%") + SqlText(text) + QStringLiteral("%')");
}

// " AND ( ISNULL(A.[tag],0)=0 OR ISNULL(A.[tag],0)=1)" for the ticked boxes of a pair.
QString boxesPart(const std::array<PanelState::Box, 2>& boxes)
{
    QString alternatives;
    // The loop index is also the value compared, so boxes[0] matches 0 and boxes[1] matches 1.
    for (int value = 0; value < 2; ++value) {
        const PanelState::Box& box = boxes[size_t(value)];
        if (!box.tag.isEmpty() && box.ticked)
            alternatives +=
                QStringLiteral(" OR ISNULL(A.[") + box.tag + QStringLiteral("],0)=") + QString::number(value);
    }
    if (alternatives.isEmpty())
        return {};
    // mid(3) drops the leading " OR". When neither box is ticked or both tags are empty, the
    // column is not filtered at all.
    return QStringLiteral(" AND (") + alternatives.mid(3) + QStringLiteral(")");
}

QString day(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

QString BuildFilterClause(const PanelState& panel)
{
    QString clause;
    // Text slots need only a non-empty text, while combo slots also need a tag. Text made of
    // spaces still filters because it is not trimmed.
    for (const PanelState::Text& slot : panel.texts)
        if (!slot.text.isEmpty())
            clause += likePart(slot.tag, slot.text);
    for (const PanelState::Text& slot : panel.combos)
        if (!slot.tag.isEmpty() && !slot.text.isEmpty())
            clause += likePart(slot.tag, slot.text);
    clause += boxesPart(panel.posted);
    clause += boxesPart(panel.finished);
    for (const PanelState::DateRange& range : panel.dates)
        if (!range.beginTag.isEmpty() && range.begin.isValid())
            clause += QStringLiteral(" AND (A.[") + range.beginTag + QStringLiteral("] >= '") + day(range.begin)
                      + QStringLiteral("')");
    // The to-date loop runs after every from-date. A to-date D gives "< D+1", so rows later in the
    // day D still match.
    for (const PanelState::DateRange& range : panel.dates)
        if (!range.endTag.isEmpty() && range.end.isValid())
            clause += QStringLiteral(" AND (A.[") + range.endTag + QStringLiteral("] < '") + day(range.end.addDays(1))
                      + QStringLiteral("')");
    return clause;
}

QString NormalizeInitSQL(const QString& value)
{
    // Upper-casing comes first so that the case-sensitive replace and the AND test match any
    // spelling. Example: "and TmpQueryTable.Kind = 2" becomes " AND (A.KIND = 2)".
    QString text = common::TrimBlanks(value.toUpper());
    text.replace(QStringLiteral("TMPQUERYTABLE."), QStringLiteral("A."));
    if (text.startsWith(QStringLiteral("AND ")))
        text = common::TrimBlanks(text.mid(4));
    return text.isEmpty() ? QString() : QStringLiteral(" AND (") + text + QStringLiteral(")");
}

} // namespace billsearch
