#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace flexgrid {
class FlexGrid;
}

namespace common {

/// A line under a selection grid that says how many rows the search found and how many are
/// ticked: "共 1234 行，已勾选 3 行", while the rows still arrive "正在读取… 已读 800 行，已勾选 0 行",
/// and an ordering that waits for the read or is being made ("，读完后排序", "，正在排序…").
/// A grid without a tick column gives the rows alone. Kept current as rows arrive, ticks
/// change and the grid is ordered; changes are gathered into one update per turn of the event
/// loop. An ordinary QLabel to accessibility tools (its text is its name). GUI thread only.
class CountLabel : public QLabel {
    Q_OBJECT
public:
    CountLabel(flexgrid::FlexGrid* grid, QWidget* parent);

    /// The text for the grid as it is now.
    static QString TextFor(const flexgrid::FlexGrid& grid);

private:
    void refresh();

    QPointer<flexgrid::FlexGrid> m_grid;
    QTimer m_update;
};

} // namespace common
