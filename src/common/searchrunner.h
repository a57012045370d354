#pragma once

#include "ado/connection.h"
#include "common/errorbox.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace flexgrid {
class FlexGrid;
}

namespace common {

/// Runs the searches of one selection grid, the same way for every dialog, so that typing
/// never waits:
/// - every search knows the panel state it was asked for (a ticket); one that is no longer
///   current when it would run its statement ends without running it, and an outer call
///   that resumes after a search re-entered through DoEvents does not run its statement
///   again: the last panel state is searched exactly once;
/// - the statement runs on the connection's reader thread (ado::Reader): the GUI thread
///   never waits inside the engine. The search's body waits, with the event loop running,
///   for the first screenful; meanwhile typing, scrolling and painting go on while the input
///   that confirms, moves on or presses buttons is held back until the result is bound;
///   the rest of the rows arrive in slices with the event loop free;
/// - a newer search cancels the one still reading (its rows are dropped, the grid keeps
///   what it shows until the new result is bound, and no error box is shown), at once;
/// - FinishRead (select-all, OK, Return, a double-click, the result properties, moves,
///   printing) and every other statement on the connection wait for the rest of the read
///   under the hourglass, the event loop running with input held back;
/// - a read that fails, at its start or part way, leaves none of its rows: the grid is
///   emptied before the dialog's failure handler shows its box, once;
/// - a failure that repeats unchanged on the following searches (a missing table, a server
///   that is down) shows its box once, until a search succeeds or the failure changes; the
///   host's error handler still hears of every one.
///
/// A dialog keeps its own steps, statements and error message: its search body runs through
/// Search and reports its step in Run::line. The runner is a child of the grid it fills.
/// GUI thread only.
class SearchRunner : public QObject {
    Q_OBJECT
public:
    /// Whether typing is handled while a search waits for its first screenful (No for a
    /// dialog whose typing runs statements of its own: all input waits then).
    enum class InputInsideEngine { Yes, No };

    /// `search` is the dialog's search (its RefreshList), asked again when a search was
    /// asked for while the engine was reading.
    SearchRunner(flexgrid::FlexGrid* grid, std::function<void()> search,
                 InputInsideEngine inputInsideEngine = InputInsideEngine::Yes);
    ~SearchRunner() override;

    /// One run of a search body.
    class Run {
    public:
        /// The dialog's step, reported to its failure handler.
        int line = 0;
        /// Lets pending window messages be processed (they may ask for newer searches);
        /// ends the run when this search is no longer the current one.
        void DoEvents();
        /// Starts the statement (a search still reading on the connection is cancelled),
        /// waits for its first screenful and returns the recordset to bind; the rest is read
        /// after the body has returned. Ends the run when a newer search is asked for
        /// meanwhile. A failure of the later slices is reported with this step.
        /// A pass keeps only the rows it accepts (ado::RowPass).
        ado::RecordsetPtr Execute(ado::Connection& connection, const QString& statement, ado::RowPass pass = {});
        /// Work that needs the whole result (and may run statements of its own), done once
        /// the read has finished, with the same failure handling.
        void AfterRead(std::function<void()> work);

    private:
        friend class SearchRunner;
        Run(SearchRunner& runner, quint64 ticket) : m_runner(runner), m_ticket(ticket) {}
        SearchRunner& m_runner;
        quint64 m_ticket;
        int m_readLine = 0;
        bool m_readFailed = false;
        ado::RecordsetPtr m_result;
        std::function<void()> m_afterRead;
    };

    /// Runs one search: `body` does the dialog's steps through `run`. A failure calls
    /// onFailure with it, its line the step (Run::line) it happened in; a search that was
    /// overtaken by a newer one ends silently.
    void Search(const std::function<void(Run& run)>& body, std::function<void(const Failure& failure)> onFailure);

    /// Asks for a search after typing: at once when `pauseMs` is 0, else once the typing has
    /// paused for `pauseMs` (each key restarts the wait), so that a burst of keys sends one
    /// statement to a server. Return or Enter pressed meanwhile sends it at once, and a search
    /// asked for directly (Search: a button, a tick box, a list item) takes its place.
    void SearchAfterTyping(int pauseMs);
    /// Whether a search waits for a pause in typing.
    bool TypingPausePending() const { return m_typingPause.isActive(); }

    /// Waits for the rest of the current result, with the hourglass; a failure is reported
    /// as the search's own. A search waiting for a pause in typing runs first.
    void FinishRead();
    /// The dialog's filter panel. While a search waits for its first screenful, clicks, the
    /// space bar and shortcuts on the panel's boxes (not its buttons) and in their pop-ups are
    /// handled at once, as typing and Tab are: they only change the panel, which asks for a
    /// newer search. Without a panel they wait for the first screenful.
    void SetFilterPanel(QWidget* panel) { m_panel = panel; }
    /// How the grid is emptied after a failed read (default: no data rows left).
    void SetEmptyGrid(std::function<void()> empty) { m_emptyGrid = std::move(empty); }
    /// Whether a result is still being read or a search waits to run (after a pause in
    /// typing too).
    bool IsBusy() const;

    /// FinishRead of the runner that fills `grid`, if it has one.
    static void FinishReadOf(const flexgrid::FlexGrid& grid);
    /// Whether any runner is busy.
    static bool AnyBusy();
    /// Lets the event loop run until no runner is busy (scripted runs wait so).
    static void WaitUntilIdle();

    /// How the reading is paced. The first screenful holds firstRows rows (the whole result
    /// when negative), or what the reader thread has read after firstMs; each later slice
    /// what was read in sliceMs (0: sliceRows rows). The grid hears of new
    /// rows at most every announceMs (each time it lays out and repaints).
    struct Pace {
        int firstRows = 100;
        int firstMs = 20;
        int sliceRows = 256;
        int sliceMs = 25;
        int announceMs = 100;
    };
    static void SetPace(const Pace& pace);
    static Pace CurrentPace();

private:
    struct Current {
        ado::RecordsetPtr result;
        std::function<void(const Failure&)> onFailure;
        int readLine = 0;
        std::function<void()> afterRead;
    };

    bool isCurrent(quint64 ticket) const { return ticket == m_wanted; }
    /// Waits for the first screenful of a result (or its end, or a newer search); throws the
    /// read's failure.
    void awaitFirstScreenful(const ado::RecordsetPtr& result);
    /// Takes `result` as the current one and follows its read.
    void adopt(Current current);
    /// The current result, which the runner no longer follows.
    Current release();
    void readSlice();
    void readFinished();
    /// The current result reads no more: reports its failure, drops it when it was
    /// cancelled, or finishes it.
    void concludeRead();
    /// The current result's read ended with `failure` (its line not yet set).
    void failed(Failure failure);
    void emptyGrid();
    void runWaitingSearch();
    /// Hands a failure to the dialog's handler; one that repeats the last failure unchanged
    /// (no search succeeded in between) reaches the host's error handler but shows no box.
    void report(const std::function<void(const Failure&)>& onFailure, const Failure& failure);
    /// Lets the event loop run, under the hourglass and with input held back, until `done`;
    /// searches asked for meanwhile run afterwards.
    static void waitInEventLoop(const std::function<bool()>& done);

    QPointer<flexgrid::FlexGrid> m_grid;
    std::function<void()> m_search;
    bool m_inputInsideEngine = true;
    QPointer<QWidget> m_panel;
    quint64 m_wanted = 0;
    bool m_fetching = false; // waiting for a first screenful
    bool m_searchWaiting = false;
    Current m_current;
    QTimer m_slices;
    QTimer m_typingPause;
    /// Sends the search waiting for a pause at once when Return or Enter is pressed.
    QPointer<QObject> m_returnWatch;
    std::function<void()> m_emptyGrid;
    /// The failure last reported (number, source and description), until a search succeeds.
    QString m_lastFailure;
};

} // namespace common
