#pragma once

#include "demofixture.h"
#include "entry/dispatch.h"
#include "errorboxes.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/clsmain.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

/// The host connected to the shared demo database, as the dialog tests use it: today fixed
/// to kDemoToday, error boxes recorded instead of shown and every statement traced. The
/// dialog hook is removed after each test.
class HostDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_boxes = RecordErrorBoxesOnDemoDay();
        m_host.Connect(OpenDemo(&m_trace));
    }
    void TearDown() override
    {
        entry::SetDialogShownHook(nullptr);
        forms::SetErrorPresenter(nullptr);
    }

    clsMain m_host;
    QStringList m_trace;
    forms::RecordingPresenter* m_boxes = nullptr;
};

} // namespace testsupport
