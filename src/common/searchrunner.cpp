#include "common/searchrunner.h"

#include "ado/readerwait.h"

#include "flexgrid/flexgrid.h"
#include "flexgrid/gridmodel.h"
#include "forms/hourglass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>
#include <vector>

namespace common {

namespace {

std::vector<SearchRunner*>& runners()
{
    static std::vector<SearchRunner*> all;
    return all;
}

SearchRunner::Pace& pace()
{
    static SearchRunner::Pace current;
    return current;
}

// Whether the rows taken in so far make the first screenful: the read has ended, or, read on
// this thread, firstRows rows are in. A reader thread hands the first screenful over whole
// (firstRows rows, or what it read in firstMs), so there its first rows are it.
bool firstScreenfulArrived(const ado::Recordset& result)
{
    const SearchRunner::Pace& p = pace();
    if (!result.IsReading())
        return true;
    if (result.FieldCountKnown() == 0 || p.firstRows < 0)
        return false;
    return result.ReadsOnAnotherThread() ? result.RowCount() > 0 : result.RowCount() >= p.firstRows;
}

// Runs `work`, which may throw, without letting anything out: what it does on the way out
// of a search that is being dropped must not stop the dropping.
void quietly(const std::function<void()>& work)
{
    if (!work)
        return;
    try {
        work();
    } catch (...) {
    }
}

} // namespace

SearchRunner::SearchRunner(flexgrid::FlexGrid* grid, std::function<void()> search)
    : QObject(grid), m_grid(grid), m_search(std::move(search))
{
    m_bind.setSingleShot(true);
    m_bind.setInterval(0);
    connect(&m_bind, &QTimer::timeout, this, [this] { bindFirstScreenful(false); });
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &SearchRunner::readSlice);
    m_typingPause.setSingleShot(true);
    connect(&m_typingPause, &QTimer::timeout, this, [this] { m_search(); });
    runners().push_back(this);
}

SearchRunner::~SearchRunner()
{
    std::erase(runners(), this);
    dropStarting();
    if (const ado::RecordsetPtr result = release().result)
        result->Cancel();
    // The dialog closes: its connection (maybe the host's) is the GUI thread's again.
    ado::WaitForStoppedReads();
}

void SearchRunner::SetPace(const Pace& value)
{
    pace() = value;
    ado::Connection::SetReadPace({value.firstRows, value.firstMs, value.sliceRows, value.sliceMs});
    flexgrid::GridModel::SetRowsAnnounceInterval(value.announceMs);
}
SearchRunner::Pace SearchRunner::CurrentPace() { return pace(); }

// --- a run ---------------------------------------------------------------------------------

void SearchRunner::Run::Execute(ado::Connection& connection, const QString& statement, ado::RowPass pass, Shape shape,
                                std::function<void()> dropped)
{
    if (!m_runner.isCurrent(m_ticket)) {
        quietly(dropped);
        return;
    }
    m_readLine = line;
    try {
        m_result = connection.ExecuteSearch(statement, std::move(pass));
    } catch (const ado::DbError&) {
        m_readFailed = true;
        throw;
    }
    m_shape = std::move(shape);
    m_dropped = std::move(dropped);
}

// --- searching ---------------------------------------------------------------------------------

void SearchRunner::SearchAfterTyping(int pauseMs)
{
    if (pauseMs <= 0) {
        m_search();
        return;
    }
    m_typingPause.start(pauseMs);
    // Return or Enter in the box being typed in ends the pause: the search goes at once
    // (before the key goes on to the dialog, whose default button may want the result).
    if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        connect(box, &QLineEdit::returnPressed, this, &SearchRunner::endTypingPause, Qt::UniqueConnection);
}

void SearchRunner::endTypingPause()
{
    if (m_typingPause.isActive())
        m_search();
}

void SearchRunner::Search(const std::function<void(Run&)>& body, std::function<void(const Failure&)> onFailure)
{
    // Asked for directly, or at the end of a pause: no search waits for the pause any more.
    m_typingPause.stop();
    const quint64 ticket = ++m_wanted;
    if (m_inSteps) {
        // Asked from inside a search's own steps: this search runs once they are done.
        m_searchWaiting = true;
        return;
    }
    // The panel changed: the search in progress stops now (the grid keeps what it shows
    // until the new result is bound), before the new search's own statements.
    dropStarting();
    if (const ado::RecordsetPtr result = release().result)
        result->Cancel();
    Run run(*this, ticket);
    {
        const QScopedValueRollback inSteps(m_inSteps, true);
        try {
            body(run);
        } catch (const ado::LostConnectionWaits&) {
            // The loss was reported with the read that revealed it; until the host opens its
            // database again, searches run nothing and say nothing more.
            emptyGrid();
            run.m_result.reset();
        } catch (...) {
            const Failure failure = CurrentFailure(run.line);
            // A read that failed leaves none of its rows, nor the rows of the search before it.
            if (run.m_readFailed)
                emptyGrid();
            if (run.m_result) {
                run.m_result->Cancel();
                quietly(run.m_dropped);
                run.m_result.reset();
            }
            report(onFailure, failure);
        }
    }
    if (run.m_result)
        start({run.m_ticket, std::move(run.m_result), run.m_readLine, std::move(run.m_shape), std::move(run.m_dropped),
               std::move(run.m_afterRead), std::move(onFailure), std::make_unique<forms::HourglassGuard>()});
    runWaitingSearch();
}

void SearchRunner::start(Starting starting)
{
    m_starting = std::move(starting);
    const ado::RecordsetPtr result = m_starting->result;
    try {
        if (!result->ReadsOnAnotherThread()) {
            // Rows read on this thread: the first screenful is read now.
            const Pace& p = pace();
            while (!firstScreenfulArrived(*result))
                result->FetchRows(p.firstRows < 0
                                      ? p.sliceRows
                                      : std::max(1, std::min(p.sliceRows, p.firstRows - result->RowCount())));
        } else if (pace().firstRows < 0) {
            result->FetchAll(); // the whole result is the first screenful
        }
    } catch (const ado::DbError&) {
        // Kept by the recordset: the binding reports it.
    }
    if (firstScreenfulArrived(*result)) {
        bindFirstScreenful(true);
        return;
    }
    // The reader's rows are taken in by the event loop; the first screenful is bound from
    // there, never from inside whatever else takes rows in (a statement waiting for the read).
    result->AddRowsListener(this, [this] {
        if (m_starting && firstScreenfulArrived(*m_starting->result) && !m_bind.isActive())
            m_bind.start();
    });
}

void SearchRunner::bindFirstScreenful(bool force)
{
    if (!m_starting || (!force && !firstScreenfulArrived(*m_starting->result)))
        return;
    if (m_inSteps) {
        m_bind.start(); // once the steps running now are done
        return;
    }
    m_bind.stop();
    Starting starting = std::move(*m_starting);
    m_starting.reset();
    const ado::RecordsetPtr& result = starting.result;
    result->RemoveRowsListener(this);
    if (!isCurrent(starting.ticket) || result->WasCancelled()) {
        result->Cancel();
        quietly(starting.dropped);
        runWaitingSearch();
        return;
    }
    if (result->Failure()) {
        // A read that failed before its first screenful leaves none of its rows, nor the
        // rows of the search before it.
        emptyGrid();
        quietly(starting.dropped);
        report(starting.onFailure, FailureOf(*result->Failure(), starting.line));
        runWaitingSearch();
        return;
    }
    int line = starting.line;
    {
        const QScopedValueRollback inSteps(m_inSteps, true);
        try {
            starting.shape(result, line);
        } catch (const ado::LostConnectionWaits&) {
            emptyGrid();
        } catch (...) {
            report(starting.onFailure, CurrentFailure(line));
        }
    }
    // A step after the binding may have failed: the bound result still reads on.
    adopt({result, std::move(starting.onFailure), starting.line, std::move(starting.afterRead)});
    emit firstScreenfulShown();
    runWaitingSearch();
}

void SearchRunner::dropStarting()
{
    if (!m_starting)
        return;
    m_bind.stop();
    Starting dropped = std::move(*m_starting);
    m_starting.reset();
    dropped.result->RemoveRowsListener(this);
    dropped.result->Cancel();
    quietly(dropped.dropped);
}

void SearchRunner::runWaitingSearch()
{
    if (!m_searchWaiting || m_inSteps)
        return;
    m_searchWaiting = false;
    m_search();
}

void SearchRunner::adopt(Current current)
{
    m_slices.stop();
    if (const ado::RecordsetPtr result = release().result)
        result->Cancel();
    m_current = std::move(current);
    const ado::RecordsetPtr& result = m_current.result;
    if (!result->IsReading()) {
        concludeRead(); // read whole with its first screenful
        return;
    }
    if (result->ReadsOnAnotherThread()) {
        // The rows arrive by themselves; the read is concluded once they stop.
        result->AddRowsListener(this, [this] {
            if (m_current.result && !m_current.result->IsReading() && !m_slices.isActive())
                m_slices.start();
        });
        return;
    }
    m_slices.start();
}

SearchRunner::Current SearchRunner::release()
{
    Current done = std::exchange(m_current, {});
    if (done.result)
        done.result->RemoveRowsListener(this);
    return done;
}

void SearchRunner::readSlice()
{
    const ado::RecordsetPtr result = m_current.result;
    if (!result) {
        runWaitingSearch();
        return;
    }
    if (result->IsReading() && !result->ReadsOnAnotherThread()) {
        // Rows read on this thread: a slice now, the next one from the event loop.
        QElapsedTimer clock;
        clock.start();
        try {
            do
                result->FetchRows(pace().sliceRows);
            while (result->IsReading() && clock.elapsed() < pace().sliceMs);
        } catch (...) {
            failed(CurrentFailure());
            runWaitingSearch();
            return;
        }
        if (result->IsReading())
            m_slices.start();
    }
    if (!result->IsReading())
        concludeRead();
    runWaitingSearch();
}

void SearchRunner::concludeRead()
{
    const ado::RecordsetPtr result = m_current.result;
    if (result->Failure())
        failed(FailureOf(*result->Failure(), 0));
    else if (result->WasCancelled())
        release(); // its rows are dropped: the next result replaces them
    else
        readFinished();
}

void SearchRunner::readFinished()
{
    Current done = release();
    m_lastFailure.clear(); // the next failure shows its box again
    if (!done.afterRead)
        return;
    const QScopedValueRollback inSteps(m_inSteps, true);
    try {
        done.afterRead();
    } catch (...) {
        report(done.onFailure, CurrentFailure(done.readLine));
    }
}

void SearchRunner::report(const std::function<void(const Failure&)>& onFailure, const Failure& failure)
{
    if (!onFailure)
        return;
    const QString key = QString::number(failure.number) + QChar(0) + failure.source + QChar(0) + failure.description;
    std::optional<BoxAlreadyShown> shownBefore;
    if (key == m_lastFailure)
        shownBefore.emplace();
    m_lastFailure = key;
    onFailure(failure);
}

void SearchRunner::failed(Failure failure)
{
    m_slices.stop();
    Current done = release();
    // None of the rows of a failed read stay as if they were the result.
    if (m_grid && m_grid->DataSource() == done.result)
        emptyGrid();
    failure.line = done.readLine;
    report(done.onFailure, failure);
}

void SearchRunner::emptyGrid()
{
    if (m_emptyGrid)
        m_emptyGrid();
    else if (m_grid)
        m_grid->SetRows(m_grid->FixedRows());
}

void SearchRunner::FinishRead()
{
    // A search still waiting for a pause in typing goes first: what needs the whole result
    // (OK, select-all) takes the result of the text as typed.
    if (m_typingPause.isActive() && !m_inSteps)
        m_search();
    if (m_inSteps)
        return; // asked from a search's own steps, which have the result they bound
    const forms::HourglassGuard hourglass;
    if (m_starting) {
        try {
            m_starting->result->FetchAll();
        } catch (const ado::DbError&) {
        }
        bindFirstScreenful(true);
    }
    const ado::RecordsetPtr result = m_current.result;
    if (!result)
        return;
    m_slices.stop();
    try {
        result->FetchAll();
    } catch (...) {
    }
    if (m_current.result == result)
        concludeRead();
}

void SearchRunner::ShowFirstScreenful()
{
    if (!m_starting || m_inSteps)
        return;
    const forms::HourglassGuard hourglass;
    try {
        const ado::RecordsetPtr result = m_starting->result;
        while (!firstScreenfulArrived(*result) && result->FetchRows(1)) {
        }
    } catch (const ado::DbError&) {
        // Kept by the recordset: the binding reports it.
    }
    bindFirstScreenful(true);
}

bool SearchRunner::IsBusy() const
{
    return m_starting || m_current.result || m_searchWaiting || m_typingPause.isActive();
}

void SearchRunner::FinishReadOf(const flexgrid::FlexGrid& grid)
{
    if (auto* runner = grid.findChild<SearchRunner*>(QString(), Qt::FindDirectChildrenOnly))
        runner->FinishRead();
}

void SearchRunner::ShowFirstScreenfulOf(const flexgrid::FlexGrid& grid)
{
    if (auto* runner = grid.findChild<SearchRunner*>(QString(), Qt::FindDirectChildrenOnly))
        runner->ShowFirstScreenful();
}

bool SearchRunner::AnyBusy()
{
    return std::any_of(runners().begin(), runners().end(), [](const SearchRunner* r) { return r->IsBusy(); });
}

bool SearchRunner::AnyStarting()
{
    return std::any_of(runners().begin(), runners().end(), [](const SearchRunner* r) { return r->IsStarting(); });
}

void SearchRunner::WaitUntilIdle()
{
    while (AnyBusy()) {
        // A read or a waiting search that nobody drives (its slices were stopped from
        // outside) is driven again.
        for (SearchRunner* runner : runners()) {
            const ado::RecordsetPtr& result = runner->m_current.result;
            const bool stalled =
                result ? !result->ReadsOnAnotherThread() || !result->IsReading() : runner->m_searchWaiting;
            if (stalled && !runner->m_slices.isActive())
                runner->m_slices.start();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace common
