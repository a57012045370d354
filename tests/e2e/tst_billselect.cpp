// Scripted runs of the billselect host program on the demo database.

#include "billsearch/catalogue/catalogue.h"
#include "demofixture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What one run of billselect left behind: its exit status and its output split into lines, blank
// lines dropped.
struct Outcome {
    int exitCode = -1;
    QStringList out; // stdout lines
    QStringList err; // stderr lines
    // Returns the text after name= on the first stdout line starting with it, or <missing> when
    // there is none, so a printed BillID= gives an empty text while an absent line gives <missing>
    // and fails an equality with QString().
    QString value(const QString& name) const
    {
        for (const QString& line : out)
            if (line.startsWith(name + QLatin1Char('=')))
                return line.mid(name.size() + 1);
        return QStringLiteral("<missing>");
    }
};

// Runs the host binary from $QIV_BUILD_DIR in the given environment. With onDemo, --db
// sqlite:<demo path> and --today are put before the test's own arguments, so the first search's
// date range is fixed; a test passing its own --db sets onDemo to false.
Outcome billselect(QStringList arguments, bool onDemo = true,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    if (onDemo)
        arguments = QStringList{QStringLiteral("--db"), QStringLiteral("sqlite:") + testsupport::DemoDatabasePath(),
                                QStringLiteral("--today"), QStringLiteral("2026-12-13")}
                    + arguments;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"), arguments);
    // A run not finished within 60 seconds fails this check, and whatever it wrote so far is still
    // read below.
    EXPECT_TRUE(process.waitForFinished(60000));
    Outcome run;
    run.exitCode = process.exitCode();
    // Skipping empty parts drops the final newline and blank lines, while BillID= with an empty
    // value stays a line.
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// Each action becomes a --do pair, in the order given; an action is one argument, so its inner
// blanks stay.
QStringList actions(std::initializer_list<const char*> list)
{
    QStringList arguments;
    for (const char* action : list)
        arguments << QStringLiteral("--do") << QString::fromUtf8(action);
    return arguments;
}

// Column `col` of the printed grid rows (after the header line), in order.
QStringList printedColumn(const Outcome& run, int col)
{
    // The lines written by print VSG come first: a header, then one tab-separated line per grid
    // row; the first line with = and no tab starts the results. For out = {header, True\tTL1,
    // False\tTL2, BillID=TL1, ...} and col 1 this gives {TL1, TL2}; a run that printed no grid
    // gives an empty list.
    QStringList values;
    bool header = true;
    for (const QString& line : run.out) {
        // A grid row holding = in a cell still has tabs, so only a result line such as BillID=...
        // ends the scan.
        if (line.contains(QLatin1Char('=')) && !line.contains(QLatin1Char('\t')))
            break; // the results
        if (header) {
            header = false;
            continue;
        }
        // value() yields an empty text when a row has fewer than col + 1 cells.
        values << line.split(QLatin1Char('\t')).value(col);
    }
    return values;
}

// Each case must end with status 2 and exactly one stderr line with the billselect: prefix; says
// need only be part of that line, so several cases give just its start.
TEST(BillSelect, BadArgumentsExitWithTwoAndOneLine)
{
    struct Case {
        QStringList arguments;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("nosuchkind")}, "\"nosuchkind\" is no kind; kinds: 0 gBillTypeBack, 1 gBillTypeUsher"},
        {{}, "missing KIND"},
        {QStringList{QStringLiteral("0")} + actions({"jump VSG"}), "unknown action \"jump VSG\""},
        {QStringList{QStringLiteral("0")} + actions({"key VSG F13"}), "unknown key \"F13\""},
        {QStringList{QStringLiteral("0")} + actions({"click cmdNothing"}), "click: no control named \"cmdNothing\""},
        {QStringList{QStringLiteral("0"), QStringLiteral("--key-len"), QStringLiteral("wide")} + actions({"ok"}),
         "--key-len needs a whole number from 0 to 8000 (0: the default, 30), not \"wide\""},
        {QStringList{QStringLiteral("0"), QStringLiteral("--key-len"), QStringLiteral("8001")} + actions({"ok"}),
         "--key-len needs a whole number from 0 to 8000"},
        {{QStringLiteral("--make-demo"), QStringLiteral("x.db"), QStringLiteral("--rows"), QStringLiteral("2000000")},
         "--rows needs a whole number from 0 to 1000000, not \"2000000\""},
        // An action after the dialog has closed is named, not dropped.
        {QStringList{QStringLiteral("0")} + actions({"ok", "set txtFilter(0) TL"}),
         "set txtFilter(0) TL: the dialog has already closed"},
        {QStringList{QStringLiteral("0"), QStringLiteral("--today"), QStringLiteral("2026-13-01")},
         "--today needs a date"},
        // Nothing to run, or actions for a kind whose pick opens no dialog to act on.
        {{QStringLiteral("--exec"), QString()}, "--exec needs a statement, not an empty text"},
        {{QStringLiteral("--exec"), QStringLiteral(" \t ")}, "--exec needs a statement, not an empty text"},
        {QStringList{QStringLiteral("17")} + actions({"ok"}),
         "kind 17 opens no dialog: the --do actions cannot be run"},
        {QStringList{QStringLiteral("gBillTypeSupply")} + actions({"set txtFilter(0) TL", "ok"}),
         "kind gBillTypeSupply opens no dialog"},
        {QStringList{QStringLiteral("warehouse")} + actions({"exit", "shot x.png"}), "kind warehouse opens no dialog"},
        {QStringList{QStringLiteral("22")} + actions({"ok"}), "kind 22 opens no dialog"},
        // A number beyond the kinds and 43 (which opens nothing) is no kind.
        {{QStringLiteral("99")}, "\"99\" is no kind (0-43 or a name)"},
        {{QStringLiteral("44")}, "\"44\" is no kind (0-43 or a name)"},
    };
    // An ASSERT failure inside the loop ends the whole test at that case.
    for (const Case& c : cases) {
        const Outcome run = billselect(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        const QStringList said = run.err.filter(QStringLiteral("billselect: "));
        ASSERT_EQ(said.size(), 1) << c.says;
        EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.says))) << said[0].toStdString();
    }
}

// A kind that opens no dialog prints the four result names in their fixed order, each with an
// empty value, and exits 0; numbers and names select kinds alike.
TEST(BillSelect, KindsWithoutADialogReturnAtOnce)
{
    // Also when the script only leaves (a loop that opens every kind with --do exit).
    const QList<QStringList> runs = {{QStringLiteral("17")},
                                     {QStringLiteral("43")},
                                     {QStringLiteral("gBillTypeQivOrder")},
                                     {QStringLiteral("warehouse")},
                                     QStringList{QStringLiteral("19")} + actions({"exit"}),
                                     QStringList{QStringLiteral("21")} + actions({"close"}),
                                     QStringList{QStringLiteral("22")} + actions({"exit", "close"})};
    for (const QStringList& arguments : runs) {
        const std::string kind = arguments.join(QLatin1Char(' ')).toStdString();
        const Outcome run = billselect(arguments);
        EXPECT_EQ(run.exitCode, 0) << kind;
        EXPECT_EQ(run.out, (QStringList{QStringLiteral("BillID="), QStringLiteral("ResultSQL="),
                                        QStringLiteral("ResultTable="), QStringLiteral("ResultRows=")}))
            << kind;
    }
}

// The first search runs when the dialog opens and the nine characters of PD2026121 add one each,
// hence 1 + 9. Rows 1 to 3 are highlighted and ticked with Space, then row 2 is selected and
// released, leaving rows 1 and 3 ticked and the cursor on row 2.
TEST(BillSelect, TypeTickReleaseAndOk)
{
    const Outcome run = billselect(QStringList{QStringLiteral("--trace-sql"), QStringLiteral("StkChk")}
                                   + actions({"set txtFilter(0) PD2026121", "select VSG 1-3", "key VSG Space",
                                              "select VSG 2", "release VSG", "print VSG", "ok"}));
    ASSERT_EQ(run.exitCode, 0) << run.err.join(QLatin1Char('\n')).toStdString();
    // Typed key by key: one search per keystroke, the last one with the whole text.
    const QStringList searches = run.err.filter(QStringLiteral("SQL: SELECT IsSelected"));
    EXPECT_EQ(searches.size(), 1 + 9);
    EXPECT_TRUE(searches.last().contains(QStringLiteral(" AND (A.[Ma_Stk_Chk_Data_No] LIKE '%PD2026121%')")));
    const QStringList ticks = printedColumn(run, 0);
    const QStringList keys = printedColumn(run, 1);
    ASSERT_GE(keys.size(), 3);
    // Column 0 holds each row's tick as True or False: rows 1 and 3 ticked, row 2 released, row 4
    // never touched.
    EXPECT_EQ(ticks.mid(0, 4), (QStringList{QStringLiteral("True"), QStringLiteral("False"), QStringLiteral("True"),
                                            QStringLiteral("False")}));
    for (const QString& key : keys)
        EXPECT_TRUE(key.contains(QStringLiteral("PD2026121"))) << key.toStdString();
    // BillID is the key of the cursor's row, row 2, while ResultSQL quotes the ticked keys and
    // ResultRows lists them bare, both in grid order.
    EXPECT_EQ(run.value(QStringLiteral("BillID")), keys[1]);
    EXPECT_EQ(run.value(QStringLiteral("ResultSQL")), QStringLiteral("'%1','%2'").arg(keys[0], keys[2]));
    EXPECT_TRUE(run.value(QStringLiteral("ResultTable")).startsWith(QStringLiteral("##A0")));
    EXPECT_EQ(run.value(QStringLiteral("ResultRows")), keys[0] + QLatin1Char(',') + keys[2]);
}

TEST(BillSelect, TypeSendsOneKeyPerWholeCharacterAndEndsOnTheWholeText)
{
    // PD, one character beyond the basic plane held as a surrogate pair, then 2026: seven
    // characters in eight UTF-16 units.
    const QString text = QStringLiteral("PD\U0001D11E2026");
    const Outcome run = billselect(QStringList{QStringLiteral("--trace-sql"), QStringLiteral("StkChk")}
                                   + QStringList{QStringLiteral("--do"), QStringLiteral("type txtFilter(0) ") + text}
                                   + actions({"print VSG"}));
    ASSERT_EQ(run.exitCode, 0) << run.err.join(QLatin1Char('\n')).toStdString();
    QStringList typed;
    // The first search, run on opening, has no filter and is skipped; from each later one the text
    // between LIKE '% (seven characters, hence the 7) and %') is taken.
    for (const QString& search : run.err.filter(QStringLiteral("SQL: SELECT IsSelected")).mid(1)) {
        const qsizetype from = search.indexOf(QStringLiteral("LIKE '%"));
        ASSERT_GE(from, 0) << search.toStdString();
        typed << search.mid(from + 7, search.indexOf(QStringLiteral("%')"), from) - from - 7);
    }
    // However the keys and the searches meet in time: no text is searched twice, each is the
    // text up to a whole character (the one beyond the basic plane never split), and the
    // last one is the whole text.
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_EQ(typed.last(), text);
    EXPECT_EQ(QSet<QString>(typed.begin(), typed.end()).size(), typed.size());
    for (const QString& prefix : typed) {
        EXPECT_TRUE(text.startsWith(prefix)) << prefix.toStdString();
        // isHighSurrogate on the last unit detects a prefix cut between the two halves of the
        // pair.
        EXPECT_FALSE(prefix.back().isHighSurrogate()) << prefix.toStdString();
    }
    // The grid printed after the typing shows the whole result of the last search.
    EXPECT_EQ(printedColumn(run, 1), QStringList());
}

TEST(BillSelect, ChooseAComboItemAndSelectAll)
{
    // After item 2 of the first combo is chosen, every listed row must show store CK02 in grid
    // column 4; check chkAll on ticks every listed row.
    const Outcome run = billselect(QStringList{QStringLiteral("0")}
                                   + actions({"choose cmbFilter(0) 2", "check chkAll on", "print VSG", "ok"}));
    ASSERT_EQ(run.exitCode, 0);
    const QStringList stores = printedColumn(run, 4);
    const QStringList keys = printedColumn(run, 1);
    ASSERT_FALSE(stores.isEmpty());
    for (const QString& store : stores)
        EXPECT_EQ(store, QStringLiteral("CK02"));
    QStringList quoted;
    // Printed keys may carry blanks from their column width; ResultSQL holds them trimmed, quoted
    // and comma-joined in grid order.
    for (const QString& key : keys)
        quoted << QLatin1Char('\'') + key.trimmed() + QLatin1Char('\'');
    EXPECT_EQ(run.value(QStringLiteral("ResultSQL")), quoted.join(QLatin1Char(',')));
}

TEST(BillSelect, DoubleClickReturnAndCloseBox)
{
    // A double click on row 2 returns that row's key alone: with every row ticked, ResultSQL and
    // ResultTable still come back empty.
    const Outcome twice =
        billselect(QStringList{QStringLiteral("5")} + actions({"check chkAll on", "print VSG", "dblclick VSG 2"}));
    EXPECT_EQ(twice.value(QStringLiteral("BillID")), printedColumn(twice, 1).value(1));
    EXPECT_EQ(twice.value(QStringLiteral("ResultSQL")), QString());
    EXPECT_EQ(twice.value(QStringLiteral("ResultTable")), QString());

    // Leaving by exit or close returns nothing even with every row ticked.
    for (const char* leave : {"exit", "close"}) {
        const Outcome run = billselect(QStringList{QStringLiteral("5")} + actions({"check chkAll on", leave}));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.value(QStringLiteral("BillID")), QString()) << leave;
        EXPECT_EQ(run.value(QStringLiteral("ResultSQL")), QString()) << leave;
        EXPECT_EQ(run.value(QStringLiteral("ResultRows")), QString()) << leave; // printed, empty
    }
}

TEST(BillSelect, ApostrophesInTextAndKeys)
{
    // The filter O'K reaches the search as text, and the one matching bill's key keeps its
    // apostrophe.
    const Outcome run =
        billselect(QStringList{QStringLiteral("0")} + actions({"set txtFilter(0) O'K", "check chkAll on", "ok"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.filter(QStringLiteral("ERRORBOX")).isEmpty());
    EXPECT_EQ(run.value(QStringLiteral("BillID")), QStringLiteral("O'K-0001"));
    // Only ResultSQL doubles the apostrophe, being quoted SQL text; BillID and ResultRows carry
    // the key as stored.
    EXPECT_EQ(run.value(QStringLiteral("ResultSQL")), QStringLiteral("'O''K-0001'"));
    EXPECT_EQ(run.value(QStringLiteral("ResultRows")), QStringLiteral("O'K-0001"));
}

TEST(BillSelect, ABadInitSqlIsReportedAndTheDialogStillWorks)
{
    // The initial condition names a column that does not exist, so the first search fails with an
    // error box; the dialog still opens and exit still closes it.
    const Outcome run =
        billselect(QStringList{QStringLiteral("0"), QStringLiteral("--init-sql"), QStringLiteral("NoSuchColumn=1")}
                   + actions({"exit"}));
    EXPECT_EQ(run.exitCode, 3); // the run ended normally, after an error box
    EXPECT_TRUE(run.out.filter(QStringLiteral("ERRORBOX")).isEmpty());
    // Error boxes go to stderr, one line each: the box's line breaks are printed as the two
    // characters \n, which is why the expected text writes \\n in C++.
    const QStringList boxes = run.err.filter(QStringLiteral("ERRORBOX: "));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(
        QStringLiteral("ERRORBOX: 错误: 查询单据过程中发生错误!\\n\\n错误源:SQLite\\n错误行号:3\\n")))
        << boxes[0].toStdString();
    EXPECT_EQ(run.value(QStringLiteral("BillID")), QString());
}

TEST(BillSelect, AKeyLongerThanKeyLenLeavesNoResultTable)
{
    // With --key-len 15 the result table cannot take the 21-character key of the one bill the LONG
    // filter finds, so writing it fails: an error box, an empty ResultTable, and ResultSQL still
    // holding the quoted key.
    const Outcome run = billselect(QStringList{QStringLiteral("0"), QStringLiteral("--key-len"), QStringLiteral("15")}
                                   + actions({"set txtFilter(0) LONG", "check chkAll on", "ok"}));
    EXPECT_EQ(run.exitCode, 3);
    const QStringList boxes = run.err.filter(QStringLiteral("ERRORBOX: "));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("ERRORBOX: 错误: 获得所选择内容临时时发生错误!\\n")));
    EXPECT_EQ(run.value(QStringLiteral("ResultTable")), QString());
    EXPECT_EQ(run.value(QStringLiteral("ResultSQL")), QStringLiteral("'TL20261128-00002-LONG'"));
}

TEST(BillSelect, ADatabaseThatCannotBeOpenedEndsTheRunBeforeAnyDialog)
{
    // A file in a directory that does not exist and a scheme the host does not know both fail at
    // opening; onDemo is false, so the test's --db is the only one.
    for (const char* url : {"sqlite:/nonexistent/x.db", "nosuchscheme:x"}) {
        const Outcome run = billselect(
            QStringList{QStringLiteral("--db"), QString::fromLatin1(url), QStringLiteral("0")} + actions({"ok"}),
            false);
        // Status 1 and a single billselect: line, before any dialog or search.
        EXPECT_EQ(run.exitCode, 1) << url;
        const QStringList said = run.err.filter(QStringLiteral("billselect:"));
        ASSERT_EQ(said.size(), 1) << url;
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("billselect: cannot open the database: "))) << url;
        EXPECT_EQ(run.out, QStringList()) << url; // no error box, no results
    }
}

TEST(BillSelect, TheTracedFirstSearchAndAScreenshot)
{
    QTemporaryDir directory;
    // The screenshot goes into a temporary directory removed with the test.
    const QString shot = directory.filePath(QStringLiteral("k5.png"));
    const Outcome run = billselect(QStringList{QStringLiteral("--trace-sql"), QStringLiteral("5")}
                                   + actions({QStringLiteral("shot %1").arg(shot).toUtf8().constData(), "exit"}));
    // Kind 5 opened and left at once gives exactly one search, whose date range runs from the same
    // day a month before --today up to, not including, the day after it, newest first.
    const QStringList searches = run.err.filter(QStringLiteral("SQL: SELECT IsSelected"));
    ASSERT_EQ(searches.size(), 1);
    EXPECT_TRUE(searches[0].endsWith(
        QStringLiteral(" FROM Ma_Stk_Chk A  LEFT JOIN m_Store B ON A.Store_ID=B.Store_ID "
                       " WHERE 1=1  AND (A.[Chk_Date] >= '2026-11-13') AND (A.[Chk_Date] < '2026-12-14') "
                       "ORDER BY A.Ma_Stk_Chk_Data_No DESC")));
    // A missing or unreadable file gives a null image and fails the first check.
    const QImage image(shot);
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 400);
}

TEST(BillSelect, ExecPrintsTheLookupFillWithPaddedKeys)
{
    // --exec without a kind runs one statement and prints a header line of column names, then one
    // tab-separated line per row.
    const Outcome run = billselect(QStringList{
        QStringLiteral("--exec"),
        QStringLiteral(
            "SELECT DISTINCT  TmpName=CAST([Store_ID] AS Char(10))+'|'+[Name]  FROM m_Store ORDER BY TmpName ")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GT(run.out.size(), 3);
    EXPECT_EQ(run.out[0], QStringLiteral("TmpName"));
    // CAST to Char(10) pads or cuts to ten characters: CK-FABRIC-01 becomes CK-FABRIC- and CK01
    // gains six trailing blanks; '-' sorts before '0', so the fabric store comes first.
    EXPECT_EQ(run.out[1], QStringLiteral("CK-FABRIC-|外协面料仓库"));
    EXPECT_EQ(run.out[2], QStringLiteral("CK01      |面料仓库"));
}

// Material processing, payments, charges, balances, attendance, blank-material use, staff
// groups and registration: the first search as traced, select-all and OK, then the same
// ascending with the host's condition on TmpQueryTable.
TEST(BillSelect, LaterBillKindsPickEverythingTheFirstSearchFinds)
{
    // For each kind the tag of its Date0 slot gives the column of the first search's date range;
    // if several Date0 slots are tagged, the last wins.
    for (int kind : {13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        const billsearch::CatalogueEntry* entry = billsearch::FindCatalogueEntry(kind);
        ASSERT_NE(entry, nullptr);
        QString dateColumn;
        for (const billsearch::SlotSetup& setup : entry->panel)
            if (setup.slot == billsearch::Slot::Date0 && setup.tag)
                dateColumn = QLatin1String(setup.tag);
        // The same one-month, half-open range the host applies when the dialog opens with --today
        // set.
        const QString range =
            QStringLiteral(" AND (A.[%1] >= '2026-11-13') AND (A.[%1] < '2026-12-14')").arg(dateColumn);

        struct Variant {
            QStringList options;
            QString initSQL;
            bool desc;
        };
        // Two runs per kind: the default, descending with no initial condition; and ascending with
        // a condition on TmpQueryTable, which the trace must show moved onto alias A and
        // upper-cased, as AND (A.POSTED=1).
        for (const Variant& variant :
             {Variant{{}, {}, true}, Variant{{QStringLiteral("--sort-asc"), QStringLiteral("--init-sql"),
                                              QStringLiteral(" and TmpQueryTable.Posted=1 ")},
                                             QStringLiteral(" AND (A.POSTED=1)"),
                                             false}}) {
            const Outcome run = billselect(QStringList{QStringLiteral("--trace-sql")} + variant.options
                                           + QStringList{QString::number(kind)} + actions({"check chkAll on", "ok"}));
            ASSERT_EQ(run.exitCode, 0);
            EXPECT_TRUE(run.err.filter(QStringLiteral("ERRORBOX")).isEmpty())
                << run.err.join(QLatin1Char('\n')).toStdString();
            const QStringList searches = run.err.filter(QStringLiteral("SQL: SELECT IsSelected"));
            ASSERT_EQ(searches.size(), 1);
            // The traced search must equal, character for character, what CatalogueStatement
            // builds from the same range, condition and order.
            EXPECT_EQ(searches[0], QStringLiteral("SQL: ")
                                       + billsearch::CatalogueStatement(*entry, range, variant.initSQL, variant.desc));
            const QStringList rows = run.value(QStringLiteral("ResultRows")).split(QLatin1Char(','));
            EXPECT_FALSE(run.value(QStringLiteral("ResultRows")).isEmpty());
            EXPECT_TRUE(run.value(QStringLiteral("ResultTable")).startsWith(QStringLiteral("##A0")));
            // BillID is the first key of ResultRows, trimmed.
            EXPECT_EQ(run.value(QStringLiteral("BillID")), rows.first().trimmed());
        }
    }
}

TEST(BillSelect, MasterDataPicksByEnterAndBySelectAll)
{
    // Enter in the customer box confirms with the row the arrow keys moved to.
    const Outcome customer =
        billselect(QStringList{QStringLiteral("15")}
                   + actions({"set txtFilter(0) 广州", "key txtFilter(0) Down", "key txtFilter(0) Enter"}));
    EXPECT_EQ(customer.exitCode, 0);
    // Enter returns only the cursor's row as BillID; nothing is ticked, so ResultSQL stays empty.
    EXPECT_EQ(customer.value(QStringLiteral("BillID")), QStringLiteral("KH0001"));
    EXPECT_EQ(customer.value(QStringLiteral("ResultSQL")), QString());

    // Stores of machining type 1 (also 10 and 21), ascending, all ticked; the keys are traced
    // into the result table with their apostrophes doubled.
    const Outcome stores =
        billselect(QStringList{QStringLiteral("--trace-sql"), QStringLiteral("--sort-asc"), QStringLiteral("20")}
                   + actions({"set cmbFilter(0) 1", "click chkAll", "ok"}));
    EXPECT_EQ(stores.exitCode, 0);
    // The combo's text becomes a substring match on MachType, and with --sort-asc the ORDER BY
    // carries no DESC.
    EXPECT_TRUE(stores.err.filter(QStringLiteral("SQL: SELECT IsSelected"))
                    .last()
                    .endsWith(QStringLiteral(" WHERE 1=1  AND (MachType LIKE '%1%')    ORDER BY MS.Store_ID  ")));
    const QString table = stores.value(QStringLiteral("ResultTable"));
    // The result table has one Varchar(20) column named after the key; ResultRows keeps CK90'A as
    // stored.
    EXPECT_TRUE(
        stores.err.contains(QStringLiteral("SQL: CREATE TABLE ") + table + QStringLiteral("([Store_ID] Varchar(20))")));
    EXPECT_TRUE(stores.err.contains(QStringLiteral("SQL: INSERT INTO ") + table
                                    + QStringLiteral("([Store_ID]) VALUES('CK90''A') ")));
    // Ascending store IDs: CK-FABRIC-01 comes before CK01 because '-' sorts before '0'.
    EXPECT_TRUE(stores.value(QStringLiteral("ResultSQL")).startsWith(QStringLiteral("'CK-FABRIC-01','CK01','CK02'")));
    EXPECT_TRUE(stores.value(QStringLiteral("ResultRows")).contains(QStringLiteral("CK90'A")));
}

} // namespace

namespace {

// Escape leaves as Return does (nothing after it finds the dialog); Return on the grid
// confirms as OK, with the ticked row.
TEST(BillSelect, EscapeLeavesAsReturnAndReturnOnTheGridConfirms)
{
    // Escape on the grid leaves with status 0 and no pick; Escape in the filter box closes the
    // dialog too, so the print after it is refused with status 2; Space then Enter on the grid
    // returns the ticked row 2.
    const struct {
        QStringList actions;
        int exitCode;
        bool picked;
        const char* says;
    } cases[] = {
        {actions({"key VSG Escape"}), 0, false, nullptr},
        {actions({"key txtFilter(0) Escape", "print VSG"}), 2, false, "print VSG: the dialog has already closed"},
        {actions({"select VSG 2", "key VSG Space", "key VSG Enter"}), 0, true, nullptr},
    };
    for (const auto& c : cases) {
        const std::string what = c.actions.join(QLatin1Char(' ')).toStdString();
        const Outcome run = billselect(QStringList{QStringLiteral("0")} + c.actions);
        EXPECT_EQ(run.exitCode, c.exitCode) << what;
        // A case with an expected message checks only the message, its run having stopped on the
        // refused action.
        if (c.says) {
            EXPECT_TRUE(run.err.join(QLatin1Char('\n')).contains(QLatin1String(c.says))) << what;
            continue;
        }
        // A pick fills BillID and ResultSQL; no pick leaves both empty.
        EXPECT_EQ(run.value(QStringLiteral("BillID")).isEmpty(), !c.picked) << what;
        EXPECT_EQ(run.value(QStringLiteral("ResultSQL")).isEmpty(), !c.picked) << what;
    }
}

// Kind 41 lists one attendance record on several rows: ticking them all returns its key once,
// in ResultSQL and in the result table.
TEST(BillSelect, AKeyOnSeveralTickedRowsIsReturnedOnce)
{
    // A first run only prints kind 41's grid, so the test can find a key listed on two
    // neighbouring rows.
    const QStringList keys =
        printedColumn(billselect(QStringList{QStringLiteral("41")} + actions({"print VSG", "exit"})), 1);
    int first = -1;
    // Stops at the first pair of equal neighbours: for keys {A, B, B, C}, i is 1, first is 2 and
    // the key is B.
    for (int i = 0; i + 1 < keys.size() && first < 0; ++i)
        if (keys[i] == keys[i + 1])
            first = i + 1; // grid rows count from 1
    ASSERT_GT(first, 0) << "the demo lists no record on two rows";
    const QString key = keys[first - 1];
    // Highlights the row before the pair, when there is one, through the pair's second row: for
    // {A, B, B, C} that is select VSG 1-3, ticking A, B and B; for a pair at the top, select VSG
    // 1-2.
    const QString rows = QStringLiteral("select VSG %1-%2").arg(first - 1 > 0 ? first - 1 : first).arg(first + 1);
    const Outcome run = billselect(QStringList{QStringLiteral("41")} + QStringList{QStringLiteral("--do"), rows}
                                   + actions({"key VSG Space", "ok"}));
    ASSERT_EQ(run.exitCode, 0) << run.err.join(QLatin1Char('\n')).toStdString();
    const QStringList sql = run.value(QStringLiteral("ResultSQL")).split(QLatin1Char(','));
    const QStringList table = run.value(QStringLiteral("ResultRows")).split(QLatin1Char(','));
    // The shared key appears once in each list, both lists have the same length, and the result
    // table holds no repeated key.
    EXPECT_EQ(sql.count(QLatin1Char('\'') + key + QLatin1Char('\'')), 1);
    EXPECT_EQ(table.count(key), 1);
    EXPECT_EQ(sql.size(), table.size());
    EXPECT_EQ(QSet<QString>(table.begin(), table.end()).size(), table.size());
}

// --db takes a plain file path as --make-demo does; set and type keep every character,
// trailing blanks too.
TEST(BillSelect, APlainDatabasePathAndTextsWithTrailingBlanks)
{
    // The path goes to --db without the sqlite: prefix and onDemo is false, so it is the only
    // --db; set and type must both keep the two trailing blanks of PD in the traced LIKE.
    for (const char* verb : {"set", "type"}) {
        const Outcome run =
            billselect({QStringLiteral("--db"), testsupport::DemoDatabasePath(), QStringLiteral("--today"),
                        QStringLiteral("2026-12-13"), QStringLiteral("--trace-sql"), QStringLiteral("5"),
                        QStringLiteral("--do"), QString::fromLatin1(verb) + QStringLiteral(" txtFilter(0) PD  "),
                        QStringLiteral("--do"), QStringLiteral("exit")},
                       false);
        EXPECT_EQ(run.exitCode, 0) << verb << run.err.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(run.err.filter(QStringLiteral("LIKE '%PD  %'")).isEmpty()) << verb;
    }
}

// The dialog opens as the user left it in the last run (size, column widths), in a user
// configuration directory of the run's own; a corrupted file or --no-remember gives the design.
TEST(BillSelect, TheLayoutIsRememberedAcrossRuns)
{
    // Each run reads and saves its layout under XDG_CONFIG_HOME, pointed at a temporary directory.
    // The runs depend on order: the design comes from the empty directory, the second run saves a
    // changed layout, the third must reproduce it, and --no-remember must show the design though a
    // layout is saved.
    const QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    const auto layout = [&](const QStringList& arguments) {
        const Outcome run = billselect(QStringList{QStringLiteral("5")} + arguments, true, environment);
        EXPECT_EQ(run.exitCode, 0) << run.err.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.err.filter(QStringLiteral("ERRORBOX")).isEmpty());
        // Only the COLUMN VSG and LAYOUT CtlBillMultiVer lines printed by the layout action are
        // compared.
        return run.out.filter(QRegularExpression(QStringLiteral("^(COLUMN VSG|LAYOUT CtlBillMultiVer) ")));
    };
    const QStringList design = layout(actions({"layout", "exit"}));
    ASSERT_FALSE(design.isEmpty());
    const QStringList left = layout(actions({"resize 900 620", "widen VSG 2 60", "layout", "exit"}));
    ASSERT_NE(left, design);
    EXPECT_EQ(layout(actions({"layout", "exit"})), left);
    EXPECT_EQ(layout(QStringList{QStringLiteral("--no-remember")} + actions({"layout", "exit"})), design);

    // The saved file is overwritten with a truncated byte array, an unbalanced header value and
    // bytes that are not UTF-8; the next run must show the design and no error box.
    QFile file(config.path() + QStringLiteral("/QivBillSelect63/layouts.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Kind5]\nGeometry=@ByteArray(\\x1\\xd9)\nVSG\\Header=[[[\n\xff\xfe");
    file.close();
    EXPECT_EQ(layout(actions({"layout", "exit"})), design);
}

TEST(BillSelect, ProcessCountSheetsTickedAndConfirmed)
{
    // Kind 42 lists process-count sheets; rows 1 and 2 are highlighted and ticked with Space, the
    // grid is printed, then OK.
    const Outcome run = billselect(QStringList{QStringLiteral("--trace-sql"), QStringLiteral("42")}
                                   + actions({"select VSG 1-2", "key VSG Space", "print VSG", "ok"}));
    ASSERT_EQ(run.exitCode, 0) << run.err.join(QLatin1Char('\n')).toStdString();
    const QStringList searches = run.err.filter(QStringLiteral("SQL: SELECT IsSelected"));
    ASSERT_EQ(searches.size(), 1);
    // Its date range filters Add_Date with no alias and no brackets, unlike the catalogue kinds,
    // and follows the close of the IN subquery.
    EXPECT_TRUE(
        searches[0].endsWith(QStringLiteral("      WHERE 1=1                       )  AND (Add_Date>='2026-11-13') "
                                            " AND (Add_Date<'2026-12-14')  ORDER BY PDCounts_No  DESC ")));
    const QStringList keys = printedColumn(run, 1);
    ASSERT_GT(keys.size(), 2);
    const QString table = run.value(QStringLiteral("ResultTable"));
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));
    EXPECT_EQ(run.value(QStringLiteral("BillID")), keys[1]); // the cursor ends on the last highlighted row
    EXPECT_EQ(run.value(QStringLiteral("ResultSQL")), QStringLiteral("'%1','%2'").arg(keys[0], keys[1]));
    EXPECT_EQ(run.value(QStringLiteral("ResultRows")), keys[0] + QLatin1Char(',') + keys[1]);
    // Exactly one CREATE TABLE with a Varchar(15) key column, then one INSERT per ticked key in
    // grid order.
    EXPECT_EQ(run.err.filter(QStringLiteral("SQL: CREATE TABLE ")),
              QStringList{QStringLiteral("SQL: CREATE TABLE %1(PDCounts_No Varchar(15)) ").arg(table)});
    EXPECT_EQ(run.err.filter(QStringLiteral("SQL: INSERT INTO ")),
              (QStringList{QStringLiteral("SQL: INSERT INTO %1(PDCounts_No) VALUES('%2')").arg(table, keys[0]),
                           QStringLiteral("SQL: INSERT INTO %1(PDCounts_No) VALUES('%2')").arg(table, keys[1])}));
}

TEST(BillSelect, ProcessCountExtraConditionInCapitals)
{
    // The condition is written against TmpQueryTable; the trace shows the prefix dropped and the
    // whole text upper-cased, the literal too, so 'x' becomes 'X'.
    const Outcome run =
        billselect(QStringList{QStringLiteral("--trace-sql"), QStringLiteral("--init-sql"),
                               QStringLiteral("and TmpQueryTable.Add_User='x'"), QStringLiteral("PDCount")}
                   + actions({"exit"}));
    EXPECT_EQ(run.exitCode, 0);
    const QStringList searches = run.err.filter(QStringLiteral("SQL: SELECT IsSelected"));
    ASSERT_EQ(searches.size(), 1);
    EXPECT_TRUE(searches[0].endsWith(QStringLiteral("  AND (ADD_USER='X') ORDER BY PDCounts_No  DESC ")));
    EXPECT_TRUE(run.err.filter(QStringLiteral("ERRORBOX")).isEmpty());
}

// A home of its own, so that the default demo database can be looked for.
QProcessEnvironment freshHome(const QTemporaryDir& home)
{
    // HOME and XDG_DATA_HOME both point into the temporary directory, so the default demo database
    // under data/QivBillSelect/billselect would be looked for there; the offscreen platform lets
    // the run start without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// No --db is given, so the host falls back to the default demo database; the file check after the
// loop shows that kinds which open nothing never create it.
TEST(BillSelect, AKindThatOpensNothingReturnsHeadlessWithoutTouchingTheDemoDatabase)
{
    const QTemporaryDir home;
    for (const char* kind : {"17", "gBillTypeWarehouse", "43"}) {
        const Outcome run = billselect({QString::fromLatin1(kind)}, false, freshHome(home));
        EXPECT_EQ(run.exitCode, 0) << kind;
        EXPECT_EQ(run.out, (QStringList{QStringLiteral("BillID="), QStringLiteral("ResultSQL="),
                                        QStringLiteral("ResultTable="), QStringLiteral("ResultRows=")}))
            << kind;
    }
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/data/QivBillSelect/billselect/demo.db")));
}

TEST(BillSelect, ExecTakesTheSuitesTsql)
{
    // TOP, alias=expression and ISNULL are T-SQL; the output is the header line and the two rows
    // TOP 2 allows.
    const Outcome run = billselect(
        {QStringLiteral("--exec"),
         QStringLiteral("SELECT TOP 2 Code=Store_ID, Store=ISNULL(Name,'') FROM m_Store ORDER BY Store_ID")});
    ASSERT_EQ(run.exitCode, 0) << run.err.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(run.out.size(), 3);
    EXPECT_EQ(run.out[0], QStringLiteral("Code\tStore"));
}

TEST(BillSelect, WarnsOnceWhenNoFontCoversChinese)
{
    // A font configuration without any font directory.
    const QTemporaryDir fonts;
    // The configuration names only a cache directory, so fontconfig finds no fonts at all;
    // FONTCONFIG_FILE makes the run read it.
    QFile config(fonts.filePath(QStringLiteral("fonts.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <cachedir>"
                 + QFile::encodeName(fonts.path()) + "</cachedir>\n</fontconfig>\n");
    config.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    const QStringList aPick = QStringList{QStringLiteral("0")} + actions({"exit"});

    const Outcome bare = billselect(aPick, true, environment);
    EXPECT_EQ(bare.exitCode, 0) << bare.err.join(QLatin1Char('\n')).toStdString();
    // The missing Chinese font is reported by exactly one stderr line, which names Simplified
    // Chinese.
    const QStringList warnings = bare.err.filter(QStringLiteral("fonts-noto-cjk"));
    ASSERT_EQ(warnings.size(), 1) << bare.err.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Simplified Chinese")));

    // With the machine's own fonts no warning appears, so this half needs a font covering Chinese
    // on the test machine.
    const Outcome fine = billselect(aPick);
    EXPECT_TRUE(fine.err.filter(QStringLiteral("fonts-noto-cjk")).isEmpty());
}

TEST(BillSelect, VersionAndHelp)
{
    const QTemporaryDir home;
    // --version prints one line, the program name and a three-part version number, and exits 0.
    const Outcome version = billselect({QStringLiteral("--version")}, false, freshHome(home));
    EXPECT_EQ(version.exitCode, 0);
    ASSERT_EQ(version.out.size(), 1);
    EXPECT_TRUE(version.out[0].contains(QRegularExpression(QStringLiteral("^billselect \\d+\\.\\d+\\.\\d+$"))))
        << version.out[0].toStdString();

    const Outcome help = billselect({QStringLiteral("--help")}, false, freshHome(home));
    EXPECT_EQ(help.exitCode, 0);
    const QString text = help.out.join(QLatin1Char('\n'));
    // The help must name the options, the actions, each kind by number, name and caption, the exit
    // statuses and the value ranges; printing it does not create the default demo database either.
    for (const char* expected : {"--db <URL>", "--version", "set NAME TEXT", "dblclick GRID ROW", "shot FILE.png",
                                 "wait MILLISECONDS",                 // actions
                                 " 0  gBillTypeBack", "生产退料查找", // kinds: number, name, caption
                                 "42  gBillTypePDCount", "17  gBillTypeStuf", "(opens nothing)", "Exit status",
                                 "  1  the database cannot be opened", "  2  bad arguments",
                                 "  3  the pick ran to its end, but showed at least one error box", "0-8000",
                                 "0-1000000", "/data/QivBillSelect/billselect/demo.db"}) { // the default database
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/data/QivBillSelect/billselect/demo.db")));
}

} // namespace

namespace {

// A first-time user's plain pick in the demo: every row the dialog lists (bills and
// process-count sheets of every date) ticked, then OK. Every key fits its result table, so
// no kind shows an error box and each returns a result table.
TEST(BillSelect, TheDemosSelectAllAndOkSucceedsForEveryKind)
{
    // The pickers 15, 16, 18 and 20 tick everything by clicking chkAll, kind 14 clicks
    // cmdSelect(1) before OK, and the other bill kinds clear the start date with date ... none so
    // that every date is listed.
    for (int kind = 0; kind <= 42; ++kind) {
        if (kind == 17 || kind == 19 || kind == 21 || kind == 22)
            continue; // no dialog
        const bool picker = kind == 15 || kind == 16 || kind == 18 || kind == 20;
        QStringList steps;
        if (kind == 14)
            steps = actions({"click cmdSelect(1)", "ok"});
        else if (picker)
            steps = actions({"click chkAll", "ok"});
        else if (kind == 28) // the finished-goods store list shows no date
            steps = actions({"check chkAll on", "ok"});
        else
            steps = actions({"date dtpBegin_Date(0) none", "check chkAll on", "ok"});
        const Outcome run = billselect(QStringList{QString::number(kind)} + steps);
        EXPECT_EQ(run.exitCode, 0) << kind << ": " << run.err.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.out.filter(QStringLiteral("ERRORBOX: ")).isEmpty())
            << kind << ": " << run.out.filter(QStringLiteral("ERRORBOX: ")).join(QLatin1Char('\n')).toStdString();
        // A result table name beginning with ## and a non-empty ResultRows show the keys were
        // written.
        EXPECT_TRUE(run.value(QStringLiteral("ResultTable")).startsWith(QStringLiteral("##"))) << kind;
        EXPECT_FALSE(run.value(QStringLiteral("ResultRows")).isEmpty()) << kind;
    }
}

// A character outside the basic plane reaches the filter whole: the search holds it.
TEST(BillSelect, SetTypesCharactersOutsideTheBasicPlaneWhole)
{
    // TL, then two characters beyond the basic plane, each a surrogate pair: four characters in
    // six UTF-16 units.
    const QString text = QStringLiteral("TL") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("𠀀");
    const Outcome run = billselect(QStringList{QStringLiteral("--trace-sql"), QStringLiteral("0"),
                                               QStringLiteral("--do"), QStringLiteral("set txtFilter(0) ") + text,
                                               QStringLiteral("--do"), QStringLiteral("exit")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList searches = run.err.filter(QStringLiteral("SQL: SELECT IsSelected"));
    ASSERT_FALSE(searches.isEmpty());
    // The last search must hold all four characters with both pairs intact; of the searches after
    // T, TL, TL plus the emoji and the whole text, only the first lacks TL, so three contain LIKE
    // '%TL.
    EXPECT_TRUE(searches.last().contains(QStringLiteral("LIKE '%") + text + QStringLiteral("%'")))
        << searches.last().toStdString();
    // One search per typed character: T, L, the emoji, the ideograph (and the first, unfiltered).
    EXPECT_EQ(searches.filter(QStringLiteral("LIKE '%TL")).size(), 3);
}

// Through ODBC (the SQLite ODBC driver) such characters reach the driver whole too: a statement
// run with --exec, and a filter typed into the dialog.
TEST(BillSelect, CharactersOutsideTheBasicPlaneReachTheOdbcDriverWhole)
{
    // The connection string names the SQLite3 ODBC driver and the demo file, so the test needs
    // that driver installed; onDemo is false in both runs.
    const QString odbc = QStringLiteral("odbc:Driver=SQLite3;Database=") + testsupport::DemoDatabasePath();
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const Outcome exec = billselect({QStringLiteral("--db"), odbc, QStringLiteral("--exec"),
                                     QStringLiteral("SELECT 'a") + emoji + QStringLiteral("b' AS x")},
                                    false);
    EXPECT_EQ(exec.exitCode, 0) << exec.err.join(QLatin1Char('\n')).toStdString();
    // The header x and the single value, emoji unchanged after the round trip through the driver.
    EXPECT_EQ(exec.out, (QStringList{QStringLiteral("x"), QStringLiteral("a") + emoji + QStringLiteral("b")}));
    const Outcome typed = billselect({QStringLiteral("--db"), odbc, QStringLiteral("--today"),
                                      QStringLiteral("2026-12-13"), QStringLiteral("0"), QStringLiteral("--do"),
                                      QStringLiteral("set txtFilter(0) ZQX") + emoji, QStringLiteral("--do"),
                                      QStringLiteral("print VSG"), QStringLiteral("--do"), QStringLiteral("exit")},
                                     false);
    // The filter ZQX plus the emoji runs its searches and prints the grid with no error box on
    // either stream.
    EXPECT_EQ(typed.exitCode, 0) << typed.err.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(typed.out.filter(QStringLiteral("ERRORBOX: ")).isEmpty());
    EXPECT_TRUE(typed.err.filter(QStringLiteral("ERRORBOX: ")).isEmpty())
        << typed.err.join(QLatin1Char('\n')).toStdString();
}

} // namespace
