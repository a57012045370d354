/*
 * Shows one grid's row and tick counts in a label. Every model or sort signal only restarts a
 * zero-interval single-shot timer, so a burst of signals within one event-loop turn gives one
 * refresh. TextFor builds the text from the grid's current state. Because it is static, it works
 * for any grid.
 */
#include "common/countlabel.h"

#include "flexgrid/flexgrid.h"

namespace common {

CountLabel::CountLabel(flexgrid::FlexGrid* grid, QWidget* parent) : QLabel(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("labCount"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAccessibleDescription(QStringLiteral("查询结果的行数和已勾选的行数"));
    m_update.setSingleShot(true);
    m_update.setInterval(0);
    connect(&m_update, &QTimer::timeout, this, &CountLabel::refresh);
    // Restarting a running single-shot timer does not queue a second timeout.
    const auto later = [this] { m_update.start(); };
    flexgrid::GridModel* model = grid->Model();
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::dataChanged, this, later);
    connect(model, &QAbstractItemModel::headerDataChanged, this, later);
    connect(model, &flexgrid::GridModel::readEnded, this, later);
    connect(grid, &flexgrid::FlexGrid::sortStateChanged, this, later);
    // The label gets its text at once instead of waiting for the first signal.
    refresh();
}

QString CountLabel::TextFor(const flexgrid::FlexGrid& grid)
{
    const flexgrid::GridModel& model = *grid.Model();
    // Fixed rows are not counted: Rows 801 with FixedRows 1 reads "已读 800 行".
    const int rows = grid.Rows() - grid.FixedRows();
    QString text =
        model.IsReading() ? QStringLiteral("正在读取… 已读 %1 行").arg(rows) : QStringLiteral("共 %1 行").arg(rows);
    // The tick count appears only when the tick column is a data column; an index below FixedCols
    // leaves it out.
    if (grid.ColIndex(flexgrid::kTickKey) >= grid.FixedCols())
        text += QStringLiteral("，已勾选 %1 行").arg(model.TickedCount());
    switch (grid.GetSortState()) {
    case flexgrid::FlexGrid::SortState::Pending:
        text += QStringLiteral("，读完后排序");
        break;
    case flexgrid::FlexGrid::SortState::Sorting:
        text += QStringLiteral("，正在排序…");
        break;
    default:
        break;
    }
    return text;
}

void CountLabel::refresh()
{
    // The QPointer is null once the grid is destroyed, so a timeout after that does nothing.
    if (m_grid)
        setText(TextFor(*m_grid));
}

} // namespace common
