#include "common/searchrunner.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Every test starts with an empty user configuration: a dialog remembers its layout there
// (the size, place and columns the user leaves), and one test's layout must not become the
// next one's design.
class FreshConfiguration : public ::testing::EmptyTestEventListener {
public:
    explicit FreshConfiguration(QString directory) : m_directory(std::move(directory)) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_directory));
        QDir(m_directory).removeRecursively();
        QDir().mkpath(m_directory);
    }

private:
    QString m_directory;
};

} // namespace

// Every test binary runs with a QApplication, so widget tests can create windows and send
// input. Without a display they run on the offscreen platform; the real-display run of the
// GUI tests names its platform (QT_QPA_PLATFORM=xcb) and keeps it. A test of what happens
// without an application runs its binary again with QIV_TEST_WITHOUT_APPLICATION set.
// A search reads its whole result before it is bound, so a test sees the result as soon as
// its input has been sent (tests of the reading in slices set their own pace).
// The user's configuration directory (XDG_CONFIG_HOME) is a temporary one, for this process
// and the programs it starts: the suite never writes into the real user's configuration.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;
    const QString configuration = home.path() + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration));
    QDir().mkpath(configuration);
    std::optional<QApplication> app;
    if (qEnvironmentVariableIsEmpty("QIV_TEST_WITHOUT_APPLICATION"))
        app.emplace(argc, argv);
    common::SearchRunner::Pace wholeAtOnce;
    wholeAtOnce.firstRows = -1;
    common::SearchRunner::SetPace(wholeAtOnce);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new FreshConfiguration(configuration));
    return RUN_ALL_TESTS();
}
