/*
 * Intercepts the ODBC driver manager's entry points and the socket send() and recv() calls. Each
 * exported function here looks up the next definition with dlsym(RTLD_NEXT), bumps its counters
 * and forwards the call unchanged. Any thread may update the counters, which are atomics. The
 * socket map, the entered list and the recording share one mutex. Reset clears the counts before a
 * measured span, and MarkMainThread must run first so that calls can be attributed to the main
 * thread.
 */
#include "odbccalls.h"

#include <QString>
#include <chrono>
#include <dlfcn.h>
#include <mutex>
#include <sql.h>
#include <sqlext.h>
#include <sys/socket.h>
#include <thread>
#include <unordered_map>

namespace bench::odbccalls {

std::atomic<long> execDirect{0};
std::atomic<long> execute{0};
std::atomic<long> endTran{0};
std::atomic<long> autocommit{0};
std::atomic<long> cancels{0};
std::atomic<long> wireRequests{0};
// Reset leaves these two as they are; execsInDriver falls back on its own as calls return.
std::atomic<long long> lastExecEnteredNs{0};
std::atomic<int> execsInDriver{0};
std::atomic<long> mainThreadCancels{0};
std::atomic<long long> longestMainThreadCancelNs{0};

namespace {
std::mutex g_mutex;
bool g_recording = false;
QStringList g_recorded;
// Per socket: whether its last call was a send.
std::unordered_map<int, bool> g_lastWasSend;
// A default-constructed id matches no thread, so before MarkMainThread no call counts as made on
// the main thread.
std::atomic<std::thread::id> g_mainThread{};
std::vector<Entered> g_entered;

template <typename F>
F next(const char* name)
{
    // Finds the definition that follows this program's in the library search order (unixODBC's, or
    // the C library's for the sockets), so the exported functions below can forward to it.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void onSend(int socket)
{
    const std::lock_guard lock(g_mutex);
    // A socket seen for the first time counts as a new request; after that only a send that
    // follows a receive does. Example: send, send, recv, send on one socket gives two requests.
    auto [at, added] = g_lastWasSend.try_emplace(socket, false);
    if (added || !at->second)
        ++wireRequests;
    at->second = true;
}

void onReceive(int socket)
{
    const std::lock_guard lock(g_mutex);
    g_lastWasSend[socket] = false;
}
} // namespace

void Reset()
{
    execDirect = execute = endTran = autocommit = cancels = wireRequests = mainThreadCancels = 0;
    longestMainThreadCancelNs = 0;
    const std::lock_guard lock(g_mutex);
    g_entered.clear();
}

std::vector<Entered> EnteredSinceReset()
{
    const std::lock_guard lock(g_mutex);
    return g_entered;
}

void MarkMainThread() { g_mainThread = std::this_thread::get_id(); }

long RoundTrips() { return execDirect + execute + endTran; }

void Record(bool on)
{
    const std::lock_guard lock(g_mutex);
    g_recording = on;
    if (on)
        g_recorded.clear();
}

QStringList Recorded()
{
    const std::lock_guard lock(g_mutex);
    return g_recorded;
}

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace bench::odbccalls

using namespace bench::odbccalls;

extern "C" {
SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length)
{
    // Only the wide form adds to EnteredSinceReset (the first 64 entries after Reset, text cut to
    // 60 characters) and to the recording. With SQL_NTS the text runs to its terminator, so
    // fromUtf16 gets -1.
    static const auto real = next<SQLRETURN (*)(SQLHSTMT, SQLWCHAR*, SQLINTEGER)>("SQLExecDirectW");
    ++execDirect;
    lastExecEnteredNs = NowNs();
    {
        const std::lock_guard lock(g_mutex);
        if (g_entered.size() < 64)
            g_entered.push_back({lastExecEnteredNs, std::this_thread::get_id() == g_mainThread.load(),
                                 QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                                                    length == SQL_NTS ? -1 : std::min<qsizetype>(length, 60))
                                     .left(60)});
        if (g_recording)
            g_recorded << QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                                             length == SQL_NTS ? -1 : qsizetype(length));
    }
    // Counted around the real call only, so a value above zero means a statement is inside the
    // driver right now, for example on another thread.
    ++execsInDriver;
    const SQLRETURN rc = real(statement, text, length);
    --execsInDriver;
    return rc;
}
SQLRETURN SQL_API SQLExecDirect(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length)
{
    static const auto real = next<SQLRETURN (*)(SQLHSTMT, SQLCHAR*, SQLINTEGER)>("SQLExecDirect");
    // The narrow form is counted and timed like the wide one but adds nothing to the entered list
    // or the recording.
    ++execDirect;
    lastExecEnteredNs = NowNs();
    return real(statement, text, length);
}
SQLRETURN SQL_API SQLExecute(SQLHSTMT statement)
{
    static const auto real = next<SQLRETURN (*)(SQLHSTMT)>("SQLExecute");
    ++execute;
    return real(statement);
}
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion)
{
    static const auto real = next<SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT)>("SQLEndTran");
    ++endTran;
    return real(type, handle, completion);
}
SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    static const auto real = next<SQLRETURN (*)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)>("SQLSetConnectAttrW");
    if (attribute == SQL_ATTR_AUTOCOMMIT)
        ++autocommit;
    return real(connection, attribute, value, length);
}
SQLRETURN SQL_API SQLCancel(SQLHSTMT statement)
{
    static const auto real = next<SQLRETURN (*)(SQLHSTMT)>("SQLCancel");
    ++cancels;
    const long long start = NowNs();
    const SQLRETURN rc = real(statement);
    // The real call is timed on every thread, but only calls on the marked main thread feed
    // mainThreadCancels and the largest duration since Reset.
    if (std::this_thread::get_id() == g_mainThread.load()) {
        ++mainThreadCancels;
        const long long took = NowNs() - start;
        if (took > longestMainThreadCancelNs)
            longestMainThreadCancelNs = took;
    }
    return rc;
}
ssize_t send(int socket, const void* buffer, size_t length, int flags)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, int)>("send");
    onSend(socket);
    return real(socket, buffer, length, flags);
}
ssize_t recv(int socket, void* buffer, size_t length, int flags)
{
    static const auto real = next<ssize_t (*)(int, void*, size_t, int)>("recv");
    const ssize_t got = real(socket, buffer, length, flags);
    // Only a read that got bytes marks the socket as receiving; an error or a closed connection
    // (zero or less) leaves its state.
    if (got > 0)
        onReceive(socket);
    return got;
}
}
