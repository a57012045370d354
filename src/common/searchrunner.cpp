#include "common/searchrunner.h"

#include "flexgrid/flexgrid.h"
#include "flexgrid/gridmodel.h"
#include "forms/hourglass.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>
#include <memory>
#include <vector>

namespace common {

namespace {

// Ends a run whose search is no longer wanted; the runner drops it without a word.
struct SearchOvertaken {};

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

// While the engine is inside a statement, the events handled there must not touch the
// connection: typing (which only asks for a newer search), scrolling and painting go on,
// while clicks and the keys that confirm, move on or press buttons are held back and
// delivered once the engine has handed back control.
class HoldBackUnsafeInput : public QObject {
public:
    HoldBackUnsafeInput() { QCoreApplication::instance()->installEventFilter(this); }
    ~HoldBackUnsafeInput() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [receiver, event] : m_held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!unsafe(watched, event))
            return false;
        m_held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    static bool unsafe(const QObject* watched, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
        case QEvent::Close:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
                return true;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_PageDown:
            case Qt::Key_Escape:
                return true;
            case Qt::Key_Space: // typed into a text box it is text; elsewhere it ticks or presses
                return !qobject_cast<const QLineEdit*>(watched);
            default:
                return key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
            }
        }
        default:
            return false;
        }
    }

    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

} // namespace

SearchRunner::SearchRunner(flexgrid::FlexGrid* grid, std::function<void()> search, InputInsideEngine inputInsideEngine)
    : QObject(grid), m_grid(grid), m_search(std::move(search)), m_inputInsideEngine(inputInsideEngine == InputInsideEngine::Yes)
{
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &SearchRunner::readSlice);
    runners().push_back(this);
}

SearchRunner::~SearchRunner()
{
    std::erase(runners(), this);
    if (m_current.result)
        m_current.result->Cancel();
}

void SearchRunner::SetPace(const Pace& value)
{
    pace() = value;
    flexgrid::GridModel::SetRowsAnnounceInterval(value.announceMs);
}
SearchRunner::Pace SearchRunner::CurrentPace() { return pace(); }

// --- a run ---------------------------------------------------------------------------------

void SearchRunner::Run::DoEvents()
{
    forms::DoEvents();
    if (!m_runner.isCurrent(m_ticket))
        throw SearchOvertaken{};
}

ado::RecordsetPtr SearchRunner::Run::Execute(ado::Connection& connection, const QString& statement)
{
    if (!m_runner.isCurrent(m_ticket))
        throw SearchOvertaken{};
    m_readLine = line;
    ado::RecordsetPtr result = connection.ExecuteSearch(statement);
    m_runner.readFirstSlice(result);
    if (result->WasCancelled() || !m_runner.isCurrent(m_ticket))
        throw SearchOvertaken{};
    m_result = result;
    return result;
}

void SearchRunner::Run::AfterRead(std::function<void()> work) { m_afterRead = std::move(work); }

// --- searching ---------------------------------------------------------------------------------

void SearchRunner::Search(const std::function<void(Run&)>& body, std::function<void(int)> onFailure)
{
    const quint64 ticket = ++m_wanted;
    if (m_fetching) {
        // Asked from inside the engine: the read in progress stops, and this search runs
        // once the engine has handed back control.
        m_searchWaiting = true;
        return;
    }
    // The panel changed: the read in progress stops now (the grid keeps what it shows until
    // the new result is bound), before the new search's own statements.
    if (m_current.result) {
        m_slices.stop();
        m_current.result->Cancel();
        m_current = {};
    }
    Run run(*this, ticket);
    const auto adopt = [&] {
        if (!run.m_result)
            return;
        m_slices.stop();
        m_current = {run.m_result, onFailure, run.m_readLine, std::move(run.m_afterRead)};
        if (m_current.result->IsReading())
            m_slices.start();
        else
            readFinished();
    };
    try {
        body(run);
        adopt();
    } catch (const SearchOvertaken&) {
    } catch (...) {
        onFailure(run.line);
        adopt(); // a step after the binding failed: the bound result still reads on
    }
    runWaitingSearch();
}

void SearchRunner::runWaitingSearch()
{
    if (!m_searchWaiting || m_fetching)
        return;
    m_searchWaiting = false;
    m_search();
}

bool SearchRunner::fetch(const ado::RecordsetPtr& result, int rows)
{
    const QScopedValueRollback fetching(m_fetching, true);
    if (!m_inputInsideEngine)
        return result->FetchRows(rows);
    return result->FetchRows(rows, [this] { return yieldInsideEngine(); });
}

bool SearchRunner::yieldInsideEngine()
{
    if (m_sinceInput.isValid() && m_sinceInput.elapsed() < pace().pumpMs)
        return m_searchWaiting;
    {
        HoldBackUnsafeInput holdBack;
        QCoreApplication::processEvents();
    }
    m_sinceInput.start();
    return m_searchWaiting;
}

void SearchRunner::readFirstSlice(const ado::RecordsetPtr& result)
{
    QElapsedTimer clock;
    clock.start();
    m_sinceInput.start();
    const Pace& p = pace();
    while (result->IsReading() && (p.firstRows < 0 || result->RowCount() < p.firstRows))
        fetch(result, p.firstRows < 0 ? p.sliceRows : std::min(p.sliceRows, p.firstRows - result->RowCount()));
    while (result->IsReading() && clock.elapsed() < p.firstMs)
        fetch(result, p.sliceRows);
}

void SearchRunner::readSlice()
{
    const ado::RecordsetPtr result = m_current.result;
    if (!result)
        return;
    if (!result->IsReading()) {
        // Finished elsewhere (another statement on the connection read the rest first).
        concludeRead();
        runWaitingSearch();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    m_sinceInput.start();
    try {
        do
            fetch(result, pace().sliceRows);
        while (result->IsReading() && clock.elapsed() < pace().sliceMs);
    } catch (...) {
        failed();
        runWaitingSearch();
        return;
    }
    if (result->IsReading())
        m_slices.start();
    else
        concludeRead();
    runWaitingSearch();
}

void SearchRunner::concludeRead()
{
    const ado::RecordsetPtr result = m_current.result;
    if (result->Failure()) {
        try {
            throw *result->Failure();
        } catch (...) {
            failed();
        }
    } else if (result->WasCancelled()) {
        m_current = {}; // its rows are dropped: the next result replaces them
    } else {
        readFinished();
    }
}

void SearchRunner::readFinished()
{
    Current done = std::exchange(m_current, {});
    if (!done.afterRead)
        return;
    try {
        done.afterRead();
    } catch (...) {
        done.onFailure(done.readLine);
    }
}

void SearchRunner::failed()
{
    m_slices.stop();
    Current done = std::exchange(m_current, {});
    if (done.onFailure)
        done.onFailure(done.readLine);
}

void SearchRunner::FinishRead()
{
    if (!m_current.result || m_fetching)
        return;
    m_slices.stop();
    {
        forms::HourglassGuard hourglass;
        try {
            m_current.result->FetchAll();
        } catch (...) {
            failed();
            return;
        }
    }
    concludeRead();
}

bool SearchRunner::IsBusy() const { return m_current.result || m_searchWaiting; }

void SearchRunner::FinishReadOf(const flexgrid::FlexGrid& grid)
{
    if (auto* runner = grid.findChild<SearchRunner*>(QString(), Qt::FindDirectChildrenOnly))
        runner->FinishRead();
}

bool SearchRunner::AnyBusy()
{
    return std::any_of(runners().begin(), runners().end(), [](const SearchRunner* r) { return r->IsBusy(); });
}

void SearchRunner::WaitUntilIdle()
{
    while (AnyBusy()) {
        // A read that nobody drives (its slices were stopped from outside) is driven again.
        for (SearchRunner* runner : runners())
            if (runner->m_current.result && !runner->m_fetching && !runner->m_slices.isActive())
                runner->m_slices.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace common
