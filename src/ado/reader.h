#pragma once

#include "ado/recordset.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QSocketNotifier;

namespace ado {

/// How a reader thread hands a search's rows over. The first slice is handed over once it
/// holds firstRows rows (the whole result when negative) or, with at least one row, once
/// firstMs have passed; every later slice sliceMs after the one before, or at sliceRows rows
/// when sliceMs is 0 (rows are then read sliceRows at a time between looks at the clock).
struct ReadPace {
    int firstRows = 100;
    int firstMs = 20;
    int sliceRows = 256;
    int sliceMs = 25;
    /// After the first slice the reader waits until its rows are on screen (RowSource::Shown)
    /// or for at most holdFirstMs: reading on meanwhile takes a core from the paint of the
    /// first screenful (the GUI thread and the display server) on a machine of two.
    int holdFirstMs = 30;
};

/// The reader thread of one connection: a search's statement is started, stepped and
/// fetched there, and its rows reach the recordset the caller got back, a slice at a time:
/// the reader thread signals the owning thread's event loop (an eventfd watched by a socket
/// notifier, so no Qt object crosses threads), which takes them in; whatever needs the
/// whole result can also wait for them. Made on the owning thread.
///
/// The connection is used by one thread at a time. The reader thread uses it from the start
/// of a read until the read has ended (its last rows read, failed or stopped); the thread
/// that owns the connection (the GUI thread) uses it only while the reader is idle, and
/// waits for that (WaitIdle) before any statement of its own. A read is stopped from the
/// owning thread by its recordset (Cancel, or dropping it) or by StopAll: the engine is asked
/// to stop inside the statement (the `interrupt` given to Read, e.g. sqlite3_interrupt or
/// SQLCancel, both callable from another thread). The recordset does not wait for that;
/// StopAll does.
class Reader {
public:
    Reader();
    /// Stops the read in flight and joins the thread. The recordsets of its reads may outlive
    /// it: they take their remaining rows without signalling anyone.
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    /// Starts a read; reads still in flight (stopped ones winding down) end first. `start`
    /// runs on the reader thread: it starts the statement and returns its recordset, fields
    /// known and rows still to read. `interrupt` is called from the owning thread to stop the
    /// engine while the reader thread is inside that statement. The recordset returned here
    /// gets the fields and rows as they come; its Cancel stops the read.
    /// A pass, when given, runs over every slice on the reader thread before it is handed
    /// over: only the rows it keeps arrive.
    RecordsetPtr Read(std::function<RecordsetPtr()> start, std::function<void()> interrupt, const ReadPace& pace,
                      RowPass pass = {});
    /// Waits until no read is in flight: the connection is the caller's again.
    void WaitIdle();
    /// Stops every read in flight and waits until they have ended.
    void StopAll();

    /// One read's rows on their way between the threads (internal).
    struct Channel;

private:
    void run();
    /// On the owning thread: the reader thread signalled; rows are taken in.
    void deliver();
    static void read(Channel& channel, const std::function<RecordsetPtr()>& start, const ReadPace& pace,
                     const RowPass& pass);

    struct Job {
        std::shared_ptr<Channel> channel;
        std::function<RecordsetPtr()> start;
        ReadPace pace;
        RowPass pass;
    };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::shared_ptr<Channel> m_running;
    bool m_quit = false;
    std::thread m_thread;
    int m_wakeFd = -1;
    std::unique_ptr<QSocketNotifier> m_wake;          // owning thread
    std::vector<std::weak_ptr<Channel>> m_delivering; // owning thread
};

} // namespace ado
