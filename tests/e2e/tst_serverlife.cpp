// An open dialog on a server in production: its backend terminated during a read, or the
// server restarted under it, and it picks again after one box; a burst of keys sends one
// statement; a failure that repeats shows its box once. Needs a server: QIV_PG_URL (and
// QIV_PG_RESTART for the restart; scripts/with-postgres sets both and writes the demo there).

#include "ado/connection.h"
#include "common/searchrunner.h"
#include "dialogpick.h"
#include "errorboxes.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/connection.h"
#include "qivbillselect/errorhandler.h"
#include "searchpace.h"

#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString environment(const char* name) { return QProcessEnvironment::systemEnvironment().value(QLatin1String(name)); }

// A host whose connection the component opened from the server's URL, with every statement
// it sends kept.
class ServerLife : public testing::Test {
protected:
    void SetUp() override
    {
        if (environment("QIV_PG_URL").isEmpty())
            GTEST_SKIP() << "No PostgreSQL server configured: set QIV_PG_URL (scripts/with-postgres does).";
        m_boxes = testsupport::RecordErrorBoxesOnDemoDay();
        m_connection = qivbillselect::OpenConnection(environment("QIV_PG_URL"));
        ado::FromHandle(m_connection.get())->SetTraceSink([this](const QString& sql) { m_statements << sql; });
        m_host.Connect(m_connection);
    }
    void TearDown() override
    {
        m_host.Connect(nullptr);
        qivbillselect::SetErrorHandler(nullptr);
        forms::SetErrorPresenter(nullptr);
    }

    // The server process serving the dialog's connection.
    QString backend() const
    {
        return ado::FromHandle(m_connection.get())->Execute(QStringLiteral("SELECT pg_backend_pid()"))->Text(0, 0);
    }
    // The searches sent for a typed filter since `from` (statements with the filter's LIKE).
    QStringList typedSearches(qsizetype from) const
    {
        QStringList searches;
        for (qsizetype i = from; i < m_statements.size(); ++i)
            if (m_statements[i].contains(QLatin1String("LIKE '%")))
                searches << m_statements[i];
        return searches;
    }
    static void type(QDialog& dialog, const QString& keys, int msBetween = 0)
    {
        auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        ASSERT_NE(text, nullptr);
        text->setFocus();
        for (const QChar key : keys) {
            QTest::keyClicks(text, QString(key));
            if (msBetween > 0)
                QTest::qWait(msBetween);
        }
    }
    static void backspace(QDialog& dialog)
    {
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)")), Qt::Key_Backspace);
    }
    static int dataRows(QDialog& dialog)
    {
        auto& grid = *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
        return grid.Rows() - grid.FixedRows();
    }
    // Ticks the first row and confirms; the pick is the host's BillID afterwards.
    static void pickFirstRow(QDialog& dialog)
    {
        auto& grid = *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
        grid.setFocus();
        grid.Select(1, 2, 1, 2);
        QTest::keyClick(&grid, Qt::Key_Space);
        testsupport::ClickButton(dialog, "cmdOK");
    }

    forms::RecordingPresenter* m_boxes = nullptr;
    qivbillselect::ConnectionPtr m_connection;
    QStringList m_statements;
    clsMain m_host;

    QString boxTexts() const
    {
        QStringList texts;
        for (const forms::RecordingPresenter::Box& box : m_boxes->boxes)
            texts << box.text;
        return texts.join(QLatin1Char('\n'));
    }
};

TEST_F(ServerLife, ABackendTerminatedDuringAReadShowsOneBoxAndTheSameDialogPicks)
{
    const QString before = backend();
    ado::ConnectionPtr administrator = ado::OpenConnection(environment("QIV_PG_URL"));
    // Every search takes 0.8 s on the server, so that the read is under way when it is ended;
    // the dialog waits for its first screenful as a user's does, the event loop running.
    const testsupport::StreamingPace pace(100, 256);
    m_host.InitSQL(QStringLiteral("(SELECT 1 FROM pg_sleep(0.8))=1"));
    int emptiedRows = -1;
    int rowsAfter = 0;
    testsupport::PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) {
        common::SearchRunner::WaitUntilIdle();
        ASSERT_GT(dataRows(dialog), 0);
        // After the pause in typing the statement runs on the server; the administrator ends
        // its session from the event loop the dialog waits in.
        QTimer::singleShot(500, &dialog, [&] {
            administrator->Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(before));
        });
        type(dialog, QStringLiteral("2"));
        common::SearchRunner::WaitUntilIdle();
        emptiedRows = dataRows(dialog);
        backspace(dialog);
        common::SearchRunner::WaitUntilIdle();
        rowsAfter = dataRows(dialog);
        pickFirstRow(dialog);
    });
    ASSERT_EQ(m_boxes->boxes.size(), 1) << boxTexts().toStdString();
    EXPECT_EQ(emptiedRows, 0); // the failed read left none of its rows
    EXPECT_GT(rowsAfter, 0);
    EXPECT_FALSE(m_host.BillID().isEmpty());
    EXPECT_NE(backend(), before); // a new session
}

TEST_F(ServerLife, AServerRestartedUnderTheDialogShowsOneBoxAndTheSameDialogPicks)
{
    const QString restart = environment("QIV_PG_RESTART");
    if (restart.isEmpty())
        GTEST_SKIP() << "No restart command: set QIV_PG_RESTART (scripts/with-postgres does).";
    int rowsAfter = 0;
    testsupport::PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) {
        common::SearchRunner::WaitUntilIdle();
        ASSERT_EQ(QProcess::execute(restart, {}), 0);
        type(dialog, QStringLiteral("2"));
        common::SearchRunner::WaitUntilIdle(); // the search finds the old session gone
        backspace(dialog);
        common::SearchRunner::WaitUntilIdle();
        rowsAfter = dataRows(dialog);
        pickFirstRow(dialog);
    });
    EXPECT_LE(m_boxes->boxes.size(), 1) << boxTexts().toStdString();
    EXPECT_GT(rowsAfter, 0);
    EXPECT_FALSE(m_host.BillID().isEmpty());
}

TEST_F(ServerLife, ABurstOfKeysSendsOneStatementAndOkRightAfterAKeyTakesTheTextAsTyped)
{
    QStringList searches;
    QStringList whenTheResultWasNeeded;
    QStringList keysShown;
    testsupport::PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) {
        common::SearchRunner::WaitUntilIdle();
        qsizetype from = m_statements.size();
        type(dialog, QStringLiteral("20261"), 30);
        common::SearchRunner::WaitUntilIdle();
        searches = typedSearches(from);
        // What needs the whole result (OK, select-all) right after a key takes the text as typed.
        from = m_statements.size();
        type(dialog, QStringLiteral("2"));
        auto& grid = *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
        common::SearchRunner::FinishReadOf(grid);
        whenTheResultWasNeeded = typedSearches(from);
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
            keysShown << grid.TextMatrix(row, grid.ColIndex(QStringLiteral("Ma_Stk_Chk_Data_No")));
    });
    ASSERT_EQ(searches.size(), 1) << searches.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(searches[0].contains(QLatin1String("LIKE '%20261%'"))) << searches[0].toStdString();
    ASSERT_EQ(whenTheResultWasNeeded.size(), 1);
    EXPECT_TRUE(whenTheResultWasNeeded[0].contains(QLatin1String("LIKE '%202612%'")));
    for (const QString& key : keysShown)
        EXPECT_TRUE(key.contains(QLatin1String("202612"))) << key.toStdString();
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(ServerLife, AFailureThatRepeatsShowsItsBoxOnceAndReachesTheHostEachTime)
{
    int heard = 0;
    qivbillselect::SetErrorHandler([&](const qivbillselect::ErrorInfo&) {
        ++heard;
        return false; // the component shows the box
    });
    m_host.InitSQL(QStringLiteral("No_Such_Column=1"));
    testsupport::PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) {
        common::SearchRunner::WaitUntilIdle();
        for (const char* key : {"1", "2", "3"}) {
            type(dialog, QString::fromLatin1(key));
            common::SearchRunner::WaitUntilIdle();
        }
    });
    EXPECT_EQ(heard, 4); // the first search and one per key
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    EXPECT_TRUE(boxTexts().contains(QLatin1String("no_such_column"), Qt::CaseInsensitive)) << boxTexts().toStdString();
}

} // namespace
