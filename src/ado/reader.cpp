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
    int wakeFd = -1;               // signals the owning thread's event loop; -1: nobody listens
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
class Disposer {
public:
    static Disposer& Instance()
    {
        static Disposer disposer;
        return disposer;
    }

    void Free(Recordset* rows)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_open) {
                if (!m_thread.joinable())
                    start();
                m_waiting.push_back(rows);
                m_changed.notify_one();
                return;
            }
        }
        delete rows; // at exit, after the thread has ended
    }

    ~Disposer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = false;
        }
        m_changed.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Disposer() = default;

    void start()
    {
        m_thread = std::thread(&Disposer::run, this);
        nameThread(m_thread, "QivDisposer");
        // Nobody waits for a free: the thread runs only when nothing else of the process
        // wants its core. A thread that wakes (the GUI thread, or the threads Qt's raster
        // painter hands a large fill to and then waits for) takes the core from it at once.
        sched_param idle{};
        pthread_setschedparam(m_thread.native_handle(), SCHED_IDLE, &idle);
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_open || !m_waiting.empty(); });
            std::vector<Recordset*> rows = std::exchange(m_waiting, {});
            lock.unlock();
            for (Recordset* one : rows)
                delete one;
            lock.lock();
            if (!m_open && m_waiting.empty())
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Recordset*> m_waiting;
    bool m_open = true;
    std::thread m_thread;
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
        return take(into, lock, stopped, true);
    }

    // One slice per turn of the event loop: the first screenful is the first slice, and the
    // owning thread gets back to its input between slices.
    bool FetchArrived(Recordset& into, bool& stopped) override
    {
        std::unique_lock lock(m_channel->mutex);
        return take(into, lock, stopped, true);
    }

    void Cancel() override { m_channel->stop(); }

    void Shown() override
    {
        const std::lock_guard lock(m_channel->mutex);
        m_channel->shown = true;
        m_channel->changed.notify_all();
    }

private:
    bool take(Recordset& into, std::unique_lock<std::mutex>& lock, bool& stopped, bool oneSlice)
    {
        Reader::Channel& channel = *m_channel;
        channel.notified = false;
        if (channel.fieldsKnown && into.FieldCountKnown() == 0)
            into.SetFields(channel.fields);
        const auto append = [&into](std::unique_ptr<Recordset> slice) {
            into.AppendRows(std::move(*slice));
            freeRows(slice.release()); // what was copied from it is freed off this thread
        };
        if (oneSlice && channel.slices.size() > 1) {
            std::unique_ptr<Recordset> slice = std::move(channel.slices.front());
            channel.slices.erase(channel.slices.begin());
            channel.notifyLocked(); // the rest on the next turn
            lock.unlock();
            append(std::move(slice));
            return true;
        }
        std::vector<std::unique_ptr<Recordset>> slices(std::make_move_iterator(channel.slices.begin()),
                                                       std::make_move_iterator(channel.slices.end()));
        channel.slices.clear();
        const bool ended = channel.finished;
        const std::optional<DbError> failure = channel.failure;
        const bool wasStopped = channel.stopped;
        lock.unlock();
        for (auto& slice : slices)
            append(std::move(slice));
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
