#pragma once

// The calls a bench program's ODBC connections make, counted where the program meets the
// driver manager and the network: the program defines the driver manager's functions below
// itself (it exports them: ENABLE_EXPORTS) and passes each on to unixODBC's own, and does
// the same for send() and recv(), which a driver built on libpq (psqlODBC) uses on its
// sockets. Whoever links this file gets the counting; nothing else changes.

#include <QStringList>
#include <atomic>
#include <vector>

namespace bench::odbccalls {

/// Statements executed (SQLExecDirect(W), SQLExecute), commits and rollbacks (SQLEndTran),
/// autocommit switches and cancels (SQLCancel) so far.
extern std::atomic<long> execDirect;
extern std::atomic<long> execute;
extern std::atomic<long> endTran;
extern std::atomic<long> autocommit;
extern std::atomic<long> cancels;
/// Requests on the wire: a send() on a socket whose last call was a recv() (or its first
/// call), that is one round trip to a server however many pieces the request is sent in.
extern std::atomic<long> wireRequests;
/// When the last SQLExecDirect(W) was entered (nanoseconds of the steady clock), and how
/// many are inside the driver now (entered, not returned).
extern std::atomic<long long> lastExecEnteredNs;
extern std::atomic<int> execsInDriver;
/// SQLCancel calls made on the thread that called MarkMainThread, and the longest of them
/// (nanoseconds), since Reset.
extern std::atomic<long> mainThreadCancels;
extern std::atomic<long long> longestMainThreadCancelNs;
void MarkMainThread();
/// The statements entered since Reset: when (steady clock, ns), on which thread (main or
/// not), and how their text begins; for a program that wants to show the order of events.
struct Entered {
    long long ns;
    bool mainThread;
    QString text;
};
std::vector<Entered> EnteredSinceReset();

/// Sets every count to zero.
void Reset();
/// Statements executed and commits: the round trips counted at the driver manager.
long RoundTrips();
/// Keeps the texts given to SQLExecDirectW while on (for a bare replay of them).
void Record(bool on);
QStringList Recorded();

long long NowNs();

} // namespace bench::odbccalls
