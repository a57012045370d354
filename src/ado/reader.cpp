#include "ado/reader.h"

#include "ado/readerwait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>
#include <vector>

#include <malloc.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace ado {

/// One read on its way from the reader thread to the recordset of the owning thread.
/// Every member but `cancel` is guarded by `mutex`.
struct Reader::Channel {
    std::mutex mutex;
    std::condition_variable changed;

    // Written by the reader thread.
    bool fieldsKnown = false;
    std::vector<Field> fields;
    // Rows read, not yet taken, oldest first. Their table grows on the reader thread only
    // (a vector keeps its storage when emptied), so the owning thread never frees what the
    // reader thread allocated (see Disposer).
    std::vector<std::unique_ptr<Recordset>> slices;
    bool finished = false;
    bool stopped = false;
    std::optional<DbError> failure;
    bool inEngine = false; // inside the statement: `interrupt` may be called

    // Written by the owning thread.
    std::atomic<bool> cancel{false};
    std::function<void()> interrupt;
    int wakeFd = -1;               // signals the owning thread's event loop; -1: nobody listens (any more)
    bool listening = false;        // whether the recordset still wants deliveries
    bool notified = false;         // signalled, and the rows not taken yet
    bool shown = false;            // the first slice is on screen, or the rest is waited for
    std::function<void()> deliver; // called on the owning thread only

    // With `mutex` held: signals the owning thread once, until it has taken the rows.
    void notifyLocked()
    {
        changed.notify_all();
        if (listening && wakeFd >= 0 && !notified) {
            notified = true;
            const quint64 one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
        }
    }

    // From the owning thread: no more rows are wanted. The engine is asked to stop at once;
    // nothing waits for it.
    void stop()
    {
        const std::lock_guard lock(mutex);
        if (!finished && !cancel.exchange(true) && inEngine && interrupt)
            interrupt();
        listening = false;
        changed.notify_all(); // a reader holding after its first slice stops at once
    }
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kYieldEvery = std::chrono::microseconds(500);

/// Names a thread: top -H, perf and debuggers show it.
void nameThread(std::thread& thread, const char* name) { pthread_setname_np(thread.native_handle(), name); }

/// Frees rows on a thread of its own. Most of a result's memory comes from the reader
/// thread's malloc arena, and freeing it takes that arena's lock, which the reader thread's
/// engine may hold for long stretches (a sort giving back a million records at once): the
/// GUI thread must not wait there, so the slices it has copied from and the results it
/// drops are freed here.
///
/// What is freed stays with the allocator: glibc keeps freed blocks in its arenas (the GUI
/// thread's, the reader thread's) for the next allocations and gives back only the top of
/// the main heap. A dropped million-row result would keep some 100 MB resident for the rest
/// of the session. Once frees have added up and the process has been quiet for a moment (no
/// read handing slices over, nothing left to free), a second thread trims every arena
/// (malloc_trim: the free pages inside each one go back to the system). It waits for the
/// quiet so that a search streaming its rows, which frees a slice every few milliseconds
/// and would take the same memory again at once, is not made to fault it back in page by page.
class Disposer {
public:
    static Disposer& Instance()
    {
        static Disposer disposer;
        return disposer;
    }

    /// Hands rows over without taking a lock the disposer thread may hold: that thread runs
    /// at idle priority, and under load it can wait long for a core while holding one.
    void Free(Recordset* rows)
    {
        if (!m_open.load(std::memory_order_acquire)) {
            delete rows; // at exit, after the thread has ended
            return;
        }
        std::call_once(m_started, [this] { start(); });
        auto* node = new Handed{rows, m_handed.load(std::memory_order_relaxed)};
        while (
            !m_handed.compare_exchange_weak(node->next, node, std::memory_order_release, std::memory_order_relaxed)) {
        }
        m_handovers.fetch_add(1, std::memory_order_release);
        m_handovers.notify_one();
    }

    /// From the reader thread: a read has ended, and the engine has freed what it held for
    /// the statement (its sorter, temporary tables, pages beyond the cache's pool) on that
    /// thread, without the disposer: the arenas are trimmed once all is quiet, as after a free.
    void ReadEnded()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_open || !m_thread.joinable())
            return;
        m_freedSinceTrim = std::max(m_freedSinceTrim, kTrimAfter);
        m_lastFree = Clock::now();
        m_changed.notify_all();
    }

    /// Waits until everything handed over is freed and, where a trim was due, the memory
    /// went back.
    void WaitUntilGivenBack()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] {
            return !m_open || (!m_handed.load() && !m_freeing && !m_trimming && m_freedSinceTrim < kTrimAfter);
        });
    }

    ~Disposer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = false;
        }
        m_handovers.fetch_add(1);
        m_handovers.notify_all();
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        if (m_trimmer.joinable())
            m_trimmer.join();
    }

private:
    /// Bytes freed after which the arenas are trimmed, and the quiet that trim waits for.
    static constexpr qsizetype kTrimAfter = qsizetype(2) << 20;
    static constexpr auto kQuiet = std::chrono::milliseconds(250);

    Disposer() = default;

    void start()
    {
        const std::lock_guard lock(m_mutex); // the reader thread's ReadEnded looks at the threads
        m_thread = std::thread(&Disposer::run, this);
        nameThread(m_thread, "QivDisposer");
        // Nobody waits for a free: the thread runs only when nothing else of the process
        // wants its core. A thread that wakes (the GUI thread, or the threads Qt's raster
        // painter hands a large fill to and then waits for) takes the core from it at once.
        sched_param idle{};
        pthread_setschedparam(m_thread.native_handle(), SCHED_IDLE, &idle);
        // The trim holds each arena's lock while it hands that arena's free pages back (the
        // main arena's too, which the GUI thread allocates from): it runs at the ordinary
        // priority, so that no other thread of the process or the machine keeps it off a core
        // with that lock held.
        m_trimmer = std::thread(&Disposer::trim, this);
        nameThread(m_trimmer, "QivTrimmer");
    }

    void run()
    {
        for (;;) {
            const unsigned seen = m_handovers.load(std::memory_order_acquire);
            std::unique_lock lock(m_mutex);
            m_freeing = true;
            Handed* handed = m_handed.exchange(nullptr, std::memory_order_acquire);
            if (!handed) {
                m_freeing = false;
                if (!m_open)
                    return;
                lock.unlock();
                m_handovers.wait(seen, std::memory_order_acquire);
                continue;
            }
            lock.unlock();
            qsizetype bytes = 0;
            while (handed) {
                bytes += handed->rows->MemoryBytes();
                delete handed->rows;
                delete std::exchange(handed, handed->next);
            }
            lock.lock();
            m_freeing = false;
            m_freedSinceTrim += bytes;
            m_lastFree = Clock::now();
            m_changed.notify_all();
        }
    }

    void trim()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_open || m_freedSinceTrim >= kTrimAfter; });
            // Quiet: nothing left to free and nothing freed for a while.
            while (m_open && (m_handed.load() || m_freeing || Clock::now() - m_lastFree < kQuiet)) {
                if (m_handed.load() || m_freeing)
                    m_changed.wait(lock);
                else
                    m_changed.wait_until(lock, m_lastFree + kQuiet);
            }
            if (!m_open)
                return;
            m_freedSinceTrim = 0;
            m_trimming = true;
            lock.unlock();
            malloc_trim(0);
            lock.lock();
            m_trimming = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    /// Rows handed over and not yet taken by the thread, newest first (pushed without a lock).
    struct Handed {
        Recordset* rows;
        Handed* next;
    };
    std::atomic<Handed*> m_handed{nullptr};
    /// Counts the hand-overs: the thread waits on it for the next one.
    std::atomic<unsigned> m_handovers{0};
    std::once_flag m_started;
    bool m_freeing = false;
    qsizetype m_freedSinceTrim = 0; // bytes, by the recordsets' own account
    Clock::time_point m_lastFree;
    bool m_trimming = false;
    std::atomic<bool> m_open{true};
    std::thread m_thread;
    std::thread m_trimmer;
};

// Every recordset of a read is freed by the disposer. One still reading lets go of its read
// first, here: the read stops at once, and its channel ends on this thread.
void freeRows(Recordset* rows)
{
    rows->Abandon();
    Disposer::Instance().Free(rows);
}

// Every read that has not ended, for WaitForStoppedReads.
std::mutex readsMutex;
std::vector<std::weak_ptr<Reader::Channel>>& reads()
{
    static std::vector<std::weak_ptr<Reader::Channel>> all;
    return all;
}

/// The rows of a read on the reader thread, as the owning thread's recordset takes them.
class ReaderSource : public RowSource {
public:
    explicit ReaderSource(std::shared_ptr<Reader::Channel> channel) : m_channel(std::move(channel)) {}
    ~ReaderSource() override
    {
        // The recordset is dropped or has ended: a read still going is not wanted any more.
        m_channel->stop();
    }

    bool Threaded() const override { return true; }

    void AwaitFields(Recordset& into) override
    {
        std::unique_lock lock(m_channel->mutex);
        m_channel->changed.wait(lock, [this] { return m_channel->fieldsKnown || m_channel->finished; });
        if (m_channel->fieldsKnown && into.FieldCountKnown() == 0)
            into.SetFields(m_channel->fields);
    }

    bool Fetch(Recordset& into, int, const std::function<bool()>&, bool& stopped) override
    {
        std::unique_lock lock(m_channel->mutex);
        m_channel->shown = true; // the rest is waited for: no holding back
        m_channel->changed.notify_all();
        m_channel->changed.wait(lock, [this] { return !m_channel->slices.empty() || m_channel->finished; });
        return take(into, lock, stopped);
    }

    // One slice per turn of the event loop: the first screenful is the first slice, and the
    // owning thread gets back to its input between slices.
    bool FetchArrived(Recordset& into, bool& stopped) override
    {
        std::unique_lock lock(m_channel->mutex);
        return take(into, lock, stopped);
    }

    void Cancel() override { m_channel->stop(); }

    void Shown() override
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->shown = true;
        m_channel->changed.notify_all();
    }

private:
    // Takes the oldest slice; the others wait for the next call, signalled anew. Once the read
    // has ended, the call that takes its last slice (or finds none) ends it here too: its
    // failure is thrown, or false returned.
    bool take(Recordset& into, std::unique_lock<std::mutex>& lock, bool& stopped)
    {
        Reader::Channel& channel = *m_channel;
        channel.notified = false;
        if (channel.fieldsKnown && into.FieldCountKnown() == 0)
            into.SetFields(channel.fields);
        const auto append = [&into](std::unique_ptr<Recordset> slice) {
            into.AppendRows(std::move(*slice));
            freeRows(slice.release()); // what was copied from it is freed off this thread
        };
        if (channel.slices.size() > 1) {
            std::unique_ptr<Recordset> slice = std::move(channel.slices.front());
            channel.slices.erase(channel.slices.begin());
            channel.notifyLocked(); // the rest on the next turn
            lock.unlock();
            append(std::move(slice));
            return true;
        }
        std::unique_ptr<Recordset> last; // none when the reader thread has handed over nothing new
        if (!channel.slices.empty()) {
            last = std::move(channel.slices.front());
            channel.slices.clear();
        }
        const bool ended = channel.finished;
        const std::optional<DbError> failure = channel.failure;
        const bool wasStopped = channel.stopped;
        lock.unlock();
        if (last)
            append(std::move(last));
        if (!ended)
            return true;
        if (failure)
            throw *failure;
        stopped = wasStopped;
        return false;
    }

    std::shared_ptr<Reader::Channel> m_channel;
};

} // namespace

void WaitUntilMemoryGivenBack() { Disposer::Instance().WaitUntilGivenBack(); }

void WaitForStoppedReads()
{
    std::vector<std::weak_ptr<Reader::Channel>> all;
    {
        const std::lock_guard lock(readsMutex);
        std::erase_if(reads(), [](const std::weak_ptr<Reader::Channel>& c) { return c.expired(); });
        all = reads();
    }
    for (const std::weak_ptr<Reader::Channel>& weak : all) {
        const std::shared_ptr<Reader::Channel> channel = weak.lock();
        if (!channel)
            continue;
        std::unique_lock lock(channel->mutex);
        channel->changed.wait(lock, [&] { return channel->finished || !channel->cancel; });
    }
}

Reader::Reader()
{
    // Deliveries need an event loop on this thread; without one, whoever wants the rows
    // waits for them.
    if (QCoreApplication::instance() && QAbstractEventDispatcher::instance()) {
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wakeFd >= 0) {
            m_wake = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
            QObject::connect(m_wake.get(), &QSocketNotifier::activated, m_wake.get(), [this] { deliver(); });
        }
    }
}

void Reader::deliver()
{
    quint64 count = 0;
    [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
    std::erase_if(m_delivering, [](const std::weak_ptr<Channel>& channel) { return channel.expired(); });
    // A delivery may start another read (which joins the list): walk a copy.
    const std::vector<std::weak_ptr<Channel>> channels = m_delivering;
    for (const std::weak_ptr<Channel>& weak : channels) {
        const std::shared_ptr<Channel> channel = weak.lock();
        if (!channel)
            continue;
        bool due;
        {
            const std::lock_guard lock(channel->mutex);
            due = channel->notified && channel->listening;
        }
        if (due)
            channel->deliver();
    }
}

Reader::~Reader()
{
    StopAll();
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_wake.reset();
    // A read that has ended may still hold slices its recordset has not taken, and taking
    // one signals the rest. Once closed, the descriptor's number goes to the next file the
    // process opens: no channel writes to it from here on.
    for (const std::weak_ptr<Channel>& weak : m_delivering) {
        if (const std::shared_ptr<Channel> channel = weak.lock()) {
            const std::lock_guard lock(channel->mutex);
            channel->wakeFd = -1;
        }
    }
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

RecordsetPtr Reader::Read(std::function<RecordsetPtr()> start, std::function<void()> interrupt, const ReadPace& pace,
                          RowPass pass)
{
    auto channel = std::make_shared<Channel>();
    channel->interrupt = std::move(interrupt);
    auto front = std::shared_ptr<Recordset>(new Recordset, freeRows);
    // Rows are delivered on this thread, while the recordset lives and wants them.
    channel->wakeFd = m_wake ? m_wakeFd : -1;
    channel->listening = true;
    channel->deliver = [weak = std::weak_ptr<Recordset>(front)] {
        if (const RecordsetPtr records = weak.lock()) {
            try {
                records->TakeArrived();
            } catch (const DbError&) {
                // Kept by the recordset (Failure) for whoever concludes the read.
            }
        }
    };
    front->FinishFill();
    front->SetSource(std::make_unique<ReaderSource>(channel));
    std::erase_if(m_delivering, [](const std::weak_ptr<Channel>& c) { return c.expired(); });
    m_delivering.push_back(channel);
    {
        const std::lock_guard lock(readsMutex);
        std::erase_if(reads(), [](const std::weak_ptr<Channel>& c) { return c.expired(); });
        reads().push_back(channel);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back({std::move(channel), std::move(start), pace, std::move(pass)});
        if (!m_thread.joinable()) {
            m_thread = std::thread(&Reader::run, this);
            nameThread(m_thread, "QivReader");
        }
    }
    m_changed.notify_all();
    return front;
}

void Reader::WaitIdle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_jobs.empty() && !m_running; });
}

void Reader::StopAll()
{
    {
        const std::lock_guard lock(m_mutex);
        for (const Job& job : m_jobs)
            job.channel->stop();
        if (m_running)
            m_running->stop();
    }
    WaitIdle();
}

void Reader::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = job.channel;
        }
        read(*job.channel, job.start, job.pace, job.pass);
        job.start = nullptr; // what it holds goes on this thread, before the connection is handed back
        Disposer::Instance().ReadEnded();
        {
            const std::lock_guard lock(m_mutex);
            m_running.reset();
        }
        m_changed.notify_all();
    }
}

void Reader::read(Channel& channel, const std::function<RecordsetPtr()>& start, const ReadPace& pace,
                  const RowPass& pass)
{
    const auto stopAsked = [&channel] { return channel.cancel.load(); };
    bool passOnSlices = false; // the pass runs here, over each slice, not in the engine's source
    // A slice is queued as it is: its cells are copied once, when the owning thread takes it.
    // Whether rows went over.
    const auto handOver = [&](RecordsetPtr& rows) {
        std::unique_ptr<Recordset> slice = rows->TakeRows();
        if (passOnSlices) {
            slice = slice->KeptRows(pass);
            if (slice->RowCount() == 0)
                return false;
        }
        const std::lock_guard lock(channel.mutex);
        channel.slices.push_back(std::move(slice));
        channel.notifyLocked();
        return true;
    };
    RecordsetPtr rows;
    std::optional<DbError> failure;
    try {
        {
            const std::lock_guard lock(channel.mutex);
            channel.inEngine = !channel.cancel;
        }
        if (!stopAsked()) {
            rows = start();
            // The engine's own source looks at the rows before they are stored, where it can.
            passOnSlices = pass && !rows->OfferPass(pass);
            {
                const std::lock_guard lock(channel.mutex);
                for (int c = 0; c < rows->FieldCount(); ++c)
                    channel.fields.push_back(rows->FieldAt(c));
                channel.fieldsKnown = true;
                channel.changed.notify_all();
            }
            int target = pace.firstRows < 0 ? INT_MAX : std::max(1, pace.firstRows);
            int ms = pace.firstRows < 0 ? 0 : pace.firstMs;
            Clock::time_point since = Clock::now();
            Clock::time_point yielded = since;
            bool handedFirst = false;
            while (rows->IsReading() && !stopAsked()) {
                const int missing = target - rows->RowCount();
                rows->FetchRows(std::clamp(missing > 0 ? missing : pace.sliceRows, 1, std::max(1, pace.sliceRows)),
                                stopAsked);
                // Every half millisecond the threads waiting for this core go first. The GUI
                // thread's paint waits for the threads Qt's raster painter hands large fills
                // to, and the scheduler queues a woken thread behind a running one for the
                // rest of its time slice: on a two-core machine a scroll bar's paint waited up
                // to 5 ms behind the reader. With nobody waiting, a yield returns at once.
                const Clock::time_point now = Clock::now();
                if (now - yielded >= kYieldEvery) {
                    std::this_thread::yield();
                    yielded = now;
                }
                const bool due = rows->RowCount() >= target
                                 || (ms > 0 && rows->RowCount() > 0 && now - since >= std::chrono::milliseconds(ms));
                if (due && rows->IsReading() && !stopAsked()) {
                    // The first rows handed over are painted before the rest is read (see
                    // ReadPace).
                    if (handOver(rows) && !handedFirst) {
                        handedFirst = true;
                        std::unique_lock lock(channel.mutex);
                        channel.changed.wait_for(lock, std::chrono::milliseconds(std::max(0, pace.holdFirstMs)),
                                                 [&] { return channel.shown || channel.cancel.load(); });
                    }
                    // After the first screenful, a slice every sliceMs: a few large slices
                    // cost the owning thread far less than many small ones.
                    target = pace.sliceMs > 0 ? INT_MAX : std::max(1, pace.sliceRows);
                    ms = pace.sliceMs;
                    since = Clock::now();
                }
            }
        }
    } catch (const DbError& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = DbError(-1, QStringLiteral("QivBillSelect63"), QString::fromLocal8Bit(error.what()));
    }
    {
        const std::lock_guard lock(channel.mutex);
        channel.inEngine = false;
    }
    const bool stopped = stopAsked() || (rows && rows->WasCancelled());
    std::unique_ptr<Recordset> last;
    if (rows && !stopped && !failure && rows->RowCount() > 0) // a failed read's last rows are of no use
        last = passOnSlices ? rows->TakeRows()->KeptRows(pass) : rows->TakeRows();
    rows.reset(); // the statement is closed here, on the thread that ran it
    const std::lock_guard lock(channel.mutex);
    if (last)
        channel.slices.push_back(std::move(last));
    channel.finished = true;
    channel.stopped = stopped;
    if (!stopped)
        channel.failure = std::move(failure);
    channel.notifyLocked();
}

} // namespace ado
