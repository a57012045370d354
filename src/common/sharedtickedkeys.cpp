/*
 * Caches TickedKeys while a Hold lives: the first Read collects the keys or the failure, and later
 * reads replay the same result. The cache is cleared when the last Hold ends.
 */
#include "common/sharedtickedkeys.h"

#include "common/resulttable.h"
#include "flexgrid/flexgrid.h"

namespace common {

SharedTickedKeys::Hold::Hold(SharedTickedKeys& keys) : m_keys(keys) { ++m_keys.m_holds; }

SharedTickedKeys::Hold::~Hold()
{
    // Only the outermost Hold clears the cache, so nested holds share one collection.
    if (--m_keys.m_holds == 0) {
        m_keys.m_collected = false;
        m_keys.m_keys.clear();
        m_keys.m_failure = nullptr;
    }
}

QStringList SharedTickedKeys::Read(const flexgrid::FlexGrid& grid, const QString& keyColumn)
{
    // Without a hold, each read walks the grid again.
    if (m_holds == 0)
        return TickedKeys(grid, keyColumn);
    if (!m_collected) {
        try {
            m_keys = TickedKeys(grid, keyColumn);
        } catch (...) {
            m_failure = std::current_exception();
        }
        // This is set after a failure too, so a throwing grid is walked only once per hold.
        m_collected = true;
    }
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_keys;
}

} // namespace common
