#include "common/searchcontrol.h"

#include "ado/dberror.h"
#include "common/searchrunner.h"
#include "common/selectiongridwiring.h"
#include "flexgrid/flexgrid.h"

#include <QAbstractButton>

namespace common {

SearchControl::SearchControl(QWidget* parent) : QWidget(parent) {}

void SearchControl::connectEvents(QWidget* panel, QAbstractButton* ok, QAbstractButton* exit,
                                  flexgrid::FlexGrid* grid, QCheckBox* selectAll, QString tickFailureMessage)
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
    m_search = new SearchRunner(grid, [this] { RefreshList(); });
    m_search->SetFilterPanel(panel);
}

void SearchControl::ResetPanel()
{
    m_ready = false;
    ClearControls();
    m_ready = true;
    RefreshList();
}

ado::Connection& RequireConnection(const ado::ConnectionPtr& connection)
{
    if (!connection)
        throw ado::DbError(91, QStringLiteral("QivBillSelect63"), QStringLiteral("没有数据库连接。"));
    return *connection;
}

ado::Connection& SearchControl::connection() const { return RequireConnection(m_connection); }

} // namespace common
