/*
 * Routes a grid's mouse releases on data rows, its context-menu tick-all requests, its key filter
 * and an optional select-all box to handlers that flip or set ticks through ToggleGridSelection.
 * Before touching ticks, each handler first brings the grid's search runner forward: a release or
 * Space binds a pending first screenful, and select-all waits for the whole read. Every handler
 * runs inside guarded, so an exception never leaves a slot or the key filter.
 */
#include "common/selectiongridwiring.h"

#include "common/errorbox.h"
#include "common/gridprocedures.h"
#include "common/searchrunner.h"
#include "flexgrid/flexgrid.h"

#include <QCheckBox>

namespace common {

SelectionGridWiring::SelectionGridWiring(flexgrid::FlexGrid* grid, QCheckBox* selectAll, QString failureMessage)
    : QObject(grid), m_grid(grid), m_selectAll(selectAll), m_failureMessage(std::move(failureMessage))
{
    // The release goes through guarded like every other handler, so a failure shows the box at
    // most and does not escape into the grid's signal.
    connect(grid, &flexgrid::FlexGrid::dataRowsReleased, this, [this] { guarded([this] { onMouseReleased(); }); });
    // The context menu's 全部勾选 and 全部取消 do what the select-all box does, and set it so.
    connect(grid, &flexgrid::FlexGrid::tickAllRequested, this, [this](bool tick) {
        // The box is set before the handler runs, so it reads as asked even when the handler then
        // throws.
        if (m_selectAll)
            m_selectAll->setChecked(tick);
        guarded([&] { onSelectAllClicked(tick); });
    });
    // When the handler throws, swallowed stays false and the key is left to the grid.
    grid->SetKeyFilter([this](int key, Qt::KeyboardModifiers) {
        bool swallowed = false;
        guarded([&] { swallowed = onKeyPressed(key); });
        return swallowed;
    });
    // Without a box, no click is connected; the context menu's requests still reach
    // onSelectAllClicked.
    if (selectAll)
        connect(selectAll, &QCheckBox::clicked, this,
                [this](bool checked) { guarded([&] { onSelectAllClicked(checked); }); });
}

// The grid becomes the QObject parent, so the returned pointer does not own the wiring.
SelectionGridWiring* SelectionGridWiring::Attach(flexgrid::FlexGrid* grid, QCheckBox* selectAll, QString failureMessage)
{
    return new SelectionGridWiring(grid, selectAll, std::move(failureMessage));
}

template <typename Handler>
void SelectionGridWiring::guarded(Handler handler)
{
    // Catching everything keeps an exception from crossing into Qt's event dispatch; with an empty
    // failureMessage it passes silently.
    try {
        handler();
    } catch (...) {
        if (!m_failureMessage.isEmpty())
            ShowErrorBox(m_failureMessage, kErrorCaption, CurrentFailure(1));
    }
}

// Looked up at each call rather than kept, so a re-bound grid with a moved tick column is still
// found.
int SelectionGridWiring::tickColumn() const { return m_grid->ColIndex(flexgrid::kTickKey); }

// A tick given while a search waits for its first screenful goes to that search's rows.
void SelectionGridWiring::onMouseReleased()
{
    // Binding first makes the tick land on the new search's rows rather than on those the grid
    // still shows from the search before.
    SearchRunner::ShowFirstScreenfulOf(*m_grid);
    const int index = tickColumn();
    // Only a column index above 0 is flipped here, and only the highlighted rows are flipped.
    if (index > 0)
        ToggleGridSelection(*m_grid, index, false, false);
}

bool SelectionGridWiring::onKeyPressed(int key)
{
    // The first screenful is bound before the checks below, so they judge the new search's grid.
    if (key == Qt::Key_Space)
        SearchRunner::ShowFirstScreenfulOf(*m_grid);
    // The key is swallowed only when the grid is bound and has at least one data row and one
    // non-fixed column.
    if (key != Qt::Key_Space || !m_grid->DataSource() || m_grid->Rows() <= m_grid->FixedRows()
        || m_grid->Cols() <= m_grid->FixedCols())
        return false;
    const int index = tickColumn();
    if (index > 0)
        ToggleGridSelection(*m_grid, index, false, false);
    // Space is swallowed here even when no tick column was found.
    return true;
}

void SelectionGridWiring::onSelectAllClicked(bool checked)
{
    SearchRunner::FinishReadOf(*m_grid); // every row of the result gets the tick
    if (m_grid->Rows() <= m_grid->FixedRows() || m_grid->Cols() <= m_grid->FixedCols() || !m_grid->DataSource())
        return;
    const int index = tickColumn();
    // Passing true with checked sets every data row to the box's state instead of flipping the
    // highlighted ones.
    if (index >= 0)
        ToggleGridSelection(*m_grid, index, true, checked);
}

} // namespace common
