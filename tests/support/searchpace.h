#pragma once

#include "common/searchrunner.h"

#include <QCoreApplication>

namespace testsupport {

/// Searches read with a small first screenful and small later slices while it lives (handed
/// over by row count only), every slice announced to the grid, so a test can look at a search
/// part way; the pace the tests run with otherwise comes back after.
class StreamingPace {
public:
    StreamingPace(int firstRows, int sliceRows) : m_before(common::SearchRunner::CurrentPace())
    {
        common::SearchRunner::SetPace({firstRows, 0, sliceRows, 0, 0});
    }
    ~StreamingPace() { common::SearchRunner::SetPace(m_before); }
    StreamingPace(const StreamingPace&) = delete;
    StreamingPace& operator=(const StreamingPace&) = delete;

private:
    common::SearchRunner::Pace m_before;
};

/// Lets the event loop run until no search waits for its first screenful any more: the
/// searches asked for have bound their first rows (or ended).
inline void AwaitFirstScreenful()
{
    while (common::SearchRunner::AnyStarting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); // one turn
}

} // namespace testsupport
