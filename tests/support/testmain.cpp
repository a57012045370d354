#include "common/searchrunner.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs with a QApplication on the offscreen platform, so widget
// tests can create windows and send input without a display. A search reads its whole result
// before it is bound, so a test sees the result as soon as its input has been sent (tests of
// the reading in slices set their own pace).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    common::SearchRunner::Pace wholeAtOnce;
    wholeAtOnce.firstRows = -1;
    common::SearchRunner::SetPace(wholeAtOnce);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
