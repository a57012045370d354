// While a search's rows arrive, and when its result is dropped, the owning thread frees nothing
// the reader thread allocated. Freeing a block takes the lock of the malloc arena it came
// from, which the reader thread takes for every block it allocates while it reads: a GUI
// thread that freed the slices it had taken in queued for that lock, slice after slice, and
// left input unanswered for 150 ms at a time.
//
// This program replaces operator new and delete to know which thread made each block.

#include "ado/connection.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// In front of every block: the thread that made it.
struct alignas(std::max_align_t) Maker {
    std::thread::id thread;
};

std::atomic<bool> watching{false};
std::thread::id watched;          // the thread whose frees are counted
std::atomic<int> foreignFrees{0}; // its frees of blocks another thread made

void* allocate(std::size_t size)
{
    auto* maker = static_cast<Maker*>(std::malloc(sizeof(Maker) + size));
    if (!maker)
        throw std::bad_alloc();
    ::new (maker) Maker{std::this_thread::get_id()};
    return maker + 1;
}

void release(void* block) noexcept
{
    if (!block)
        return;
    Maker* maker = static_cast<Maker*>(block) - 1;
    if (watching.load(std::memory_order_acquire) && std::this_thread::get_id() == watched && maker->thread != watched)
        foreignFrees.fetch_add(1, std::memory_order_relaxed);
    std::free(maker);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }

namespace {

// Texts, integers and a column that mixes kinds and NULLs: every way a cell is taken in.
QString rowsOf(int count)
{
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT %1) "
                          "SELECT 'T' || x AS Name, x AS N, "
                          "CASE WHEN x % 7 = 0 THEN NULL WHEN x % 5 = 0 THEN 'five' ELSE x END AS M FROM c")
        .arg(count);
}

// Counts this thread's frees of blocks another thread made, while it lives.
class ForeignFrees {
public:
    ForeignFrees()
    {
        watched = std::this_thread::get_id();
        foreignFrees = 0;
        watching = true;
    }
    ~ForeignFrees() { watching = false; }
    int Count() const { return foreignFrees; }
};

class ReaderFrees : public ::testing::Test {
protected:
    ReaderFrees() : m_before(ado::Connection::CurrentReadPace())
    {
        ado::Connection::SetReadPace({10, 0, 100, 0}); // many small slices
    }
    ~ReaderFrees() override { ado::Connection::SetReadPace(m_before); }

    ado::ReadPace m_before;
    ado::ConnectionPtr m_db = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
};

TEST_F(ReaderFrees, NotWhileRowsArrive)
{
    const ado::RecordsetPtr rows = m_db->ExecuteSearch(rowsOf(50000));
    ASSERT_TRUE(rows->ReadsOnAnotherThread());
    int slices = 0;
    int foreignWhileReading = 0;
    {
        const ForeignFrees frees;
        rows->AddRowsListener(&slices, [&] {
            ++slices;
            if (rows->IsReading()) // the slice that ends the read also lets go of the read
                foreignWhileReading = frees.Count();
        });
        while (rows->IsReading())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    EXPECT_GE(slices, 20);
    EXPECT_EQ(foreignWhileReading, 0);
    ASSERT_EQ(rows->RecordCount(), 50000);
    EXPECT_EQ(rows->Text(49999, 0), QStringLiteral("T50000"));
    EXPECT_EQ(rows->Value(34, 2), QVariant()); // 35: NULL
    EXPECT_EQ(rows->Text(24, 2), QStringLiteral("five"));
    EXPECT_EQ(rows->Value(47, 2).toInt(), 48);
}

// As when a key starts the next search while the last one is still reading.
TEST_F(ReaderFrees, NotWhenAResultIsDroppedWhileItReads)
{
    ado::RecordsetPtr rows = m_db->ExecuteSearch(rowsOf(10000000));
    while (rows->RowCount() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(rows->IsReading());
    {
        const ForeignFrees frees;
        rows.reset();
        EXPECT_EQ(frees.Count(), 0);
    }
    // The read stopped and gave the connection back: the next statement runs.
    EXPECT_EQ(m_db->Execute(QStringLiteral("SELECT 42 AS N"))->Value(0, 0).toInt(), 42);
}

} // namespace
