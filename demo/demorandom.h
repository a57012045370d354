#pragma once

#include <QtGlobal>

#include <cstddef>
#include <string_view>
#include <vector>

namespace demo {

/// A small pseudo-random generator (splitmix64) whose output is the same on every platform
/// and standard library, so that a fixed seed always gives the same demo database.
class DemoRandom {
public:
    explicit DemoRandom(quint64 seed) : m_state(seed) {}
    /// A generator for one table: the seed mixed with the table's name, so that adding a
    /// table does not change the contents of the others.
    static DemoRandom ForTable(quint64 seed, std::string_view table);

    quint64 Next();
    /// A number in [0, n); 0 when n <= 0.
    int Below(int n);
    /// True in `percent` cases of 100.
    bool Chance(int percent) { return Below(100) < percent; }

    template <class T>
    const T& Pick(const std::vector<T>& items)
    {
        return items[std::size_t(Below(int(items.size())))];
    }

private:
    quint64 m_state;
};

} // namespace demo
