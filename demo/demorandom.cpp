/*
 * Turns a seed into a repeatable stream of 64-bit values: ForTable folds a table name into the
 * seed, Next advances and scrambles the state, and Below narrows a value to a range.
 */
#include "demorandom.h"

namespace demo {

DemoRandom DemoRandom::ForTable(quint64 seed, std::string_view table)
{
    quint64 hash = 1469598103934665603ull; // FNV-1a
    for (const char c : table) {
        hash ^= quint8(c);
        hash *= 1099511628211ull;
    }
    return DemoRandom(seed * 0x9E3779B97F4A7C15ull ^ hash);
}

quint64 DemoRandom::Next()
{
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int DemoRandom::Below(int n)
{
    // Returns without calling Next, so later draws stay unchanged.
    if (n <= 0)
        return 0;
    return int(Next() % quint64(n));
}

} // namespace demo
