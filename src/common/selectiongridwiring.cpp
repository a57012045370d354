#include "common/selectiongridwiring.h"

#include "common/gridprocedures.h"
#include "flexgrid/flexgrid.h"

#include <QCheckBox>

namespace common {

SelectionGridWiring::SelectionGridWiring(flexgrid::FlexGrid* grid, QCheckBox* selectAll)
    : QObject(grid)
    , m_grid(grid)
    , m_selectAll(selectAll)
{
    connect(grid, &flexgrid::FlexGrid::mouseReleased, this, [this] { onMouseReleased(); });
    connect(
        grid, &flexgrid::FlexGrid::keyPressed, this,
        [this](int key, Qt::KeyboardModifiers, bool& handled) { onKeyPressed(key, handled); },
        Qt::DirectConnection);
    if (selectAll)
        connect(selectAll, &QCheckBox::clicked, this, &SelectionGridWiring::onSelectAllClicked);
}

SelectionGridWiring* SelectionGridWiring::Attach(flexgrid::FlexGrid* grid, QCheckBox* selectAll)
{
    return new SelectionGridWiring(grid, selectAll);
}

int SelectionGridWiring::tickColumn() const
{
    return m_grid->ColIndex(QStringLiteral("IsSelected"));
}

void SelectionGridWiring::onMouseReleased()
{
    const int index = tickColumn();
    if (index > 0)
        ToggleGridSelection(*m_grid, index, false, false);
}

void SelectionGridWiring::onKeyPressed(int key, bool& handled)
{
    if (key != Qt::Key_Space || !m_grid->DataSource() || m_grid->Rows() <= m_grid->FixedRows()
        || m_grid->Cols() <= m_grid->FixedCols())
        return;
    const int index = tickColumn();
    if (index > 0)
        ToggleGridSelection(*m_grid, index, false, false);
    handled = true;
}

void SelectionGridWiring::onSelectAllClicked(bool checked)
{
    if (m_grid->Rows() <= m_grid->FixedRows() || m_grid->Cols() <= m_grid->FixedCols() || !m_grid->DataSource())
        return;
    const int index = tickColumn();
    if (index >= 0)
        ToggleGridSelection(*m_grid, index, true, checked);
}

} // namespace common
