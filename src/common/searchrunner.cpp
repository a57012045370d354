#include "common/searchrunner.h"

#include "ado/readerwait.h"

#include "flexgrid/flexgrid.h"
#include "flexgrid/gridmodel.h"
#include "forms/hourglass.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <algorithm>
#include <memory>
#include <optional>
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

// While a search waits for its first screenful (its body is part way), the events handled
// must not need the result or the connection. Typing, Tab, scrolling and painting go on, and
// so does input to the filter panel's boxes and their pop-ups (a click on a check box, a
// combo box's list, a date's calendar, a mnemonic that moves the focus): it only changes the
// panel, which asks for a newer search. Held back and delivered once the wait is over: input
// to the grid, to buttons and to everything outside the panel, and the keys that confirm or
// cancel the dialog (Return, Enter, Escape), page or open pop-ups by key. While something
// waits for a whole result (OK, select-all, a lookup), all input waits.
class HoldBackInput : public QObject {
public:
    enum class Which { Unsafe, All };
    HoldBackInput(Which which, const QWidget* panel) : m_which(which), m_panel(panel)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~HoldBackInput() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [receiver, event] : m_held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!(m_which == Which::All ? input(event) : unsafe(watched, event)))
            return false;
        m_held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    static bool input(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
        case QEvent::Close:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }

    // Whether `watched` is one of the panel's boxes or inside its pop-up (which is a window of
    // its own, whose parent is the box).
    bool onPanelBox(const QObject* watched) const
    {
        if (!m_panel || !watched->isWidgetType() || qobject_cast<const QPushButton*>(watched))
            return false;
        for (const QWidget* widget = static_cast<const QWidget*>(watched); widget; widget = widget->parentWidget())
            if (widget == m_panel)
                return true;
        return false;
    }

    static bool inPopup(const QObject* watched)
    {
        return watched->isWidgetType() && static_cast<const QWidget*>(watched)->window()->windowType() == Qt::Popup;
    }

    // Of the input: every close; clicks and shortcuts off the panel's boxes; the keys that
    // confirm, cancel, page or open pop-ups, except inside a pop-up of the panel.
    bool unsafe(const QObject* watched, QEvent* event) const
    {
        if (!input(event))
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Close)
            return true;
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return !onPanelBox(watched);
        if (inPopup(watched) && onPanelBox(watched))
            return false; // choosing in a combo box's list or a calendar
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & Qt::MetaModifier)
            return true;
        if (key->modifiers() & Qt::AltModifier)
            return false; // a mnemonic: its Shortcut event is judged by where it goes
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageDown:
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Space: // typed into a text box it is text; on a box of the panel it ticks
            return !qobject_cast<const QLineEdit*>(watched) && !onPanelBox(watched);
        default:
            return key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
        }
    }

    Which m_which;
    QPointer<const QWidget> m_panel;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

// Waits for whole results in progress (nested ones count too).
int holding = 0;

} // namespace

SearchRunner::SearchRunner(flexgrid::FlexGrid* grid, std::function<void()> search, InputInsideEngine inputInsideEngine)
    : QObject(grid), m_grid(grid), m_search(std::move(search)),
      m_inputInsideEngine(inputInsideEngine == InputInsideEngine::Yes)
{
    m_slices.setSingleShot(true);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &SearchRunner::readSlice);
    m_typingPause.setSingleShot(true);
    connect(&m_typingPause, &QTimer::timeout, this, [this] {
        delete m_returnWatch;
        m_search();
    });
    runners().push_back(this);
    // A statement on a connection whose search still reads waits for it as FinishRead does.
    ado::Connection::SetReadWaiter(&SearchRunner::waitInEventLoop);
}

SearchRunner::~SearchRunner()
{
    std::erase(runners(), this);
    if (const ado::RecordsetPtr result = release().result) {
        result->Cancel();
        // The dialog closes: its connection (maybe the host's) is the GUI thread's again.
        ado::WaitForStoppedReads();
    }
}

void SearchRunner::SetPace(const Pace& value)
{
    pace() = value;
    ado::Connection::SetReadPace({value.firstRows, value.firstMs, value.sliceRows, value.sliceMs});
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

ado::RecordsetPtr SearchRunner::Run::Execute(ado::Connection& connection, const QString& statement, ado::RowPass pass)
{
    if (!m_runner.isCurrent(m_ticket))
        throw SearchOvertaken{};
    m_readLine = line;
    ado::RecordsetPtr result = connection.ExecuteSearch(statement, std::move(pass));
    try {
        m_runner.awaitFirstScreenful(result);
    } catch (const ado::DbError&) {
        m_readFailed = true;
        throw;
    }
    if (result->WasCancelled() || !m_runner.isCurrent(m_ticket)) {
        result->Cancel();
        throw SearchOvertaken{};
    }
    m_result = result;
    return result;
}

void SearchRunner::Run::AfterRead(std::function<void()> work) { m_afterRead = std::move(work); }

// --- searching ---------------------------------------------------------------------------------

namespace {

// While a search waits for a pause in typing, Return or Enter anywhere in the program ends the
// wait: the search goes at once (from the event loop, after the key has done its own work).
class ReturnEndsPause : public QObject {
public:
    ReturnEndsPause(QObject* parent, QTimer& pause) : QObject(parent), m_pause(pause)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ReturnEndsPause() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_pause.isActive())
                m_pause.start(0);
        }
        return false;
    }

private:
    QTimer& m_pause;
};

} // namespace

void SearchRunner::SearchAfterTyping(int pauseMs)
{
    if (pauseMs <= 0) {
        m_search();
        return;
    }
    m_typingPause.start(pauseMs);
    if (!m_returnWatch)
        m_returnWatch = new ReturnEndsPause(this, m_typingPause);
}

void SearchRunner::Search(const std::function<void(Run&)>& body, std::function<void(const Failure&)> onFailure)
{
    // Asked for directly, or at the end of a pause: no search waits for the pause any more.
    m_typingPause.stop();
    delete m_returnWatch;
    const quint64 ticket = ++m_wanted;
    if (m_fetching || holding > 0) {
        // Asked while a search waits for its first screenful (which then stops), or while a
        // whole result is awaited: this search runs once that wait is over.
        m_searchWaiting = true;
        return;
    }
    // The panel changed: the read in progress stops now (the grid keeps what it shows until
    // the new result is bound), before the new search's own statements.
    if (const ado::RecordsetPtr result = release().result)
        result->Cancel();
    Run run(*this, ticket);
    const auto adoptRun = [&] {
        if (run.m_result)
            adopt({run.m_result, onFailure, run.m_readLine, std::move(run.m_afterRead)});
    };
    try {
        body(run);
        adoptRun();
    } catch (const SearchOvertaken&) {
    } catch (const ado::LostConnectionWaits&) {
        // The loss was reported with the read that revealed it; until the host opens its
        // database again, searches run nothing and say nothing more.
        emptyGrid();
    } catch (...) {
        const Failure failure = CurrentFailure(run.line);
        // A read that failed leaves none of its rows, nor the rows of the search before it.
        if (run.m_readFailed)
            emptyGrid();
        report(onFailure, failure);
        adoptRun(); // a step after the binding failed: the bound result still reads on
    }
    runWaitingSearch();
}

void SearchRunner::runWaitingSearch()
{
    if (!m_searchWaiting || m_fetching || holding > 0)
        return;
    m_searchWaiting = false;
    m_search();
}

void SearchRunner::awaitFirstScreenful(const ado::RecordsetPtr& result)
{
    const QScopedValueRollback fetching(m_fetching, true);
    const Pace& p = pace();
    const auto enough = [&] {
        return !result->IsReading()
               || (result->FieldCountKnown() > 0 && p.firstRows >= 0 && result->RowCount() >= p.firstRows);
    };
    if (result->ReadsOnAnotherThread()) {
        HoldBackInput holdBack(m_inputInsideEngine ? HoldBackInput::Which::Unsafe : HoldBackInput::Which::All, m_panel);
        while (!enough() && !m_searchWaiting)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } else {
        while (!enough() && !m_searchWaiting)
            result->FetchRows(p.firstRows < 0 ? p.sliceRows
                                              : std::max(1, std::min(p.sliceRows, p.firstRows - result->RowCount())));
    }
    if (m_searchWaiting) {
        result->Cancel();
        return;
    }
    if (result->Failure())
        throw *result->Failure();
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
    if (!result || holding > 0) { // after a wait for a whole result, the runners are driven again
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

void SearchRunner::waitInEventLoop(const std::function<bool()>& done)
{
    if (done())
        return;
    {
        forms::HourglassGuard hourglass;
        HoldBackInput holdBack(HoldBackInput::Which::All, nullptr);
        const QScopedValueRollback wait(holding, holding + 1);
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (holding > 0)
        return;
    // Reads that ended and searches asked for meanwhile go on from the event loop.
    for (SearchRunner* runner : runners())
        if ((runner->m_current.result && !runner->m_current.result->IsReading()) || runner->m_searchWaiting)
            runner->m_slices.start();
}

void SearchRunner::FinishRead()
{
    // A search still waiting for a pause in typing goes first: what needs the whole result
    // (OK, select-all) takes the result of the text as typed.
    if (m_typingPause.isActive() && !m_fetching)
        m_search();
    const ado::RecordsetPtr result = m_current.result;
    if (!result || m_fetching)
        return;
    m_slices.stop();
    if (result->ReadsOnAnotherThread())
        waitInEventLoop([&result] {
            try {
                return !result->TakeArrived();
            } catch (const ado::DbError&) {
                return true;
            }
        });
    {
        forms::HourglassGuard hourglass;
        try {
            result->FetchAll();
        } catch (...) {
        }
    }
    if (m_current.result == result)
        concludeRead();
}

bool SearchRunner::IsBusy() const { return m_current.result || m_searchWaiting || m_typingPause.isActive(); }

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
        // A read or a waiting search that nobody drives (its slices were stopped from
        // outside) is driven again.
        for (SearchRunner* runner : runners()) {
            const ado::RecordsetPtr& result = runner->m_current.result;
            const bool stalled =
                result ? !result->ReadsOnAnotherThread() || !result->IsReading() : runner->m_searchWaiting;
            if (stalled && !runner->m_fetching && !runner->m_slices.isActive())
                runner->m_slices.start();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace common
