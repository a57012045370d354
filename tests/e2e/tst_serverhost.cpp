// A Qt host on PostgreSQL: its QSqlDatabase on QODBC with the PostgreSQL driver is handed to
// clsMain::Connect, the component speaks PostgreSQL's dialect on that very connection, and
// the host reads the result table in its own query. Needs a server: QIV_PG_URL
// (scripts/with-postgres sets it and writes the demo there).

#include "common/searchrunner.h"
#include "dialogpick.h"
#include "entry/modulestate.h"
#include "errorboxes.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/errorhandler.h"

#include <QLineEdit>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr const char* kKey = "Ma_Stk_Chk_Data_No";

TEST(ServerHost, QodbcOnPostgresPicksAndTheHostReadsTheResult)
{
    const QString url = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QIV_PG_URL"));
    if (url.isEmpty())
        GTEST_SKIP() << "No PostgreSQL server configured: set QIV_PG_URL (scripts/with-postgres does).";
    forms::RecordingPresenter* boxes = testsupport::RecordErrorBoxesOnDemoDay();
    clsMain host;
    {
        // The host's own connection string, without the settings the component adds to its own.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("host"));
        database.setDatabaseName(url.mid(int(qstrlen("odbc:"))));
        ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
        host.Connect(database);
    }
    std::set<QString> ticked;
    testsupport::PickWith(host, gBillTypeStkChk, [&](QDialog& dialog) {
        auto& vsg = *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
        vsg.setFocus();
        for (int row = 1; row <= 3; ++row) {
            vsg.Select(row, 2, row, 2);
            QTest::keyClick(&vsg, Qt::Key_Space);
            ticked.insert(vsg.TextMatrix(row, vsg.ColIndex(QString::fromLatin1(kKey))).trimmed());
        }
        testsupport::ClickButton(dialog, "cmdOK");
    });
    ASSERT_EQ(ticked.size(), 3u);
    EXPECT_TRUE(boxes->boxes.isEmpty());
    const QString table = host.ResultTable().toString();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0"))) << table.toStdString();

    // A Bit column reads as Boolean although the host's driver settings report booleans as
    // characters.
    const ado::RecordsetPtr flags = entry::gConnection->Execute(QStringLiteral("SELECT TOP 1 Posted FROM Ma_Stk_Chk"));
    EXPECT_EQ(flags->FieldAt(0).type, ado::FieldType::Boolean);

    // The host's own statement, in PostgreSQL's SQL: the temp table under its name, quoted.
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("host")));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT S.ma_stk_chk_data_no FROM \"%1\" R JOIN ma_stk_chk S "
                                          "ON S.ma_stk_chk_data_no = R.ma_stk_chk_data_no")
                               .arg(table)))
        << query.lastError().text().toStdString();
    std::set<QString> joined;
    while (query.next())
        joined.insert(query.value(0).toString().trimmed());
    EXPECT_EQ(joined, ticked);

    host.Connect(nullptr);
    forms::SetErrorPresenter(nullptr);
    QSqlDatabase::removeDatabase(QStringLiteral("host"));
}

// The host's connection lost under the open dialog: the host's handler hears of it once, the
// searches after it run nothing until the host opens its database again, and then they work.
TEST(ServerHost, AHostsConnectionLostIsReportedOnceAndFollowedOnceTheHostReopensIt)
{
    const QString url = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QIV_PG_URL"));
    if (url.isEmpty())
        GTEST_SKIP() << "No PostgreSQL server configured: set QIV_PG_URL (scripts/with-postgres does).";
    forms::RecordingPresenter* boxes = testsupport::RecordErrorBoxesOnDemoDay();
    QStringList heard;
    qivbillselect::SetErrorHandler([&heard](const qivbillselect::ErrorInfo& error) {
        heard << error.description;
        return false;
    });
    clsMain host;
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("lost"));
    database.setDatabaseName(url.mid(int(qstrlen("odbc:"))));
    ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
    host.Connect(database);
    const ado::ConnectionPtr administrator = ado::OpenConnection(url);
    int rowsWhileLost = -1;
    int rowsAfterReopening = 0;
    testsupport::PickWith(host, gBillTypeStkChk, [&](QDialog& dialog) {
        auto& vsg = *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
        auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        common::SearchRunner::WaitUntilIdle();
        QSqlQuery pid(database);
        ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        administrator->Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toString()));
        for (const char* key : {"2", "0"}) {
            QTest::keyClicks(filter, QString::fromLatin1(key));
            common::SearchRunner::WaitUntilIdle();
        }
        rowsWhileLost = vsg.Rows() - vsg.FixedRows();
        database.close();
        ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
        filter->clear();
        common::SearchRunner::WaitUntilIdle();
        rowsAfterReopening = vsg.Rows() - vsg.FixedRows();
    });
    EXPECT_EQ(heard.size(), 1) << heard.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(rowsWhileLost, 0);
    EXPECT_GT(rowsAfterReopening, 0);

    host.Connect(nullptr);
    qivbillselect::SetErrorHandler(nullptr);
    forms::SetErrorPresenter(nullptr);
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("lost"));
}

} // namespace
