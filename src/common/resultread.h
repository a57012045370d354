#pragma once

#include "common/errorbox.h"
#include "common/resulttable.h"
#include "common/searchrunner.h"
#include "common/sharedtickedkeys.h"
#include "forms/hourglass.h"

#include <QString>

namespace common {

/// Reads a result property of a search control the way all of them do it: the hourglass
/// shows while it runs (the pointer is restored on every way out), pending window messages
/// are let through once, and a failure shows the error box with `message` and gives "".
/// `body(line)` computes the value and keeps `line` at the step it has reached. With a grid,
/// the search that fills it finishes reading first, so the value covers the whole result.
template <typename Body>
QString ReadResult(const QString& message, const flexgrid::FlexGrid* grid, Body body)
{
    forms::HourglassGuard hourglass;
    int line = 0;
    try {
        line = 1;
        forms::DoEvents();
        if (grid)
            SearchRunner::FinishReadOf(*grid);
        line = 2;
        return body(line);
    } catch (...) {
        ShowErrorBox(message, kErrorCaption, CurrentFailure(line));
        return {};
    }
}

/// The result properties of a selection grid whose key column is keyColumn, each read
/// through ReadResult with its own error message: the current key and the ticked keys as a
/// quoted list (read through `ticked`).
inline QString ReadCurrentKey(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    return ReadResult(QStringLiteral("获得当前行ID值时发生错误!"), &grid, [&](int& line) {
        line = 3;
        return CurrentKey(grid, keyColumn);
    });
}

inline QString ReadTickedKeyList(const flexgrid::FlexGrid& grid, const QString& keyColumn, SharedTickedKeys& ticked)
{
    return ReadResult(QStringLiteral("获得所选择的ID语句时发生错误!"), &grid, [&](int& line) {
        line = 3;
        return TickedKeyList(grid, keyColumn, ticked);
    });
}

/// A new result table holding the ticked keys, as MakeResultTable makes it; `connection()`
/// gives the connection and is asked inside the error handling, so a missing one is reported.
template <typename GetConnection>
QString ReadResultTable(GetConnection connection, const flexgrid::FlexGrid& grid, const QString& keyColumn,
                        SharedTickedKeys& ticked, const QString& columnDefinition, const QString& insertColumns)
{
    return ReadResult(QStringLiteral("获得所选择内容临时时发生错误!"), &grid, [&](int& line) {
        return MakeResultTable(connection(), grid, keyColumn, ticked, columnDefinition, insertColumns, line);
    });
}

} // namespace common
