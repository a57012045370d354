#pragma once

#include "common/searchrunner.h"

namespace testsupport {

/// Searches read with a small first slice and small later slices while it lives, and only
/// when the event loop runs (no input is handled inside the engine), every slice announced to
/// the grid, so a test can look at a search between its slices; the pace the tests run with otherwise comes back after.
class StreamingPace {
public:
    StreamingPace(int firstRows, int sliceRows) : m_before(common::SearchRunner::CurrentPace())
    {
        common::SearchRunner::SetPace({firstRows, 0, sliceRows, 0, 1 << 30, 0});
    }
    ~StreamingPace() { common::SearchRunner::SetPace(m_before); }
    StreamingPace(const StreamingPace&) = delete;
    StreamingPace& operator=(const StreamingPace&) = delete;

private:
    common::SearchRunner::Pace m_before;
};

} // namespace testsupport
