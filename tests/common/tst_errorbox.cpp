/*
 * Checks the text of the error box shown for a failure caught in a handler: the caller's message,
 * a blank line, then source, line, number and description, each on its own line with CRLF breaks.
 * A recording presenter stands in for the screen in each test, so every box's caption, whole text,
 * on-screen text and details can be read back. Each failure is thrown and the box is raised from
 * inside the catch, because the current failure is read from there; with nothing being handled, no
 * box appears.
 */
#include "ado/dberror.h"
#include "common/errorbox.h"
#include "forms/errorpresenter.h"

#include <gtest/gtest.h>

namespace {

class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto recorder = std::make_unique<forms::RecordingPresenter>();
        m_recorder = recorder.get();
        // The presenter slot takes ownership of the recorder; the raw pointer stays usable until
        // TearDown clears the slot.
        forms::SetErrorPresenter(std::move(recorder));
    }
    void TearDown() override { forms::SetErrorPresenter(nullptr); }

    // Raises `error` and shows the box from its handler, as the component's procedures do.
    template <typename E>
    bool showFor(const E& error, const QString& message, int line)
    {
        try {
            throw error;
        } catch (...) {
            // CurrentFailure is called inside the catch so it sees the exception in flight, paired
            // with the given line number.
            return common::ShowErrorBox(message, common::kErrorCaption, common::CurrentFailure(line));
        }
    }

    forms::RecordingPresenter* m_recorder = nullptr;
};

TEST_F(ErrorBox, ShowsTheSixLinesOfADatabaseFailure)
{
    EXPECT_TRUE(showFor(ado::DbError(91, QStringLiteral("SQLite"), QStringLiteral("no such table: m_Back")),
                        QStringLiteral("查询单据过程中发生错误!"), 7));
    ASSERT_EQ(m_recorder->boxes.size(), 1);
    EXPECT_EQ(m_recorder->boxes[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(m_recorder->boxes[0].text, QStringLiteral("查询单据过程中发生错误!\r\n\r\n错误源:SQLite\r\n错误行号:7\r\n"
                                                        "错误编号:91\r\n错误描述:no such table: m_Back"));
}

TEST_F(ErrorBox, AnEmptyMessageStartsWithTwoLineBreaksAndANegativeNumberKeepsItsSign)
{
    // With an empty message, the text begins with the two breaks, and the number -2147217900 is
    // printed with its sign.
    showFor(ado::DbError(-2147217900, QStringLiteral("ODBC"), QStringLiteral("x")), QString(), 0);
    ASSERT_EQ(m_recorder->boxes.size(), 1);
    EXPECT_TRUE(m_recorder->boxes[0].text.startsWith(QStringLiteral("\r\n\r\n错误源:ODBC")));
    EXPECT_TRUE(m_recorder->boxes[0].text.contains(QStringLiteral("错误编号:-2147217900\r\n")));
    // The description line is last and has no break after it.
    EXPECT_FALSE(m_recorder->boxes[0].text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(ErrorBox, AFailureOfTheComponentsOwnCodeIsShownToo)
{
    // A std::runtime_error supplies its what() text as the description.
    EXPECT_TRUE(showFor(std::runtime_error("bad cell"), QStringLiteral("m"), 3));
    EXPECT_TRUE(m_recorder->boxes[0].text.endsWith(QStringLiteral("错误描述:bad cell")));
}

// The statement a database failure names moves to the details of a box on screen; the whole
// text (printed, recorded, a host's handler) keeps it.
TEST_F(ErrorBox, TheFailingStatementGoesToTheDetails)
{
    const struct {
        QString description;
        QString cause;
        QString statement;
    } cases[] = {
        {QStringLiteral("no such column: X (statement: SELECT X FROM m_Back A)"), QStringLiteral("no such column: X"),
         QStringLiteral("SELECT X FROM m_Back A")},
        {QStringLiteral("near \"(\": syntax error (statement: SELECT (1 (statement: x)) (statement: SELECT 2)"),
         QStringLiteral("near \"(\": syntax error (statement: SELECT (1 (statement: x))"), QStringLiteral("SELECT 2")},
        {QStringLiteral("[42S02] Invalid object name 'm_Back'."),
         QStringLiteral("[42S02] Invalid object name 'm_Back'."), QString()},
    };
    for (const auto& c : cases) {
        m_recorder->boxes.clear();
        showFor(ado::DbError(1, QStringLiteral("SQLite"), c.description), QStringLiteral("查询单据过程中发生错误!"), 3);
        ASSERT_EQ(m_recorder->boxes.size(), 1);
        const forms::RecordingPresenter::Box& box = m_recorder->boxes[0];
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("错误描述:") + c.description)) << box.text.toStdString();
        EXPECT_EQ(box.shownText, QStringLiteral("查询单据过程中发生错误!\r\n\r\n错误源:SQLite\r\n错误行号:3\r\n"
                                                "错误编号:1\r\n错误描述:")
                                     + c.cause);
        // With no suffix, the details are empty and the shown text keeps the whole description.
        EXPECT_EQ(box.details, c.statement);
    }
}

TEST_F(ErrorBox, NothingPendingShowsNothing)
{
    // Called outside any handler, ShowErrorBox returns false and records no box.
    EXPECT_FALSE(common::ShowErrorBox(QStringLiteral("m"), common::kErrorCaption, common::CurrentFailure(4)));
    EXPECT_TRUE(m_recorder->boxes.isEmpty());
}

} // namespace
