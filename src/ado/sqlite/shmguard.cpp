#include "ado/sqlite/shmguard.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ado::shmguard {

namespace {

// The "-shm" paths of the databases guarded, written once each under the mutex and read by
// the handler without it: an entry's path is complete before its flag says so.
constexpr int kMaxPaths = 64;
constexpr int kMaxPathBytes = 1024;

struct Entry {
    std::atomic<bool> used{false};
    char path[kMaxPathBytes] = {};
};

Entry g_entries[kMaxPaths];
std::mutex g_registering;
std::atomic<unsigned> g_repairs{0};
struct sigaction g_previous;

bool guarded(const char* path)
{
    for (const Entry& entry : g_entries)
        if (entry.used.load(std::memory_order_acquire) && std::strcmp(entry.path, path) == 0)
            return true;
    return false;
}

// What the handler reads of one line of /proc/self/maps.
struct Mapping {
    unsigned long start = 0, end = 0, offset = 0, inode = 0;
    const char* path = nullptr; // inside the line, 0-terminated
};

// Hexadecimal (base 16) or decimal digits at *text, moving past them; false when none.
bool number(const char*& text, int base, unsigned long& value)
{
    value = 0;
    const char* const from = text;
    for (;; ++text) {
        const char c = *text;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        value = value * unsigned(base) + unsigned(digit);
    }
    return text != from;
}

bool skip(const char*& text, char c)
{
    if (*text != c)
        return false;
    ++text;
    return true;
}

void skipField(const char*& text)
{
    while (*text && *text != ' ')
        ++text;
    while (*text == ' ')
        ++text;
}

// "start-end perms offset dev inode   path"
bool parse(char* line, Mapping& mapping)
{
    const char* text = line;
    if (!number(text, 16, mapping.start) || !skip(text, '-') || !number(text, 16, mapping.end) || !skip(text, ' '))
        return false;
    skipField(text); // permissions
    if (!number(text, 16, mapping.offset) || !skip(text, ' '))
        return false;
    skipField(text); // device
    if (!number(text, 10, mapping.inode))
        return false;
    while (*text == ' ')
        ++text;
    mapping.path = text;
    return *text == '/';
}

// Finds the mapping holding `address` in /proc/self/maps. Only async-signal-safe calls.
bool findMapping(unsigned long address, char* line, size_t lineSize, Mapping& mapping)
{
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return false;
    char buffer[4096];
    size_t used = 0; // bytes of the current line in `line`
    bool found = false;
    for (;;) {
        const ssize_t got = read(maps, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got && !found; ++i) {
            if (buffer[i] != '\n') {
                if (used + 1 < lineSize)
                    line[used++] = buffer[i];
                continue;
            }
            line[used] = '\0';
            used = 0;
            if (parse(line, mapping) && mapping.start <= address && address < mapping.end)
                found = true;
        }
        if (found)
            break;
    }
    close(maps);
    return found;
}

// Grows a truncated "-shm" file back over the mapping that faulted at `address`.
bool repair(void* address)
{
    char line[kMaxPathBytes + 128];
    Mapping mapping;
    if (!findMapping(reinterpret_cast<unsigned long>(address), line, sizeof line, mapping) || !guarded(mapping.path))
        return false;
    const int fd = open(mapping.path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    const off_t needed = off_t(mapping.offset + (mapping.end - mapping.start));
    bool repaired = false;
    // The same file as the one mapped (not a new one put in its place), shorter than the map.
    if (fstat(fd, &status) == 0 && status.st_ino == mapping.inode)
        repaired = status.st_size >= needed || ftruncate(fd, needed) == 0;
    close(fd);
    return repaired;
}

void onBusError(int number, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (info && info->si_code == BUS_ADRERR && repair(info->si_addr)) {
        g_repairs.fetch_add(1, std::memory_order_relaxed);
        errno = savedErrno;
        return; // the faulting read runs again, now inside the file
    }
    errno = savedErrno;
    // Not a fault of ours: what would have happened without this handler.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(number, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(number);
        return;
    }
    // The default action: the read faults again on return and ends the process.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
}

void install()
{
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

void Guard(const QString& databasePath)
{
    if (databasePath.isEmpty())
        return;
    static std::once_flag installed;
    std::call_once(installed, install);
    // The kernel names a mapped file by its path with every link resolved.
    const QString canonical = QFileInfo(databasePath).canonicalFilePath();
    const QByteArray shm = (canonical.isEmpty() ? databasePath : canonical).toLocal8Bit() + "-shm";
    if (shm.size() >= kMaxPathBytes)
        return;
    const std::lock_guard<std::mutex> lock(g_registering);
    if (guarded(shm.constData()))
        return;
    for (Entry& entry : g_entries) {
        if (entry.used.load(std::memory_order_relaxed))
            continue;
        std::memcpy(entry.path, shm.constData(), size_t(shm.size()) + 1);
        entry.used.store(true, std::memory_order_release);
        return;
    }
}

unsigned Repairs() { return g_repairs.load(std::memory_order_relaxed); }

} // namespace ado::shmguard
