// The component in a host program: the host's own Qt database, its own statements on a
// library connection, its error handler, its window as the dialog's owner, and a host
// without a QApplication.

#include "ado/hostdatabase.h"
#include "demofixture.h"
#include "dialogpick.h"
#include "entry/modulestate.h"
#include "errorboxes.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "hostdatabasefixture.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/connection.h"
#include "qivbillselect/errorhandler.h"

#include <QMainWindow>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace {

using testsupport::PickWith;

constexpr const char* kKey = "Ma_Stk_Chk_Data_No";

// Ticks grid rows 1..count of a stock-count pick with the space bar and clicks OK; returns
// the ticked keys.
std::set<QString> tickAndOk(QDialog& dialog, int count)
{
    auto& vsg = *dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
    std::set<QString> ticked;
    vsg.setFocus();
    for (int row = 1; row <= count; ++row) {
        vsg.Select(row, 2, row, 2);
        QTest::keyClick(&vsg, Qt::Key_Space);
        ticked.insert(vsg.TextMatrix(row, vsg.ColIndex(QString::fromLatin1(kKey))).trimmed());
    }
    testsupport::ClickButton(dialog, "cmdOK");
    return ticked;
}

class Host : public testsupport::HostDatabaseTest {
protected:
    // A pick of three stock-count sheets; the keys ticked.
    std::set<QString> pickThree()
    {
        std::set<QString> ticked;
        PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) { ticked = tickAndOk(dialog, 3); });
        EXPECT_EQ(ticked.size(), 3u);
        return ticked;
    }
};

// The host's QSqlDatabase of each driver reads the result table in its own query.
struct QtDriver {
    const char* name;
    const char* driver;
    const char* databaseName; // %1: the database file
};

class HostDatabase : public Host, public ::testing::WithParamInterface<QtDriver> {};

TEST_P(HostDatabase, HostReadsTheResultTableWithItsOwnQuery)
{
    const QtDriver& qt = GetParam();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QLatin1String(qt.driver), QStringLiteral("host"));
        database.setDatabaseName(QString::fromLatin1(qt.databaseName).arg(demoCopy()));
        ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
        m_host.Connect(database);
    }
    const std::set<QString> ticked = pickThree();
    const QString table = m_host.ResultTable().toString();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));

    // The host's own statement, as it would write it for SQL Server: the temp table in brackets.
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("host")));
    ASSERT_TRUE(query.exec(
        QStringLiteral("SELECT S.%1 FROM [%2] R JOIN Ma_Stk_Chk S ON S.%1=R.%1").arg(QLatin1String(kKey), table)))
        << query.lastError().text().toStdString();
    std::set<QString> joined;
    while (query.next())
        joined.insert(query.value(0).toString());
    EXPECT_EQ(joined, ticked);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());

    // Chinese text arrives whole on both sides of the shared connection.
    const QString store = QStringLiteral("SELECT Name FROM m_Store WHERE Store_ID='CK01'");
    EXPECT_EQ(testsupport::QueryLines(*entry::gConnection, store), QStringList{QStringLiteral("面料仓库")});
    ASSERT_TRUE(query.exec(store));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("面料仓库"));
}

INSTANTIATE_TEST_SUITE_P(Drivers, HostDatabase,
                         ::testing::Values(QtDriver{"QSQLITE", "QSQLITE", "%1"},
                                           QtDriver{"QODBC", "QODBC", "Driver=SQLite3;Database=%1"}),
                         [](const ::testing::TestParamInfo<QtDriver>& info) { return std::string(info.param.name); });

TEST_F(Host, TheLibraryNeverClosesTheHostsDatabase)
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("host"));
    database.setDatabaseName(demoCopy());
    ASSERT_TRUE(database.open());
    m_host.Connect(database);
    m_host.Connect(nullptr); // the library lets it go
    QSqlQuery query(database);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM Ma_Stk_Chk")));
    ASSERT_TRUE(query.next());
    EXPECT_GT(query.value(0).toInt(), 0);
}

TEST_F(Host, RefusesDatabasesItCannotShare)
{
    QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
    closed.setDatabaseName(demoCopy());
    QSqlDatabase otherDriver = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
    const struct {
        QSqlDatabase database;
        const char* says;
    } cases[] = {
        {closed, "not open"},
        {otherDriver, "QPSQL"},
        {QSqlDatabase(), "no driver"},
    };
    const qivbillselect::ConnectionPtr before = qivbillselect::OpenConnection(QStringLiteral("sqlite::memory:"));
    for (const auto& c : cases) {
        m_host.Connect(before);
        try {
            m_host.Connect(c.database);
            ADD_FAILURE() << "accepted: " << c.says;
        } catch (const std::invalid_argument& error) {
            const QString reason = QString::fromUtf8(error.what());
            EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << error.what();
            EXPECT_FALSE(reason.contains(QLatin1Char('\n'))) << error.what();
        }
        // The connection in use stays.
        const qivbillselect::QueryResult one = qivbillselect::Execute(before, QStringLiteral("SELECT v=1"));
        EXPECT_EQ(one.rows, QList<QVariantList>{QVariantList{1}});
    }
}

TEST_F(Host, SharesOnlyAHandleOfItsOwnSqliteLibrary)
{
    // Debian's QSQLITE driver runs on the system's SQLite, as the component does.
    EXPECT_NO_THROW(
        ado::CheckSameSqlite(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("a")).driver()));
    // A driver whose plugin brings no SQLite of the component's (here the ODBC one) is refused.
    try {
        ado::CheckSameSqlite(QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("b")).driver());
        ADD_FAILURE() << "accepted a driver without the component's SQLite";
    } catch (const std::invalid_argument& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String("cannot be shared"))) << error.what();
    }
}

TEST_F(Host, HostOnALibraryConnectionReadsTheResultTableThroughExecute)
{
    const qivbillselect::ConnectionPtr connection =
        qivbillselect::OpenConnection(QStringLiteral("sqlite:") + demoCopy());
    m_host.Connect(connection);
    const std::set<QString> ticked = pickThree();
    const QString table = m_host.ResultTable().toString();

    // The suite's T-SQL, rewritten as the component's own statements are.
    const qivbillselect::QueryResult result = qivbillselect::Execute(
        connection, QStringLiteral("SELECT TOP 10 Sheet=S.%1, Marked=CAST(1 AS Bit) FROM %2 R JOIN Ma_Stk_Chk S "
                                   "ON S.%1=R.%1 ORDER BY S.%1")
                        .arg(QLatin1String(kKey), table));
    EXPECT_EQ(result.columns, (QStringList{QStringLiteral("Sheet"), QStringLiteral("Marked")}));
    std::set<QString> joined;
    for (const QVariantList& row : result.rows) {
        joined.insert(row.value(0).toString());
        EXPECT_EQ(row.value(1), QVariant(true));
    }
    EXPECT_EQ(joined, ticked);

    EXPECT_THROW(qivbillselect::Execute(connection, QStringLiteral("SELECT 1; DROP TABLE Ma_Stk_Chk")),
                 std::runtime_error);
    EXPECT_THROW(qivbillselect::Execute(nullptr, QStringLiteral("SELECT 1")), std::invalid_argument);
    EXPECT_FALSE(qivbillselect::Execute(connection, QStringLiteral("SELECT COUNT(*) FROM Ma_Stk_Chk")).rows.isEmpty());
}

TEST_F(Host, TheHandlerReceivesAFailingSearchAndSuppressesTheBox)
{
    m_host.Connect(qivbillselect::OpenConnection(QStringLiteral("sqlite:") + demoCopy()));
    m_host.InitSQL(QStringLiteral("A.NoSuchColumn=1"));
    QList<qivbillselect::ErrorInfo> seen;
    qivbillselect::SetErrorHandler([&seen](const qivbillselect::ErrorInfo& info) {
        seen << info;
        return true;
    });
    bool stillOpen = false;
    PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) { stillOpen = dialog.isVisible(); });
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen[0].message, QStringLiteral("查询单据过程中发生错误!"));
    EXPECT_EQ(seen[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(seen[0].source, QStringLiteral("SQLite"));
    EXPECT_TRUE(seen[0].description.contains(QLatin1String("NoSuchColumn"), Qt::CaseInsensitive))
        << seen[0].description.toStdString();
    EXPECT_GT(seen[0].line, 0);
    EXPECT_NE(seen[0].number, 0);
    EXPECT_TRUE(m_boxes->boxes.isEmpty()); // handled: no box
    EXPECT_TRUE(stillOpen);                // and the dialog went on

    // A handler that declines, or throws, leaves the box to be shown.
    for (bool throws : {false, true}) {
        m_boxes->boxes.clear();
        qivbillselect::SetErrorHandler([throws](const qivbillselect::ErrorInfo&) -> bool {
            if (throws)
                throw std::runtime_error("host failure");
            return false;
        });
        PickWith(m_host, gBillTypeStkChk, [](QDialog&) {});
        EXPECT_FALSE(m_boxes->boxes.isEmpty()) << throws;
    }
}

TEST_F(Host, TheDialogBelongsToTheHostsWindow)
{
    m_host.Connect(testsupport::OpenDemo());
    QMainWindow window;
    ASSERT_NO_FATAL_FAILURE(showActive(window, QRect(50, 50, 700, 500))); // inside the offscreen screen of 800 x 600
    QMainWindow named;
    ASSERT_NO_FATAL_FAILURE(showBehind(named, QRect(0, 0, 790, 590), window));

    // The active window, or the owner the host names.
    for (QMainWindow* owner : {&window, &named}) {
        m_host.SetOwner(owner == &named ? &named : nullptr);
        QWidget* parent = nullptr;
        QWindow* transient = nullptr;
        bool modal = false;
        QPoint offset;
        PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) {
            parent = dialog.parentWidget();
            transient = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
            modal = dialog.windowModality() == Qt::ApplicationModal;
            offset = dialog.frameGeometry().center() - owner->frameGeometry().center();
        });
        // Above the owner's window, but never its Qt child: the host may delete its window
        // while the dialog's own code runs, which must not delete the dialog under it.
        EXPECT_EQ(parent, nullptr);
        EXPECT_EQ(transient, owner->windowHandle());
        EXPECT_TRUE(modal);
        // Centred, up to the rounding of odd sizes.
        EXPECT_LE(std::abs(offset.x()), 2) << offset.x();
        EXPECT_LE(std::abs(offset.y()), 2) << offset.y();
    }
}

// Without a QApplication: this binary again, with none.
TEST(WithoutApplication, ShowBillSelectThrowsALogicError)
{
    if (QCoreApplication::instance()) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QIV_TEST_WITHOUT_APPLICATION"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WithoutApplication.ShowBillSelectThrowsALogicError")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString()
                                       << child.readAllStandardError().toStdString();
        return;
    }
    clsMain host;
    EXPECT_THROW(host.ShowBillSelect(gBillTypeStkChk), std::logic_error);
    EXPECT_NO_THROW(host.ShowBillSelect(gBillTypeStuf)); // a kind without a dialog needs none
}

} // namespace
