/*
 * Shares one setup among the dialog's search controls. connectEvents forwards OK, exit and grid
 * double-clicks as signals, but only once m_ready is set, and creates the SearchRunner that calls
 * RefreshList again. ResetPanel clears the controls with m_ready off, so no search starts until
 * the panel is ready. searchGrid hands a statement to that runner and numbers its steps in `line`
 * for the error box.
 */
#include "common/searchcontrol.h"

#include "ado/dberror.h"
#include "common/errorbox.h"
#include "common/searchrunner.h"
#include "common/selectiongridwiring.h"
#include "flexgrid/flexgrid.h"
#include "forms/hourglass.h"

#include <QAbstractButton>

namespace common {

SearchControl::SearchControl(QWidget* parent) : QWidget(parent) {}

void SearchControl::connectEvents(QAbstractButton* ok, QAbstractButton* exit, flexgrid::FlexGrid* grid,
                                  QCheckBox* selectAll, QString tickFailureMessage)
{
    connect(ok, &QAbstractButton::clicked, this, [this] {
        if (m_ready)
            emit OKClick();
    });
    connect(exit, &QAbstractButton::clicked, this, [this] {
        if (m_ready)
            emit ExitClick();
    });
    connect(grid, &flexgrid::FlexGrid::doubleClickedRow, this, [this](int) {
        if (m_ready)
            emit DblClick();
    });
    SelectionGridWiring::Attach(grid, selectAll, std::move(tickFailureMessage));
    // The runner's QObject parent is the grid, so it lives as long as the grid; each search it
    // asks for runs RefreshList.
    m_search = new SearchRunner(grid, [this] { RefreshList(); });
}

void SearchControl::ResetPanel()
{
    // Held false while clearing, so edits made by ClearControls start no search; the one
    // RefreshList afterwards does.
    m_ready = false;
    ClearControls();
    m_ready = true;
    RefreshList();
}

void SearchControl::searchGrid(flexgrid::FlexGrid& grid, const std::function<std::optional<QString>()>& statement,
                               std::initializer_list<std::function<void()>> shape, const QString& failureMessage)
{
    if (!m_ready)
        return;
    // The body captures by reference because Search runs it before returning; the shape callback
    // runs later, when the first screenful binds, so it copies `shape` into its own vector.
    m_search->Search(
        [&](SearchRunner::Run& run) {
            int& line = run.line;
            forms::HourglassGuard hourglass;
            // Step 1 is the input still pending: the search returns to the event loop once
            // its statement has started, and that input is handled then.
            line = 1;
            line = 2;
            const std::optional<QString> sql = statement();
            if (!sql)
                return;
            line = 3;
            run.Execute(
                connection(), *sql, {},
                [&grid, steps = std::vector<std::function<void()>>(shape)](const ado::RecordsetPtr& result, int& step) {
                    step = 4;
                    grid.SetDataSource(result);
                    for (const std::function<void()>& each : steps) {
                        ++step;
                        each();
                    }
                });
        },
        [failureMessage](const Failure& failure) { ShowErrorBox(failureMessage, kErrorCaption, failure); });
}

void SearchControl::searchAfterTyping()
{
    if (m_ready)
        m_search->SearchAfterTyping(m_connection ? m_connection->TypingPauseMs() : 0);
}

ado::Connection& RequireConnection(const ado::ConnectionPtr& connection)
{
    if (!connection)
        throw ado::DbError(91, QStringLiteral("QivBillSelect63"), QStringLiteral("没有数据库连接。"));
    return *connection;
}

ado::Connection& SearchControl::connection() const { return RequireConnection(m_connection); }

} // namespace common
