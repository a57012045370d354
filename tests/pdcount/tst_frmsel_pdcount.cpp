// The process-count search dialog, opened through clsMain on the demo database and driven
// through its widgets.

#include "common/today.h"
#include "demofixture.h"
#include "entry/dispatch.h"
#include "entry/modulestate.h"
#include "flexgrid/flexgrid.h"
#include "forms/controllayout.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "forms/twips.h"
#include "hostdialogfixture.h"
#include "pdcount/pdcountsearch.h"
#include "qivbillselect/clsmain.h"
#include "searchpace.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The fixed start of every list search, up to the inner WHERE 1=1. Tests append the text
// conditions, the close of the subquery, the date range, any posting clause and the ORDER BY, then
// compare whole strings, so every blank here must match exactly.
const QString kHead = QStringLiteral(
    "SELECT IsSelected=CAST(0 AS Bit),PDCounts_No,Add_Date,Add_User  ,Posted,PostedDate,PostUser  FROM PDCounts "
    " WHERE PDCounts_No IN (     SELECT A.PDCounts_No      FROM PDCounts A "
    "     INNER JOIN PDCount B ON A.PDCounts_No=B.PDCounts_No      LEFT JOIN Prod P ON B.Prod_No=P.Prod_No "
    "     LEFT JOIN Goods G ON B.Goods_No=G.Goods_No      LEFT JOIN Stuf S ON B.Stuf_No=S.Stuf_No "
    "      WHERE 1=1 ");
// The default range runs from one month before the demo day up to, but not including, the start of
// the following day, so all of today is in.
const QString kLastMonth = QStringLiteral(" AND (Add_Date>='2026-11-13')  AND (Add_Date<'2026-12-14') ");

// Opens kind 42 through clsMain with `user` acting on the open dialog.
class ProcessCountDialog : public testsupport::HostDialogTest {
protected:
    // m_dialog is set only while the script runs, so child() and the grid helpers can reach the
    // dialog. The QAbstractItemModelTester on the grid's model checks the model's signals and
    // indices for consistency throughout the script.
    void pick(std::function<void(QDialog&)> user)
    {
        entry::SetDialogShownHook([this, user](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [this, user, &dialog] {
                m_dialog = &dialog;
                QAbstractItemModelTester tester(grid().model());
                user(dialog);
                if (dialog.isVisible())
                    dialog.close();
                m_dialog = nullptr;
            });
        });
        m_host.ShowBillSelect(gBillTypePDCount);
    }

    // Reports a missing widget as a non-fatal failure and returns null, since ASSERT cannot be
    // used in a helper that returns a value.
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* widget = m_dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    flexgrid::FlexGrid& grid() const { return *child<flexgrid::FlexGrid>("VSG"); }
    int column(const char* key) const { return grid().ColIndex(QString::fromLatin1(key)); }
    // Reads one column, found by its key, from row 1 to the last row; row 0 is the header.
    QStringList cells(const char* key) const
    {
        QStringList values;
        for (int row = 1; row < grid().Rows(); ++row)
            values << grid().TextMatrix(row, column(key));
        return values;
    }
    QStringList keys() const { return cells("PDCounts_No"); }
    // Every list search starts with SELECT IsSelected, so this gives the searches in the order
    // they were run.
    QStringList searches() const { return m_trace.filter(QStringLiteral("SELECT IsSelected")); }
    void type(const char* name, const QString& text)
    {
        auto* edit = child<QLineEdit>(name);
        edit->setFocus();
        // Characters beyond ASCII arrive as key events carrying their text, as from an input method.
        for (const QChar ch : text) {
            // ASCII characters send their upper-case key code, as a keyboard does: 'o' sends
            // Qt::Key_O with the text "o". Any other character sends Key_unknown carrying the
            // character as its text.
            const int key = ch.unicode() < 0x80 ? ch.toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            // The events are sent directly, not posted, so each character is handled before the
            // next one. Tests read searches() right after type returns.
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }
    void click(const char* name)
    {
        auto* button = child<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // One line per row, read through entry::gConnection.
    QStringList query(const QString& sql) const { return testsupport::QueryLines(*entry::gConnection, sql); }

    QDialog* m_dialog = nullptr;
};

TEST_F(ProcessCountDialog, TheFirstListHoldsTheSheetsOfTheLastMonthUpToTheEndOfToday)
{
    QString title;
    QStringList listed;
    pick([&](QDialog& dialog) {
        title = dialog.windowTitle();
        listed = keys();
        // The first data row is current when the list first appears.
        EXPECT_EQ(grid().Row(), 1);
        QStringList headers;
        // Column 0 is left out; the headers are joined from column 1 onwards.
        for (int col = 1; col < grid().Cols(); ++col)
            headers << grid().TextMatrix(0, col);
        EXPECT_EQ(headers.join(QLatin1Char(' ')), QStringLiteral("选择 计数单号 登记日期 制单 审核 审核日期 审核人"));
        EXPECT_NEAR(grid().ColWidth(1), 500, 15);
    });
    EXPECT_EQ(title, QStringLiteral("工序计数查找"));
    // Exactly one search runs on opening.
    ASSERT_EQ(searches().size(), 1);
    // With every text box empty, the subquery closes with no text condition; the date range
    // follows outside it, and the newest number comes first.
    EXPECT_EQ(searches()[0], kHead + QStringLiteral("                      ) ") + kLastMonth
                                 + QStringLiteral(" ORDER BY PDCounts_No  DESC "));
    // Sheets with lines registered from 2026-11-13 to the end of 2026-12-13, newest number first.
    const QStringList expected = query(
        QStringLiteral("SELECT PDCounts_No FROM PDCounts WHERE Add_Date >= '2026-11-13' AND Add_Date < '2026-12-14' "
                       "AND PDCounts_No IN (SELECT PDCounts_No FROM PDCount) ORDER BY PDCounts_No DESC"));
    EXPECT_EQ(listed, expected);
    // Sheets registered after the very start of today must be listed, which shows the upper bound
    // is the next day's start and not today's.
    const QStringList today = query(QStringLiteral(
        "SELECT PDCounts_No FROM PDCounts WHERE Add_Date > '2026-12-13 00:00:00' AND Add_Date < '2026-12-14' "
        "AND PDCounts_No IN (SELECT PDCounts_No FROM PDCount)"));
    ASSERT_FALSE(today.isEmpty());
    for (const QString& key : today)
        EXPECT_TRUE(listed.contains(key)) << key.toStdString();
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(ProcessCountDialog, ControlsStandAtTheirPlacesWithTheirCaptionsTagsAndNames)
{
    pick([&](QDialog& dialog) {
        // Sizes and places are compared in twips, the unit of the form's design.
        EXPECT_EQ(forms::GeometryInTwips(&dialog).size(), QSize(8235, 5430));
        EXPECT_EQ(child<QGroupBox>("Frame1")->title(), QStringLiteral("工序计数查找"));
        const struct {
            const char* name;
            QRect place;
        } places[] = {
            {"txtNo", {930, 270, 1815, 300}},           {"txtStuf", {930, 1350, 1815, 300}},
            {"dtpEnd_Date(1)", {5655, 630, 1485, 300}}, {"txtAdd_User", {3870, 990, 1485, 300}},
            {"chkPosted(1)", {5655, 1395, 885, 255}},   {"cmdSearch", {7245, 1215, 855, 300}},
            {"cmdOK", {6120, 1860, 855, 300}},
        };
        // Each edge and size may be off by 15 twips to allow for pixel rounding.
        for (const auto& [name, place] : places) {
            const QRect at = forms::GeometryInTwips(child(name));
            EXPECT_NEAR(at.left(), place.left(), 15) << name;
            EXPECT_NEAR(at.top(), place.top(), 15) << name;
            EXPECT_NEAR(at.width(), place.width(), 15) << name;
            EXPECT_NEAR(at.height(), place.height(), 15) << name;
        }
        // Select-all keeps the middle of its design place (30, 1905, 900 × 200) and is as high
        // as its caption needs, the underline of its access key included.
        const QRect all = forms::GeometryInTwips(child("chkAll"));
        EXPECT_NEAR(all.left(), 30, 15);
        EXPECT_NEAR(all.width(), 900, 15);
        // The middle of the design place is 1905 + 200 / 2 = 2005, and the height may grow beyond
        // 200.
        EXPECT_NEAR(all.top() + all.height() / 2, 1905 + 100, 15);
        EXPECT_GE(all.height(), 200);
        EXPECT_TRUE(forms::ControlLayout::CaptionShown(child("chkAll")));
        // Labels name their inputs for the keyboard and for assistive tools.
        const std::pair<const char*, const char*> buddies[] = {
            {"Label3", "txtNo"},
            {"labProd_No", "txtProd"},
            {"labGoods_NO", "txtGoods"},
            {"Label2", "txtStuf"},
            {"labOperator", "txtAdd_User"},
            {"labFilter(5)", "dtpBegin_Date(0)"},
            {"labFilter(6)", "dtpBegin_Date(1)"},
        };
        // Each label's buddy must be the named input, which lets the label's access key move focus
        // there.
        for (const auto& [label, input] : buddies)
            EXPECT_EQ(child<QLabel>(label)->buddy(), child(input)) << label;
        EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("计数单号:"));
        EXPECT_EQ(child<QCheckBox>("chkPosted(0)")->text(), QStringLiteral("&A.未审"));
        EXPECT_EQ(child<QPushButton>("cmdExit")->text(), QStringLiteral("&Q.返回"));
        for (const char* name : {"VSG", "cmdClear", "cmdSearch", "cmdOK", "cmdExit", "chkAll", "dtpEnd_Date(0)"})
            EXPECT_FALSE(child(name)->accessibleName().isEmpty()) << name;
        // The Tag property holds the field name each control filters on; PostedDate appears as
        // such in the date test below.
        EXPECT_EQ(child("dtpBegin_Date(1)")->property("Tag").toString(), QStringLiteral("PostedDate"));
        EXPECT_EQ(child("txtAdd_User")->property("Tag").toString(), QStringLiteral("Add_User"));
        EXPECT_EQ(child("chkPosted(0)")->property("Tag").toString(), QStringLiteral("Posted"));
        // The posted-date start is blank on opening, while the register-date start holds the
        // default range's first day.
        EXPECT_FALSE(child<forms::NullableDateEdit>("dtpBegin_Date(1)")->HasDate());
        // Escape leaves as the Return button does.
        QTest::keyClick(child("txtNo"), Qt::Key_Escape);
        // Escape from a text box closes the dialog.
        EXPECT_FALSE(dialog.isVisible());
    });
}

// One row of the posting table: which of the two boxes to tick, the clause the last search must
// then carry, and the Posted texts the list may show.
struct PostedCase {
    const char* name;
    bool notPosted, posted;
    const char* clause;
    QStringList values; // the posting values the list may show
};

// Runs the process-count fixture once for each PostedCase.
class PostingBoxes : public ProcessCountDialog, public ::testing::WithParamInterface<PostedCase> {};

TEST_P(PostingBoxes, FilterThePostingState)
{
    const PostedCase& c = GetParam();
    QSet<QString> shown;
    pick([&](QDialog&) {
        // Box 0 is the not-posted box and box 1 the posted one; each is clicked only when its flag
        // is set, so Neither clicks nothing.
        for (int i = 0; i < 2; ++i)
            if (i == 0 ? c.notPosted : c.posted)
                click(i == 0 ? "chkPosted(0)" : "chkPosted(1)");
        for (const QString& value : cells("Posted"))
            shown.insert(value);
    });
    // The posting clause sits between the date range and the ORDER BY, and is empty for Neither.
    EXPECT_EQ(searches().last(), kHead + QStringLiteral("                      ) ") + kLastMonth
                                     + QLatin1String(c.clause) + QStringLiteral(" ORDER BY PDCounts_No  DESC "));
    // The shown values must equal the case's set, not just lie within it, so the demo must list
    // every kind named there.
    EXPECT_EQ(shown, QSet<QString>(c.values.begin(), c.values.end()));
}

// An empty posting flag counts as not posted.
INSTANTIATE_TEST_SUITE_P(
    Table, PostingBoxes,
    ::testing::Values(
        PostedCase{"Neither", false, false, "", {"", "False", "True"}},
        PostedCase{"NotPosted", true, false, " AND (ISNULL(Posted,0)=0) ", {"", "False"}},
        PostedCase{"Posted", false, true, " AND (ISNULL(Posted,0)=1) ", {"True"}},
        PostedCase{"Both", true, true, " AND (ISNULL(Posted,0)=0 OR ISNULL(Posted,0)=1) ", {"", "False", "True"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessCountDialog, BlankTextsAddNothingAndTypedTextsKeepTheirBlanksAndApostrophes)
{
    pick([&](QDialog&) {
        // Text made only of blanks adds no condition: after both boxes, the search equals the
        // opening one.
        type("txtNo", QStringLiteral("   "));
        type("txtStuf", QStringLiteral("  "));
        EXPECT_EQ(searches().last(), kHead + QStringLiteral("                      ) ") + kLastMonth
                                         + QStringLiteral(" ORDER BY PDCounts_No  DESC "));
        // type only adds characters, so txtNo is emptied before the next text.
        child<QLineEdit>("txtNo")->clear();
        // The leading blank stays inside the pattern and the apostrophe is doubled: " O'K" becomes
        // '% O''K%'.
        type("txtNo", QStringLiteral(" O'K"));
        EXPECT_TRUE(searches().last().contains(
            QStringLiteral("      WHERE 1=1  AND (A.PDCounts_No LIKE '% O''K%')                       ) ")));
        // A trailing blank is kept as well.
        type("txtAdd_User", QStringLiteral("王 "));
        EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (Add_User LIKE '%王 %') ")));
    });
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(ProcessCountDialog, ASheetWithoutLinesIsNeverListed)
{
    // Sheets in the default range that have no lines; the demo must hold at least one.
    const QStringList bare = query(
        QStringLiteral("SELECT PDCounts_No FROM PDCounts WHERE Add_Date >= '2026-11-13' AND Add_Date < '2026-12-14' "
                       "AND PDCounts_No NOT IN (SELECT PDCounts_No FROM PDCount)"));
    ASSERT_FALSE(bare.isEmpty());
    pick([&](QDialog&) {
        for (const QString& key : bare)
            EXPECT_FALSE(keys().contains(key)) << key.toStdString();
        // Typing such a sheet's own number still lists nothing: Rows() of 1 is the header alone.
        type("txtNo", bare.first().trimmed());
        EXPECT_EQ(grid().Rows(), 1);
    });
}

// One line filter: the text box to type in, the column a sample value is taken from, and a
// condition that at least one line of every listed sheet must meet.
struct LineCase {
    const char* name;
    const char* box;
    const char* lineColumn; // the line's value the text is taken from
    const char* check;      // the condition a line of every listed sheet must meet, %1 the text
};

class LineFilters : public ProcessCountDialog, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineFilters, ListTheSheetsWithAMatchingLine)
{
    const LineCase& c = GetParam();
    // The text: a value of the newest sheet's first line (the part after its first character).
    const QStringList values =
        query(QStringLiteral("SELECT %1 FROM PDCount B LEFT JOIN Prod P ON B.Prod_No=P.Prod_No LEFT JOIN Goods G ON "
                             "B.Goods_No=G.Goods_No "
                             "LEFT JOIN Stuf S ON B.Stuf_No=S.Stuf_No JOIN PDCounts A ON A.PDCounts_No=B.PDCounts_No "
                             "WHERE A.Add_Date >= '2026-11-13' AND A.Add_Date < '2026-12-14' AND %1 IS NOT NULL ORDER "
                             "BY A.PDCounts_No DESC, B.PDCount_ID")
                  .arg(QLatin1String(c.lineColumn)));
    ASSERT_FALSE(values.isEmpty());
    const QString text = values.first().mid(1);
    QStringList listed;
    pick([&](QDialog&) {
        type(c.box, text);
        listed = keys();
    });
    ASSERT_FALSE(listed.isEmpty()) << text.toStdString();
    EXPECT_LT(listed.size(), 300);
    for (const QString& key : listed) {
        // Counts the listed sheet's lines that meet the check; the sheet number has its
        // apostrophes doubled to fit the quoted literal. The two-argument arg fills %1 and %2 in
        // one pass, so a % inside the key or the check is not taken as a placeholder. Within the
        // check, '%%1%' becomes '%' + text + '%', e.g. '%K01%' for the text K01.
        const QStringList hits =
            query(QStringLiteral("SELECT COUNT(*) FROM PDCount B LEFT JOIN Prod P ON B.Prod_No=P.Prod_No LEFT JOIN "
                                 "Goods G ON B.Goods_No=G.Goods_No "
                                 "LEFT JOIN Stuf S ON B.Stuf_No=S.Stuf_No WHERE B.PDCounts_No='%1' AND (%2)")
                      .arg(QString(key).replace(QLatin1String("'"), QLatin1String("''")),
                           QString::fromLatin1(c.check).arg(text)));
        EXPECT_NE(hits, QStringList{QStringLiteral("0")}) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineFilters,
    ::testing::Values(
        LineCase{"OrderNumber", "txtProd", "P.Prod_No", "P.Prod_No LIKE '%%1%' OR P.Jo LIKE '%%1%'"},
        LineCase{"OrderJo", "txtProd", "P.Jo", "P.Prod_No LIKE '%%1%' OR P.Jo LIKE '%%1%'"},
        LineCase{"GoodsNumber", "txtGoods", "G.Goods_No", "G.Goods_No LIKE '%%1%' OR G.Goods_Name LIKE '%%1%'"},
        LineCase{"GoodsName", "txtGoods", "G.Goods_Name", "G.Goods_No LIKE '%%1%' OR G.Goods_Name LIKE '%%1%'"},
        LineCase{"WorkerNumber", "txtStuf", "S.Stuf_No", "S.Stuf_No LIKE '%%1%' OR S.Stuf_Na LIKE '%%1%'"},
        LineCase{"WorkerName", "txtStuf", "S.Stuf_Na", "S.Stuf_No LIKE '%%1%' OR S.Stuf_Na LIKE '%%1%'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessCountDialog, EndDatesSearchAtOnceAndClearResetsThePanel)
{
    pick([&](QDialog&) {
        const qsizetype before = searches().size();
        // Setting an end date runs a search at once, without a click on Search: exactly one more
        // search.
        child<forms::NullableDateEdit>("dtpEnd_Date(0)")->SetValue(QDate(2026, 12, 1));
        EXPECT_EQ(searches().size(), before + 1);
        // The end date becomes the start of the next day with a strict less-than, so all of the
        // chosen day is in.
        EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (Add_Date<'2026-12-02') ")));
        // Cell dates are compared as strings against the day after the end date.
        for (const QString& date : cells("Add_Date"))
            EXPECT_LT(date, QStringLiteral("2026-12-02")) << date.toStdString();
        child<forms::NullableDateEdit>("dtpBegin_Date(1)")->SetValue(QDate(2026, 11, 20));
        // The conditions come in this order: register start, posted start, register end.
        EXPECT_TRUE(searches().last().contains(QStringLiteral(
            " AND (Add_Date>='2026-11-13')  AND (PostedDate>='2026-11-20')  AND (Add_Date<'2026-12-02') ")));
        type("txtGoods", QStringLiteral("G2"));
        click("chkPosted(1)");
        // Clear empties the texts, unticks the boxes, blanks the posted date and restores the
        // default range, so its search equals the opening one.
        click("cmdClear");
        EXPECT_EQ(child<QLineEdit>("txtGoods")->text(), QString());
        EXPECT_FALSE(child<QCheckBox>("chkPosted(1)")->isChecked());
        EXPECT_FALSE(child<forms::NullableDateEdit>("dtpBegin_Date(1)")->HasDate());
        EXPECT_EQ(searches().last(), kHead + QStringLiteral("                      ) ") + kLastMonth
                                         + QStringLiteral(" ORDER BY PDCounts_No  DESC "));
    });
}

TEST_F(ProcessCountDialog, SortDescFalseListsAscendingAndTheExtraConditionArrivesInCapitals)
{
    m_host.SortDesc(false);
    // The table prefix is dropped, and the rest is upper-cased and wrapped in parentheses, as the
    // normalisation cases below show.
    m_host.InitSQL(QStringLiteral("and TmpQueryTable.Add_User<>'x'"));
    QStringList listed;
    pick([&](QDialog&) { listed = keys(); });
    // Ascending order leaves out DESC, keeping a single blank after PDCounts_No.
    EXPECT_TRUE(searches().last().endsWith(QStringLiteral(" AND (ADD_USER<>'X') ORDER BY PDCounts_No ")));
    ASSERT_GT(listed.size(), 2);
    QStringList sorted = listed;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(listed, sorted);
}

TEST(ProcessCountInitSQL, IsNormalisedInCapitals)
{
    // Each pair gives an input and its result. A leading AND and the blanks after it are dropped,
    // the prefix is removed whatever its case, everything is upper-cased, and the rest is wrapped
    // as " AND (...)". Blank input gives an empty string. "ANDPosted" keeps its AND because no
    // blank follows it. Blanks at either end are dropped, but a trailing tab stays inside the
    // parentheses.
    const std::pair<const char*, const char*> cases[] = {
        {"and TmpQueryTable.Add_User='x'", " AND (ADD_USER='X')"},
        {"  TMPQUERYTABLE.Posted=1 and tmpQueryTable.PostUser='a' ", " AND (POSTED=1 AND POSTUSER='A')"},
        {"AND   Posted=1", " AND (POSTED=1)"},
        {"   ", ""},
        {"ANDPosted=1", " AND (ANDPOSTED=1)"},
        {"Posted=1\t", " AND (POSTED=1\t)"},
    };
    for (const auto& [value, normalised] : cases)
        EXPECT_EQ(pdcount::NormalizeInitSQL(QString::fromUtf8(value)), QString::fromUtf8(normalised)) << value;
}

TEST_F(ProcessCountDialog, OkDoubleClickReturnAndTheCloseBoxWriteTheirResults)
{
    QStringList ticked;
    QString current;
    pick([&](QDialog&) {
        flexgrid::FlexGrid& vsg = grid();
        vsg.setFocus();
        // Rows 1 and 2 are selected in column 2, and Space ticks both, so the first two sheets are
        // the ticked ones.
        vsg.Select(1, 2, 2, 2);
        QTest::keyClick(&vsg, Qt::Key_Space);
        ticked = keys().mid(0, 2);
        // The current row moves to 3 after the ticking: BillID follows the current row, while
        // ResultSQL and the table follow the ticks.
        vsg.SetRow(3);
        current = keys()[2];
        click("cmdOK");
    });
    EXPECT_EQ(m_host.BillID(), current.trimmed());
    // ResultSQL holds the trimmed numbers, each in single quotes, joined by commas.
    EXPECT_EQ(m_host.ResultSQL(), QStringLiteral("'%1','%2'").arg(ticked[0].trimmed(), ticked[1].trimmed()));
    const QString table = m_host.ResultTable().toString();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));
    EXPECT_EQ(query(QStringLiteral("SELECT PDCounts_No FROM ") + table),
              (QStringList{ticked[0].trimmed(), ticked[1].trimmed()}));
    // The result table has a single Varchar(15) column, and each ticked sheet gets its own INSERT.
    EXPECT_TRUE(
        m_trace.contains(QStringLiteral("CREATE TABLE ") + table + QStringLiteral("(PDCounts_No Varchar(15)) ")));
    EXPECT_TRUE(m_trace.contains(QStringLiteral("INSERT INTO ") + table + QStringLiteral("(PDCounts_No) VALUES('")
                                 + ticked[1].trimmed() + QStringLiteral("')")));

    // The close box leaves the results as they are.
    pick([&](QDialog& dialog) { dialog.close(); });
    EXPECT_EQ(m_host.BillID(), current.trimmed());

    // A double-click writes the current sheet alone, even with ticks.
    pick([&](QDialog&) {
        click("chkAll");
        grid().SetRow(2);
        current = keys()[1];
        // With one fixed row, model row 1 is grid row 2, the row made current just above.
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {},
                           grid().visualRect(grid().model()->index(1, 2)).center());
    });
    EXPECT_EQ(m_host.BillID(), current.trimmed());
    // A double-click leaves ResultSQL and the table empty.
    EXPECT_EQ(m_host.ResultSQL(), QString());
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));

    // Return clears BillID.
    pick([&](QDialog&) { click("cmdExit"); });
    EXPECT_EQ(m_host.BillID(), QString());
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(ProcessCountDialog, AFailingResultShowsItsMessageAndOkStillClosesWithTheOthers)
{
    // A sheet number longer than the result table's column of 15 (the demo holds none).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.db"));
    // The test works on a copy so the shared demo file stays unchanged; the copy is made writable
    // for its owner before rows are added.
    ASSERT_TRUE(QFile::copy(testsupport::DemoDatabasePath(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        ado::ConnectionPtr own = ado::OpenConnection(QStringLiteral("sqlite:") + path);
        own->Execute(QStringLiteral("INSERT INTO PDCounts(PDCounts_No,Add_Date,Add_User,Posted) "
                                    "VALUES('JS20261128-00002-LONG','2026-12-01 10:00:00','张伟',0)"));
        // The long sheet also gets a line, which the list needs before it will show the sheet; the
        // line's PDCount_ID is one more than the current maximum.
        own->Execute(QStringLiteral("INSERT INTO PDCount(PDCount_ID,PDCounts_No,Qty) "
                                    "SELECT MAX(PDCount_ID)+1,'JS20261128-00002-LONG',1 FROM PDCount"));
    }
    m_host.Connect(ado::OpenConnection(QStringLiteral("sqlite:") + path));
    QString key;
    pick([&](QDialog&) {
        // Clearing the register-date start removes the lower bound of the default range.
        child<forms::NullableDateEdit>("dtpBegin_Date(0)")->SetValue(QDate());
        type("txtNo", QStringLiteral("-LONG"));
        // The header row plus the long sheet alone.
        ASSERT_EQ(grid().Rows(), 2);
        key = keys()[0];
        click("chkAll");
        click("cmdOK");
    });
    // BillID and ResultSQL are still written for the long number, while the table stays empty
    // after its insert failed, and OK closes the dialog regardless.
    ASSERT_GT(key.size(), 15); // longer than the table's column
    EXPECT_EQ(m_host.BillID(), key);
    EXPECT_EQ(m_host.ResultSQL(), QLatin1Char('\'') + key + QLatin1Char('\''));
    EXPECT_EQ(m_host.ResultTable(), QVariant(QString()));
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    EXPECT_EQ(m_boxes->boxes[0].caption, QStringLiteral("错误"));
    EXPECT_TRUE(m_boxes->boxes[0].text.startsWith(QStringLiteral("获得所选择内容临时时发生错误!\r\n")));
    // No override cursor is left behind after the error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ProcessCountDialog, ARejectedSearchIsReportedAndTheDialogStaysUsable)
{
    // An unknown column makes the database reject the search itself.
    m_host.InitSQL(QStringLiteral("NoSuchColumn=1"));
    pick([&](QDialog&) {
        ASSERT_EQ(m_boxes->boxes.size(), 1);
        EXPECT_EQ(m_boxes->boxes[0].caption, QStringLiteral("错误"));
        EXPECT_TRUE(m_boxes->boxes[0].text.startsWith(QStringLiteral("查找计数单据时发生错误!\r\n\r\n错误源:SQLite")));
        // The box names the source, here SQLite, and reports line number 3.
        EXPECT_TRUE(m_boxes->boxes[0].text.contains(QStringLiteral("错误行号:3\r\n")));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        click("cmdExit");
    });
    // The rejected search is still traced, with the condition in capitals.
    EXPECT_TRUE(searches().last().endsWith(QStringLiteral(" AND (NOSUCHCOLUMN=1) ORDER BY PDCounts_No  DESC ")));
    EXPECT_EQ(m_host.BillID(), QString());
}

TEST_F(ProcessCountDialog, FrameAndGridFollowTheFormsSize)
{
    QRect frame, grid;
    QSize outer;
    pick([&](QDialog& dialog) {
        dialog.resize(forms::TwipsToPixelsX(10000), forms::TwipsToPixelsY(8000));
        frame = forms::GeometryInTwips(child("Frame1"));
        grid = forms::GeometryInTwips(child("VSG"));
        outer = forms::OuterSizeInTwips(&dialog); // the design's frame, whatever the window manager draws
        dialog.setMinimumSize(0, 0);              // the rule itself, below the smallest size a user can drag to
        dialog.resize(forms::TwipsToPixelsX(10000), forms::TwipsToPixelsY(1000));
        EXPECT_EQ(forms::GeometryInTwips(child("VSG")).height(), grid.height()); // would be negative: kept
    });
    // Frame and grid are as wide as the outer form less 30 + 150 twips, and the grid as high as
    // the form less 2190 + 400, within 20 twips. The frame's height stays at 1755. An outer size
    // of 10000 × 8000 gives a width of 9820 and a grid height of 5410.
    EXPECT_NEAR(frame.width(), outer.width() - 30 - 150, 20);
    EXPECT_NEAR(grid.width(), outer.width() - 30 - 150, 20);
    EXPECT_NEAR(grid.height(), outer.height() - 2190 - 400, 20);
    EXPECT_EQ(frame.height(), 1755);
}

TEST_F(ProcessCountDialog, SelectAllAndOkWhileASearchReadsAnswerForTheWholeResult)
{
    // The bounds checked below take the first screenful as 2 rows and each later slice as 3.
    const testsupport::StreamingPace pace(2, 3);
    QStringList whole;
    int shownAtFirst = 0;
    pick([&](QDialog&) {
        child<forms::NullableDateEdit>("dtpBegin_Date(0)")->SetValue(QDate());
        // whole is taken once the search started by clearing the date has been waited out, and it
        // is the full list the later checks compare against.
        common::SearchRunner::WaitUntilIdle();
        whole = keys();
        QTest::mouseClick(child<QPushButton>("cmdSearch"), Qt::LeftButton);
        testsupport::AwaitFirstScreenful();
        shownAtFirst = grid().Rows() - grid().FixedRows();
        // Select-all clicked during the streaming read must tick every sheet of the whole result,
        // and keys() must end up equal to whole.
        QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
        EXPECT_EQ(keys(), whole);
        QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    });
    // whole must be longer than a first screenful plus one slice, so rows were still left to read
    // when select-all was clicked.
    ASSERT_GT(whole.size(), 2 + 3);
    // The first screenful (a slice may join it before the binding's turn of the event loop).
    EXPECT_GE(shownAtFirst, 2);
    EXPECT_LE(shownAtFirst, 2 + 3);
    // The number of commas plus one gives the count of sheets in ResultSQL, which must equal the
    // whole list.
    EXPECT_EQ(m_host.ResultSQL().count(QLatin1Char(',')) + 1, whole.size());
    // (The demo's one over-long sheet number does not fit the result table: that box is OK's.)
    for (const forms::RecordingPresenter::Box& box : m_boxes->boxes)
        EXPECT_FALSE(box.text.startsWith(QStringLiteral("查找计数单据时发生错误!"))) << box.text.toStdString();
}

} // namespace
