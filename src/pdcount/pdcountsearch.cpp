/*
 * Builds the SQL text for the process-count search, and puts the host's extra condition into the
 * form that text appends. PDCountStatement opens an IN subquery over the sheets' lines, joined to
 * orders, goods and workers. It adds a LIKE test for each non-blank line text, closes the
 * subquery, then adds the sheet's own date, author and posting tests, the extra condition and the
 * ordering. Callers pass NormalizeInitSQL's result as initSQL, because PDCountStatement appends
 * that argument unchanged.
 */
#include "pdcount/pdcountsearch.h"

#include "common/sqltext.h"

namespace pdcount {

namespace {

QString day(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

bool isBlank(const QString& text) { return common::TrimBlanks(text).isEmpty(); }

// The text may stand anywhere in the column: O'Neil becomes '%O''Neil%', with the apostrophe
// doubled by SqlText.
QString like(const QString& text) { return QStringLiteral("'%") + common::SqlText(text) + QStringLiteral("%'"); }

} // namespace

QString PDCountStatement(const PDCountPanel& panel, const QString& initSQL, bool sortDesc)
{
    // The IN subquery yields each matching sheet once, however many of its lines match. A line
    // whose order, goods or worker row is missing still joins through the LEFT JOIN, but then
    // fails any test on that table.
    QString sql = QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),PDCounts_No,Add_Date,Add_User ")
                  + QStringLiteral(" ,Posted,PostedDate,PostUser ") + QStringLiteral(" FROM PDCounts ")
                  + QStringLiteral(" WHERE PDCounts_No IN (") + QStringLiteral("     SELECT A.PDCounts_No ")
                  + QStringLiteral("     FROM PDCounts A ")
                  + QStringLiteral("     INNER JOIN PDCount B ON A.PDCounts_No=B.PDCounts_No ")
                  + QStringLiteral("     LEFT JOIN Prod P ON B.Prod_No=P.Prod_No ")
                  + QStringLiteral("     LEFT JOIN Goods G ON B.Goods_No=G.Goods_No ")
                  + QStringLiteral("     LEFT JOIN Stuf S ON B.Stuf_No=S.Stuf_No ")
                  + QStringLiteral("      WHERE 1=1 ");
    // The sheet's own number and its lines: a sheet is listed when any line matches.
    if (!isBlank(panel.sheetNo))
        sql += QStringLiteral(" AND (A.PDCounts_No LIKE ") + like(panel.sheetNo) + QStringLiteral(") ");
    if (!isBlank(panel.order))
        sql += QStringLiteral(" AND (P.Prod_No LIKE ") + like(panel.order) + QStringLiteral(" OR P.JO LIKE ")
               + like(panel.order) + QStringLiteral(") ");
    if (!isBlank(panel.goods))
        sql += QStringLiteral(" AND (G.Goods_No LIKE ") + like(panel.goods) + QStringLiteral(" OR G.Goods_Name LIKE ")
               + like(panel.goods) + QStringLiteral(") ");
    if (!isBlank(panel.worker))
        sql += QStringLiteral(" AND (S.Stuf_No LIKE ") + like(panel.worker) + QStringLiteral(" OR S.Stuf_Na LIKE ")
               + like(panel.worker) + QStringLiteral(") ");
    // Closes the subquery; every test added after this reads the outer PDCounts row's own columns.
    sql += QStringLiteral("                      ) ");

    // The sheet itself.
    for (const PDCountPanel::DateRange& range : panel.dates)
        if (range.begin.isValid())
            sql += QStringLiteral(" AND (") + range.column + QStringLiteral(">='") + day(range.begin)
                   + QStringLiteral("') ");
    // An end date covers its whole day.
    for (const PDCountPanel::DateRange& range : panel.dates)
        if (range.end.isValid())
            sql += QStringLiteral(" AND (") + range.column + QStringLiteral("<'") + day(range.end.addDays(1))
                   + QStringLiteral("') ");
    if (!isBlank(panel.addUser))
        sql += QStringLiteral(" AND (Add_User LIKE ") + like(panel.addUser) + QStringLiteral(") ");
    QString posted;
    // Box 0 adds ISNULL(Posted,0)=0 and box 1 adds ISNULL(Posted,0)=1, so a NULL Posted counts as
    // not posted. With both boxes ticked, both values are listed and every sheet passes.
    for (int i = 0; i < 2; ++i)
        if (panel.posted[size_t(i)])
            posted += QStringLiteral(" OR ISNULL(Posted,0)=") + QString::number(i % 2);
    // mid(3) drops the first ' OR'. With no box ticked the text stays empty and no posting test is
    // added.
    posted = common::TrimBlanks(posted.mid(3));
    if (!posted.isEmpty())
        sql += QStringLiteral(" AND (") + posted + QStringLiteral(") ");
    sql += initSQL;
    sql += QStringLiteral(" ORDER BY PDCounts_No ");
    if (sortDesc)
        sql += QStringLiteral(" DESC ");
    return sql;
}

// Example: 'and tmpQueryTable.Posted=1' becomes 'AND TMPQUERYTABLE.POSTED=1', then 'AND POSTED=1',
// then 'POSTED=1', and is returned as ' AND (POSTED=1)'. Quoted literals inside the condition are
// upper-cased as well.
QString NormalizeInitSQL(const QString& value)
{
    QString text = common::TrimBlanks(value.toUpper());
    text.remove(QStringLiteral("TMPQUERYTABLE."));
    if (text.startsWith(QStringLiteral("AND ")))
        text = common::TrimBlanks(text.mid(4));
    return text.isEmpty() ? QString() : QStringLiteral(" AND (") + text + QStringLiteral(")");
}

} // namespace pdcount
