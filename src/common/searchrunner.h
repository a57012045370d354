#pragma once

#include "ado/connection.h"
#include "common/errorbox.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace flexgrid {
class FlexGrid;
}
namespace forms {
class HourglassGuard;
}

namespace common {

/// Runs the searches of one selection grid, the same way for every dialog, so that typing
/// never waits. A search goes through these states:
///
///     idle --Search--> starting --first screenful--> reading --last row--> idle
///
/// - Search runs the dialog's body at once: its steps up to the statement, which is started
///   on the connection's reader thread (ado::Reader), and returns. The GUI thread never
///   waits inside the engine and no event loop runs inside a search.
/// - starting: the reader's rows are taken in by the event loop; once they make the first
///   screenful (or the read has ended), the runner binds them: the body's shape steps run
///   (binding the grid, its columns and headers) and the read goes on in the background.
///   Each search carries the panel state it was asked for (a ticket); a first screenful that
///   is no longer the one wanted is dropped unbound.
/// - reading: the rest of the rows arrive in slices with the event loop free.
/// - a newer search cancels the one starting or reading (its rows are dropped, the grid keeps
///   what it shows until the new result is bound), at once and without an error box;
/// - FinishRead (select-all, OK, Return, a double-click, the result properties, moves,
///   printing) and every other statement on the connection wait for the rest of the read in
///   place, under the hourglass: input meanwhile waits in the window system's queue and is
///   handled in its order afterwards;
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
    /// `search` is the dialog's search (its RefreshList), asked again when a search was
    /// asked for from inside a search's own steps.
    SearchRunner(flexgrid::FlexGrid* grid, std::function<void()> search);
    ~SearchRunner() override;

    /// The steps that bind a result and shape the grid, run on its first screenful; `line`
    /// goes on from the step of the statement.
    using Shape = std::function<void(const ado::RecordsetPtr& result, int& line)>;

    /// One run of a search body.
    class Run {
    public:
        /// The dialog's step, reported to its failure handler.
        int line = 0;
        /// Starts the statement (a search still reading on the connection is cancelled) and
        /// returns; a run that a newer search has overtaken already starts nothing (its
        /// `dropped` runs at once); `shape` runs once the first screenful has arrived, unless a newer search
        /// was asked for meanwhile. A failure of the read is reported with this step.
        /// A pass keeps only the rows it accepts (ado::RowPass). `dropped` runs when the
        /// run ends without its shape having run (overtaken, or its read failed).
        void Execute(ado::Connection& connection, const QString& statement, ado::RowPass pass, Shape shape,
                     std::function<void()> dropped = {});
        /// Work that needs the whole result (and may run statements of its own), done once
        /// the read has finished, with the same failure handling.
        void AfterRead(std::function<void()> work) { m_afterRead = std::move(work); }

    private:
        friend class SearchRunner;
        Run(SearchRunner& runner, quint64 ticket) : m_runner(runner), m_ticket(ticket) {}
        SearchRunner& m_runner;
        quint64 m_ticket;
        int m_readLine = 0;
        bool m_readFailed = false;
        ado::RecordsetPtr m_result;
        Shape m_shape;
        std::function<void()> m_dropped;
        std::function<void()> m_afterRead;
    };

    /// Runs one search: `body` does the dialog's steps through `run`. A failure calls
    /// onFailure with it, its line the step (Run::line) it happened in; a search that was
    /// overtaken by a newer one ends silently.
    void Search(const std::function<void(Run& run)>& body, std::function<void(const Failure& failure)> onFailure);

    /// Asks for a search after typing: at once when `pauseMs` is 0, else once the typing has
    /// paused for `pauseMs` (each key restarts the wait), so that a burst of keys sends one
    /// statement to a server. Return or Enter in the text box being typed in sends it at
    /// once, and a search asked for directly (Search: a button, a tick box, a list item)
    /// takes its place.
    void SearchAfterTyping(int pauseMs);
    /// Whether a search waits for a pause in typing.
    bool TypingPausePending() const { return m_typingPause.isActive(); }

    /// Brings the current search to its whole result, waiting for it in place under the
    /// hourglass; a failure is reported as the search's own. A search waiting for a pause in
    /// typing runs first, and one waiting for its first screenful is bound first.
    void FinishRead();
    /// Brings a search that waits for its first screenful to it now, waiting in place for
    /// the reader's first rows and binding them: input that acts on the rows shown (a tick)
    /// then acts on the search's own rows, not on those of the search before.
    void ShowFirstScreenful();
    /// How the grid is emptied after a failed read (default: no data rows left).
    void SetEmptyGrid(std::function<void()> empty) { m_emptyGrid = std::move(empty); }
    /// Whether a search waits to run (after a pause in typing too), for its first screenful
    /// or for the rest of its rows.
    bool IsBusy() const;
    /// Whether a search has started its statement and waits for its first screenful.
    bool IsStarting() const { return m_starting.has_value(); }

    /// FinishRead of the runner that fills `grid`, if it has one.
    static void FinishReadOf(const flexgrid::FlexGrid& grid);
    /// ShowFirstScreenful of the runner that fills `grid`, if it has one.
    static void ShowFirstScreenfulOf(const flexgrid::FlexGrid& grid);
    /// Whether any runner is busy.
    static bool AnyBusy();
    /// Whether any runner waits for a first screenful.
    static bool AnyStarting();
    /// Lets the event loop run until no runner is busy (scripted runs wait so).
    static void WaitUntilIdle();

    /// How the reading is paced. The first screenful holds firstRows rows, or what the
    /// reader thread has read after firstMs; each later slice what was read in sliceMs (0:
    /// sliceRows rows). The grid hears of new rows at most every announceMs (each time it
    /// lays out and repaints). With firstRows negative the whole result is the first
    /// screenful, and a search waits for it in place before it returns (as scripted checks
    /// want it: the result is there as soon as the input has been sent).
    struct Pace {
        int firstRows = 100;
        int firstMs = 20;
        int sliceRows = 256;
        int sliceMs = 25;
        int announceMs = 100;
    };
    static void SetPace(const Pace& pace);
    static Pace CurrentPace();

signals:
    /// A search's first screenful has been bound and its shape steps have run.
    void firstScreenfulShown();

private:
    /// A search whose statement has started, until its first screenful is bound.
    struct Starting {
        quint64 ticket = 0;
        ado::RecordsetPtr result;
        int line = 0;
        Shape shape;
        std::function<void()> dropped;
        std::function<void()> afterRead;
        std::function<void(const Failure&)> onFailure;
        std::unique_ptr<forms::HourglassGuard> hourglass;
    };
    /// The result being read after its first screenful was bound.
    struct Current {
        ado::RecordsetPtr result;
        std::function<void(const Failure&)> onFailure;
        int readLine = 0;
        std::function<void()> afterRead;
    };

    bool isCurrent(quint64 ticket) const { return ticket == m_wanted; }
    /// Follows the read `starting` started until its first screenful.
    void start(Starting starting);
    /// Binds the first screenful of the starting search when it has arrived (`force`: the
    /// read has been waited for) and the search is still wanted; drops it when not wanted.
    void bindFirstScreenful(bool force);
    /// Ends the starting search unbound: its read is cancelled, its `dropped` runs.
    void dropStarting();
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
    /// Return or Enter in the box being typed in: the search waiting for a pause goes now.
    void endTypingPause();
    /// Hands a failure to the dialog's handler; one that repeats the last failure unchanged
    /// (no search succeeded in between) reaches the host's error handler but shows no box.
    void report(const std::function<void(const Failure&)>& onFailure, const Failure& failure);

    QPointer<flexgrid::FlexGrid> m_grid;
    std::function<void()> m_search;
    quint64 m_wanted = 0;
    /// Inside a search's own steps (its body, its shape, its work after the read): a search
    /// asked for meanwhile runs once they are done.
    bool m_inSteps = false;
    bool m_searchWaiting = false;
    std::optional<Starting> m_starting;
    Current m_current;
    QTimer m_bind;
    QTimer m_slices;
    QTimer m_typingPause;
    std::function<void()> m_emptyGrid;
    /// The failure last reported (number, source and description), until a search succeeds.
    QString m_lastFailure;
};

} // namespace common
