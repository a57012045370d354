#pragma once

#include <atomic>

namespace com {

/// Counts what keeps the library in use: live COM objects (clsMain and connection
/// objects) and class-factory locks. DllCanUnloadNow asks CanUnload(). Thread-safe.
class ServerLifetime {
public:
    static void ObjectCreated() { s_objects.fetch_add(1); }
    static void ObjectDestroyed() { s_objects.fetch_sub(1); }
    static void Lock() { s_locks.fetch_add(1); }
    static void Unlock() { s_locks.fetch_sub(1); }
    static bool CanUnload() { return s_objects.load() == 0 && s_locks.load() == 0; }

private:
    static inline std::atomic<long> s_objects{0};
    static inline std::atomic<long> s_locks{0};
};

} // namespace com
