#pragma once

#include "common/today.h"
#include "demofixture.h"
#include "forms/errorpresenter.h"

#include <memory>

namespace testsupport {

/// Fixes today at the demo database's day and installs an error presenter that records
/// the boxes instead of showing them; the presenter stays until the next one is installed.
inline forms::RecordingPresenter* RecordErrorBoxesOnDemoDay()
{
    common::SetToday(kDemoToday);
    auto recorder = std::make_unique<forms::RecordingPresenter>();
    forms::RecordingPresenter* boxes = recorder.get();
    forms::SetErrorPresenter(std::move(recorder));
    return boxes;
}

} // namespace testsupport
