#include "common/resulttable.h"

#include "ado/connection.h"
#include "common/sharedtickedkeys.h"
#include "common/sqltext.h"
#include "common/temptable.h"
#include "flexgrid/flexgrid.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace common {

namespace {

// Appends the key between apostrophes, its own apostrophes doubled.
void appendQuotedKey(QString& text, const QString& key)
{
    text += QLatin1Char('\'');
    if (key.contains(QLatin1Char('\''))) {
        for (const QChar c : key) {
            if (c == QLatin1Char('\''))
                text += c;
            text += c;
        }
    } else {
        text += key;
    }
    text += QLatin1Char('\'');
}

void insertKeys(ado::Connection& connection, const QString& name, const QString& insertColumns, const QStringList& keys,
                const QString& closing)
{
    connection.InsertRows({name, insertColumns, closing}, keys);
}

} // namespace

QStringList TickedKeys(const flexgrid::FlexGrid& grid, int keyColumn, int tickColumn)
{
    QStringList keys;
    // Room for every row: OK after select-all ticks them all.
    keys.reserve(std::max(grid.Rows() - grid.FixedRows(), 0));
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        const std::optional<bool> tick = grid.BooleanMatrix(row, tickColumn);
        if (!tick)
            throw std::runtime_error("类型不匹配: " + grid.TextMatrix(row, tickColumn).toStdString());
        if (*tick)
            keys << TrimBlanks(grid.TextMatrix(row, keyColumn));
    }
    // A bill listed on several rows (a kind whose rows are bill details) is chosen once: a
    // host joining the result table would otherwise count it once per ticked row.
    KeepFirstOfEach(keys);
    return keys;
}

void KeepFirstOfEach(QStringList& keys)
{
    // Rows in the order of their keys (the statement's order) hold a repeated key on
    // neighbouring rows: one pass finds it. Other orders take a set of the keys seen.
    bool ascending = true;
    bool descending = true;
    for (qsizetype i = 1; i < keys.size() && (ascending || descending); ++i) {
        const int order = keys[i - 1].compare(keys[i]);
        ascending = ascending && order <= 0;
        descending = descending && order >= 0;
    }
    if (ascending || descending) {
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return;
    }
    QSet<QString> seen;
    seen.reserve(keys.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const qsizetype before = seen.size();
        seen.insert(keys[i]);
        if (seen.size() != before)
            keys[kept++] = keys[i];
    }
    keys.resize(kept);
}

QStringList TickedKeys(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    return TickedKeys(grid, grid.ColIndex(keyColumn), grid.ColIndex(flexgrid::kTickKey));
}

QString QuotedKey(const QString& key)
{
    QString quoted;
    quoted.reserve(key.size() + 2);
    appendQuotedKey(quoted, key);
    return quoted;
}

QString QuotedKeyList(const QStringList& keys)
{
    if (keys.isEmpty())
        return {};
    // Room for every key with its apostrophes and comma; only a doubled apostrophe grows it.
    qsizetype length = 0;
    for (const QString& key : keys)
        length += key.size() + 3;
    QString list;
    list.reserve(length);
    for (const QString& key : keys) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        appendQuotedKey(list, key);
    }
    return list;
}

QString CurrentKey(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    const int column = grid.ColIndex(keyColumn);
    if (grid.Row() < grid.FixedRows() || column < 0)
        return {};
    return TrimBlanks(grid.TextMatrix(grid.Row(), column));
}

bool HasKeysAndTicks(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    return grid.Rows() > grid.FixedRows() && grid.Cols() > grid.FixedCols() && grid.ColIndex(keyColumn) >= 0
           && grid.ColIndex(flexgrid::kTickKey) >= 0;
}

QString TickedKeyList(const flexgrid::FlexGrid& grid, const QString& keyColumn, SharedTickedKeys& ticked)
{
    return HasKeysAndTicks(grid, keyColumn) ? QuotedKeyList(ticked.Read(grid, keyColumn)) : QString();
}

void FillResultTable(ado::Connection& connection, const QString& name, const QString& columnDefinition,
                     const QString& insertColumns, const QStringList& keys, const QString& closing)
{
    connection.Execute(QStringLiteral("CREATE TABLE ") + name + columnDefinition);
    insertKeys(connection, name, insertColumns, keys, closing);
}

QString MakeResultTable(ado::Connection& connection, const flexgrid::FlexGrid& grid, const QString& keyColumn,
                        SharedTickedKeys& ticked, const QString& columnDefinition, const QString& insertColumns,
                        int& line, const QString& closing)
{
    if (!HasKeysAndTicks(grid, keyColumn))
        return {};
    line = 3;
    const QString name = NewTempTableName(&connection);
    line = 4;
    connection.Execute(QStringLiteral("CREATE TABLE ") + name + columnDefinition);
    line = 5;
    insertKeys(connection, name, insertColumns, ticked.Read(grid, keyColumn), closing);
    return name;
}

} // namespace common
