#include "common/searchrunner.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

// Every test binary runs with a QApplication, so widget tests can create windows and send
// input. Without a display they run on the offscreen platform; the real-display run of the
// GUI tests names its platform (QT_QPA_PLATFORM=xcb) and keeps it. A test of what happens
// without an application runs its binary again with QIV_TEST_WITHOUT_APPLICATION set.
// A search reads its whole result before it is bound, so a test sees the result as soon as
// its input has been sent (tests of the reading in slices set their own pace).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<QApplication> app;
    if (qEnvironmentVariableIsEmpty("QIV_TEST_WITHOUT_APPLICATION"))
        app.emplace(argc, argv);
    common::SearchRunner::Pace wholeAtOnce;
    wholeAtOnce.firstRows = -1;
    common::SearchRunner::SetPace(wholeAtOnce);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
