/*
 * Drives the material free-selection dialog that clsMain::ShowBillSelect opens for
 * gBillTypeMaterial, on the demo database, through a connection wrapper that can be told to fail
 * chosen statements. The fixture's pick installs a dialog-shown hook that runs a scripted user
 * once the dialog is up, then closes the dialog if the script left it open. Each test then reads
 * BillID, ResultSQL and ResultTable back from the host. m_trace collects the SQL text the tests
 * search for CREATE TABLE, INSERT and DROP lines, and m_boxes records error boxes. The last test
 * instead starts the billselect program as a separate process with scripted --do actions, and
 * parses its printed grids, results and SQL trace.
 */
#include "common/searchrunner.h"
#include "common/today.h"
#include "demofixture.h"
#include "entry/dispatch.h"
#include "entry/frmmaterialselect.h"
#include "entry/modulestate.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/twips.h"
#include "material/ctlmaterialver.h"
#include "materialfixture.h"
#include "qivbillselect/clsmain.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs ShowBillSelect(14) with `user` acting on the open dialog.
class MaterialDialog : public ::testing::Test {
protected:
    // Error boxes are recorded before the connection is opened and handed to the host, so any box
    // shown during a pick lands in m_boxes.
    void SetUp() override
    {
        m_boxes = testsupport::RecordErrorBoxesOnDemoDay();
        // The host and m_connection share one wrapper, so a FailWhen set on m_connection in the
        // middle of a pick affects the statements the open dialog runs next.
        m_connection = std::make_shared<materialtest::FailingConnection>(testsupport::OpenDemo(&m_trace));
        m_host.Connect(m_connection);
    }
    // Clears the hook and the presenter so a later test's dialog neither runs a script captured by
    // this fixture nor reports into its recorder.
    void TearDown() override
    {
        entry::SetDialogShownHook(nullptr);
        forms::SetErrorPresenter(nullptr);
    }

    // The script is queued with a zero-delay timer so it runs from the event loop after the hook
    // returns, while the dialog is showing. Closing a dialog that is still visible afterwards lets
    // ShowBillSelect return even when a script presses neither OK nor Return.
    void pick(std::function<void(QDialog&)> user)
    {
        entry::SetDialogShownHook([user](QDialog& dialog) {
            // Using the dialog as the timer's context means the script is dropped if the dialog is
            // destroyed before the timer fires.
            QTimer::singleShot(0, &dialog, [user, &dialog] {
                user(dialog);
                if (dialog.isVisible())
                    dialog.close();
            });
        });
        m_host.ShowBillSelect(gBillTypeMaterial);
    }

    static flexgrid::FlexGrid& grid(QDialog& dialog, const char* name)
    {
        return *dialog.findChild<flexgrid::FlexGrid*>(QString::fromLatin1(name));
    }
    static void click(QDialog& dialog, const char* name)
    {
        auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
        // In a void helper, ASSERT_NE returns only from click itself, so a missing button is
        // recorded as a failure and the script then carries on with its next step.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void doubleClick(flexgrid::FlexGrid& grid, int row)
    {
        // Tests pass rows counted with the fixed header rows, while the model's indices leave them
        // out: with one fixed row, grid row 1 is model row 0. The double-click lands in the centre
        // of that row's cell in column 1.
        const QModelIndex cell = grid.model()->index(row - grid.FixedRows(), 1);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(cell).center());
    }
    static QStringList chosenIds(QDialog& dialog)
    {
        // The chosen list is the vsgDes grid, and its Material_ID texts are the ids the result
        // table must hold.
        return materialtest::ColumnTexts(grid(dialog, "vsgDes"), QStringLiteral("Material_ID"));
    }

    clsMain m_host;
    QStringList m_trace;
    forms::RecordingPresenter* m_boxes = nullptr;
    std::shared_ptr<materialtest::FailingConnection> m_connection;
};

TEST_F(MaterialDialog, OkReturnsOnlyTheTableOfTheChosenMaterials)
{
    QString title;
    QStringList chosen;
    bool openAfterDoubleClicks = false;
    pick([&](QDialog& dialog) {
        title = dialog.windowTitle();
        doubleClick(grid(dialog, "vsgRes"), 4);
        doubleClick(grid(dialog, "vsgRes"), 1);
        doubleClick(grid(dialog, "vsgDes"), 1);
        doubleClick(grid(dialog, "vsgRes"), 2);
        openAfterDoubleClicks = dialog.isVisible(); // no double-click closes this dialog
        // The chosen ids are read while the dialog is still open, before OK, because they are
        // compared with the returned table's rows afterwards.
        chosen = chosenIds(dialog);
        click(dialog, "cmdOK");
    });
    EXPECT_EQ(title, QStringLiteral("物料自由选择"));
    EXPECT_TRUE(openAfterDoubleClicks);
    ASSERT_EQ(chosen.size(), 2);
    // OK with chosen materials fills only ResultTable; BillID and ResultSQL come back empty.
    EXPECT_EQ(m_host.BillID(), QString());
    EXPECT_EQ(m_host.ResultSQL(), QString());
    const QString table = m_host.ResultTable().toString();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));
    // QueryLines gives one line per row, so equality with chosen checks the row order as well, and
    // that no extra row was inserted.
    EXPECT_EQ(testsupport::QueryLines(*m_connection, QStringLiteral("SELECT * FROM ") + table), chosen);
}

TEST_F(MaterialDialog, OkWithNothingChosenReturnsNoTable)
{
    pick([](QDialog& dialog) { click(dialog, "cmdOK"); });
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
    // No CREATE TABLE in the trace shows that an empty choice makes no table at all, rather than
    // making one and reporting no name.
    EXPECT_TRUE(m_trace.filter(QStringLiteral("CREATE TABLE")).isEmpty());
}

TEST_F(MaterialDialog, ReturnEmptiesTheResultsAndTheCloseBoxKeepsThem)
{
    pick([](QDialog& dialog) {
        doubleClick(grid(dialog, "vsgRes"), 1);
        click(dialog, "cmdOK");
    });
    const QVariant table = m_host.ResultTable();
    ASSERT_FALSE(table.toString().isEmpty());
    // After a new choice, the window's close box leaves the previous OK's table name in place.
    pick([](QDialog& dialog) {
        doubleClick(grid(dialog, "vsgRes"), 1);
        dialog.close();
    });
    EXPECT_EQ(m_host.ResultTable(), table);
    // Return clears all three results, even right after a successful OK.
    pick([](QDialog& dialog) { click(dialog, "cmdExit"); });
    EXPECT_EQ(m_host.BillID(), QString());
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
}

TEST_F(MaterialDialog, AFailedResultTableKeepsTheDialogOpenWithTheChosenList)
{
    pick([](QDialog& dialog) { click(dialog, "cmdExit"); }); // results known: all empty
    bool stillOpen = false;
    QStringList before, after;
    pick([&](QDialog& dialog) {
        doubleClick(grid(dialog, "vsgRes"), 1);
        doubleClick(grid(dialog, "vsgRes"), 1);
        before = chosenIds(dialog);
        // Only statements matching this pattern fail, so the CREATE TABLE goes through and the
        // first INSERT into the new table fails, leaving a created table behind to be dropped.
        m_connection->FailWhen(QStringLiteral("^INSERT INTO ##"));
        click(dialog, "cmdOK");
        stillOpen = dialog.isVisible();
        after = chosenIds(dialog);
        // An empty pattern switches the failure off for the retry.
        m_connection->FailWhen(QString());
        click(dialog, "cmdOK"); // the user tries again
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(after, before);
    // Exactly one box: the failed OK shows it, and the retry shows none.
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    EXPECT_EQ(m_boxes->boxes.first().caption, QStringLiteral("错误"));
    EXPECT_TRUE(m_boxes->boxes.first().text.startsWith(QStringLiteral("返回结果临时表时发生错误!\r\n")));
    // The half-made table was dropped again; the second OK made the result.
    const QStringList created = m_trace.filter(QStringLiteral("CREATE TABLE"));
    ASSERT_EQ(created.size(), 2);
    // Takes the third space-separated word of the first CREATE TABLE line and cuts it at the
    // opening parenthesis: "CREATE TABLE ##A0x(col ...)" gives "##A0x".
    const QString failed = created.first().section(QLatin1Char(' '), 2, 2).section(QLatin1Char('('), 0, 0);
    EXPECT_TRUE(m_trace.contains(QStringLiteral("DROP TABLE ") + failed));
    const QString table = m_host.ResultTable().toString();
    ASSERT_FALSE(table.isEmpty());
    EXPECT_EQ(testsupport::QueryLines(*m_connection, QStringLiteral("SELECT * FROM ") + table), before);
}

TEST_F(MaterialDialog, LoadPassesTheExtraConditionAndTheControlFollowsTheFormsSize)
{
    // The extra condition is written against tmpquerytable; the search below must carry it as
    // A.Material_No, in parentheses after WHERE 1=1.
    m_host.InitSQL(QStringLiteral("tmpquerytable.Material_No='NK01'"));
    m_host.SortDesc(false); // not for this dialog
    int rows = 0;
    QSize control, form;
    pick([&](QDialog& dialog) {
        // One header row is subtracted; 25 is the number of data rows the demo gives for this
        // condition.
        rows = grid(dialog, "vsgRes").Rows() - 1;
        dialog.resize(forms::TwipsToPixelsX(11000), forms::TwipsToPixelsY(9000));
        // Lets the resize be handled and the child control be laid out before any size is read.
        QApplication::processEvents();
        form = forms::OuterSizeInTwips(&dialog); // the design's frame, whatever the window manager draws
        control = dialog.findChild<material::CtlMaterialVer*>(QStringLiteral("CtlMaterialVer"))->size();
    });
    EXPECT_EQ(rows, 25);
    const QString search =
        m_trace.filter(QStringLiteral("SELECT A.Material_ID,B.Type,Material_No=LTRIM(RTRIM(A.Material_No)) ")).first();
    EXPECT_TRUE(search.contains(QStringLiteral(" WHERE 1=1  AND (A.Material_No='NK01') ORDER BY A.Material_No,")));
    // The control takes the form's outer size less 100 twips of width and 400 of height, give or
    // take 15 twips for pixel rounding: an outer width of 11000 twips gives a control about 10900
    // wide.
    EXPECT_NEAR(forms::PixelsToTwipsX(control.width()), form.width() - 100, 15);
    EXPECT_NEAR(forms::PixelsToTwipsY(control.height()), form.height() - 400, 15);
}

// The host's PinyinSearch reaches the picker's number box; the user's choice of 拼音检索 holds
// in the next pick over it, unless the host turned the memory off.
TEST_F(MaterialDialog, PinyinSearchComesFromTheHostOrTheUsersRememberedChoice)
{
    m_host.PinyinSearch(true);
    int found = 0;
    pick([&](QDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txtMatNo"));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("zq"));
        common::SearchRunner::FinishReadOf(grid(dialog, "vsgRes"));
        const QStringList names = materialtest::ColumnTexts(grid(dialog, "vsgRes"), QStringLiteral("MatNameShow"));
        // Every listed name must contain the expected characters, and at least one name must be
        // listed, so the two typed letters selected rows through pinyin search.
        found = int(names.filter(QStringLiteral("藏青")).size());
        EXPECT_EQ(found, names.size());
        // Switching pinyin search off inside the dialog is the user's choice that later picks may
        // remember.
        dialog.findChild<material::CtlMaterialVer*>()->ChoosePinyinSearch(false);
        click(dialog, "cmdExit");
    });
    EXPECT_GT(found, 0);
    // With memory on, the user's choice of off outlasts the host's on; with memory off, the host's
    // setting applies again. Either way the expected state is the opposite of remember.
    for (const bool remember : {true, false}) {
        m_host.RememberLayout(remember);
        // Starts at the opposite of the expected value, so a script that never runs fails the
        // check.
        bool on = !remember;
        pick([&](QDialog& dialog) { on = dialog.findChild<material::CtlMaterialVer*>()->PinyinSearch(); });
        EXPECT_EQ(on, !remember) << remember;
    }
}

// The scripted pick of the host program, as a user would do it on the demo database.
TEST(MaterialPick, ScriptedRunPrintsTheChosenIdsAscending)
{
    QProcess process;
    // --trace-sql makes the program write its SQL to standard error, which is read below as the
    // trace. 14 is the same bill kind the fixture's pick opens.
    QStringList arguments = {QStringLiteral("--db"),        QStringLiteral("sqlite:") + testsupport::DemoDatabasePath(),
                             QStringLiteral("--today"),     QStringLiteral("2026-12-13"),
                             QStringLiteral("--trace-sql"), QStringLiteral("14")};
    // Each action becomes its own --do argument pair, kept in the order written; the two print
    // actions put the chosen grid and, after cmdFind, the candidate grid on standard output.
    for (const char* action : {"set txtType kou", "key txtType Down", "key txtType Enter", "set txtMatNo 黑",
                               "dblclick vsgRes 1", "dblclick vsgRes 1", "key txtMatNo PageDown", "dblclick vsgDes 1",
                               "print vsgDes", "click cmdFind", "print vsgRes", "ok"})
        arguments << QStringLiteral("--do") << QString::fromUtf8(action);
    process.start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"), arguments);
    // Waits up to a minute; a timeout fails the test before any output is parsed.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList out =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList trace =
        QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    // The class list offered 纽扣 alone for its pinyin; Down found no other entry and Enter took it.
    const QStringList searches = trace.filter(QStringLiteral(" INNER JOIN m_Material_No B "));
    // The second search is the one made once a class is taken, and it must filter on that class.
    // The last, after cmdFind, must leave out the materials found in TM.
    ASSERT_GE(searches.size(), 3);
    EXPECT_TRUE(searches[1].contains(QStringLiteral(" AND (B.[Type] LIKE '%纽扣%')"))) << searches[1].toStdString();
    EXPECT_TRUE(searches.last().contains(QStringLiteral(" AND TM.Material_ID IS NULL ")));

    // Two chosen rows remain; the next search lists neither.
    QStringList chosen;
    // Each grid prints a header line starting with the class column, then one tab-separated line
    // per row. If no header is found, indexOf gives -1, line becomes 0, and the assertion fails.
    qsizetype line = out.indexOf(QRegularExpression(QStringLiteral("类别\t.*"))) + 1; // the printed chosen grid
    ASSERT_GT(line, 0) << out.join(QLatin1Char('\n')).toStdString();
    // The scan stops at the next header, which starts the candidate grid; the third field of each
    // row in between is taken as its material.
    for (; line < out.size() && !out[line].startsWith(QStringLiteral("类别\t")); ++line)
        chosen << out[line].section(QLatin1Char('\t'), 2, 2);
    ASSERT_EQ(chosen.size(), 2);
    // Lines after that second header hold the candidate list printed after cmdFind, and no chosen
    // material may appear in them.
    for (const QString& material : chosen)
        for (int rest = line + 1; rest < out.size(); ++rest)
            EXPECT_FALSE(out[rest].contains(material)) << material.toStdString();

    // mid(12) drops the 12 characters of "ResultTable="; value(0) gives an empty string if no such
    // line was printed.
    const QString table = out.filter(QStringLiteral("ResultTable=")).value(0).mid(12);
    EXPECT_TRUE(table.startsWith(QStringLiteral("##A0")));
    EXPECT_TRUE(out.contains(QStringLiteral("BillID=")));
    EXPECT_TRUE(out.contains(QStringLiteral("ResultSQL=")));
    // mid(11) drops the 11 characters of "ResultRows=", and the rest is split at commas.
    const QStringList rows = out.filter(QStringLiteral("ResultRows=")).value(0).mid(11).split(QLatin1Char(','));
    ASSERT_EQ(rows.size(), 2);
    // The row numbers come out ascending, and the larger must exceed 65535 - 200 = 65335.
    EXPECT_LT(rows[0].toInt(), rows[1].toInt());
    EXPECT_GT(rows[1].toInt(), 65535 - 200);
    // One INSERT into the result table for each of the two chosen rows.
    EXPECT_EQ(trace.filter(QStringLiteral("INSERT INTO ") + table).size(), 2);
}

} // namespace
