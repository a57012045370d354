#pragma once

#include "ado/connection.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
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
/// - a newer search cancels the one still reading (its rows are dropped, the grid keeps
///   what it shows until the new result is bound, and no error box is shown);
/// - the result is bound as soon as its first screenful has been read, and the rest is read
///   in slices with the event loop running between them; while the engine works inside a
///   slice, input is still handled every few milliseconds (a click or a key that needs the
///   whole result waits until the engine hands back control);
/// - FinishRead (select-all, OK, Return, a double-click, the result properties, moves,
///   printing) reads the rest at once under the hourglass.
///
/// A dialog keeps its own steps, statements and error message: its search body runs through
/// Search and reports its step in Run::line. The runner is a child of the grid it fills.
/// GUI thread only.
class SearchRunner : public QObject {
    Q_OBJECT
public:
    /// Whether input is handled while the engine works inside a slice (No for a dialog whose
    /// typing runs statements of its own, which must wait for the engine).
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
        /// reads its first screenful and returns the recordset to bind; the rest is read
        /// after the body has returned. Ends the run when a newer search is asked for
        /// meanwhile. A failure of the later slices is reported with this step.
        ado::RecordsetPtr Execute(ado::Connection& connection, const QString& statement);
        /// Work that needs the whole result (and may run statements of its own), done once
        /// the read has finished, with the same failure handling.
        void AfterRead(std::function<void()> work);

    private:
        friend class SearchRunner;
        Run(SearchRunner& runner, quint64 ticket) : m_runner(runner), m_ticket(ticket) {}
        SearchRunner& m_runner;
        quint64 m_ticket;
        int m_readLine = 0;
        ado::RecordsetPtr m_result;
        std::function<void()> m_afterRead;
    };

    /// Runs one search: `body` does the dialog's steps through `run`. A failure calls
    /// onFailure(step) inside the exception handler (where the failure can be read); a
    /// search that was overtaken by a newer one ends silently.
    void Search(const std::function<void(Run& run)>& body, std::function<void(int line)> onFailure);

    /// Reads the rest of the current result now, with the hourglass; a failure is reported
    /// as the search's own.
    void FinishRead();
    /// Whether a result is still being read or a search waits to run.
    bool IsBusy() const;

    /// FinishRead of the runner that fills `grid`, if it has one.
    static void FinishReadOf(const flexgrid::FlexGrid& grid);
    /// Whether any runner is busy.
    static bool AnyBusy();
    /// Lets the event loop run until no runner is busy (scripted runs wait so).
    static void WaitUntilIdle();

    /// How the reading is paced. The first slice reads at least firstRows rows (all of them
    /// when negative) and goes on while the search has run less than firstMs; each later
    /// slice fetches sliceRows rows at a time while it has run less than sliceMs (at least
    /// once). Input is handled inside the engine after pumpMs without it. The grid hears of
    /// new rows at most every announceMs (each time it lays out and repaints).
    struct Pace {
        int firstRows = 100;
        int firstMs = 20;
        int sliceRows = 256;
        int sliceMs = 25;
        int pumpMs = 20;
        int announceMs = 100;
    };
    static void SetPace(const Pace& pace);
    static Pace CurrentPace();

private:
    struct Current {
        ado::RecordsetPtr result;
        std::function<void(int)> onFailure;
        int readLine = 0;
        std::function<void()> afterRead;
    };

    bool isCurrent(quint64 ticket) const { return ticket == m_wanted; }
    void readFirstSlice(const ado::RecordsetPtr& result);
    void readSlice();
    void readFinished();
    /// The current result reads no more: reports its failure, drops it when it was
    /// cancelled, or finishes it.
    void concludeRead();
    /// Called inside an exception handler: the read ended with a failure.
    void failed();
    void runWaitingSearch();
    bool yieldInsideEngine();
    bool fetch(const ado::RecordsetPtr& result, int rows);

    QPointer<flexgrid::FlexGrid> m_grid;
    std::function<void()> m_search;
    bool m_inputInsideEngine = true;
    quint64 m_wanted = 0;
    bool m_fetching = false;
    bool m_searchWaiting = false;
    Current m_current;
    QTimer m_slices;
    QElapsedTimer m_sinceInput;
};

} // namespace common
