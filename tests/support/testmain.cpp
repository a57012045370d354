#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

// Every test binary runs with a QApplication on the offscreen platform, so widget
// tests can create windows and send input without a display. A test of what happens
// without one runs its binary again with QIV_TEST_WITHOUT_APPLICATION set.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::optional<QApplication> app;
    if (qEnvironmentVariableIsEmpty("QIV_TEST_WITHOUT_APPLICATION"))
        app.emplace(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
