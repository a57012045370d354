/*
 * Drives the material picker CtlMaterialVer through its child widgets against a SQLite demo
 * database. The tests check both what it shows and the SQL it sends. The MaterialPicker fixture
 * wraps the connection in a FailingConnection, so a test can make chosen statements throw. It
 * appends every statement that reaches the database to a trace, and records error boxes instead of
 * showing them. Each test starts from a shown control whose InitControls has already run its first
 * search. The result grid is vsgRes, the chosen grid vsgDes and the drop-down list vsgSel.
 */
#include "common/searchrunner.h"
#include "common/temptable.h"
#include "common/today.h"
#include "demofixture.h"
#include "flexgrid/cellborderdelegate.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/twips.h"
#include "material/ctlmaterialver.h"
#include "materialfixture.h"
#include "searchpace.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using material::CtlMaterialVer;
using materialtest::ColumnTexts;

namespace {

// Every material search starts with this prefix. searches() filters the trace by it, so class
// lists, caption lookups and temp-table statements are not counted.
const QString kSearch = QStringLiteral("SELECT A.Material_ID,B.Type,Material_No=LTRIM(RTRIM(A.Material_No)) ");

class MaterialPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_boxes = testsupport::RecordErrorBoxesOnDemoDay();
        open(testsupport::DemoDatabasePath());
    }
    // The presenter is unset here, so the recorder captured in SetUp receives no boxes after this
    // fixture ends.
    void TearDown() override { forms::SetErrorPresenter(nullptr); }

    // A new control on the database at path, shown and initialised as the dialog does it.
    void open(const QString& path)
    {
        // The testers observe the old control's grid models, so they are dropped first, then the
        // control itself, before a new one is built.
        m_testers.clear();
        m_control.reset();
        ado::ConnectionPtr database = ado::OpenConnection(QStringLiteral("sqlite:") + path);
        // Only statements that reach the raw connection are traced. A statement the
        // FailingConnection makes throw never gets this far.
        database->SetTraceSink([this](const QString& sql) { m_trace.append(sql); });
        m_connection = std::make_shared<materialtest::FailingConnection>(database);
        m_control = std::make_unique<CtlMaterialVer>();
        m_control->SetConnection(m_connection);
        // A QAbstractItemModelTester on each grid model checks the model's consistency on every
        // change for the rest of the test.
        for (const char* grid : {"vsgRes", "vsgDes", "vsgSel"})
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(child<flexgrid::FlexGrid>(grid)->model()));
        m_control->show();
        m_control->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_control.get()));
        // The trace is cleared after showing but before InitControls, so it holds exactly what
        // InitControls sends; the first test expects one search there.
        m_trace.clear();
        m_control->InitControls();
    }

    // A copy of the demo database the test may change.
    QString privateDatabase()
    {
        const QString path = m_dir.filePath(QStringLiteral("own.db"));
        // QFile::copy does not overwrite an existing file, so any earlier own.db is removed first
        // and each call gives a fresh copy.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(testsupport::DemoDatabasePath(), path));
        return path;
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* widget = m_control->findChild<T*>(QString::fromLatin1(name));
        // A missing child is reported by name but still returned as null. The res(), des() and
        // list() helpers dereference it.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    flexgrid::FlexGrid& res() const { return *child<flexgrid::FlexGrid>("vsgRes"); }
    flexgrid::FlexGrid& des() const { return *child<flexgrid::FlexGrid>("vsgDes"); }
    flexgrid::FlexGrid& list() const { return *child<flexgrid::FlexGrid>("vsgSel"); }
    QLineEdit* box(const char* name) const { return child<QLineEdit>(name); }

    void type(const char* name, const QString& text)
    {
        QLineEdit* edit = box(name);
        edit->setFocus();
        materialtest::TypeText(edit, text);
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    void doubleClick(flexgrid::FlexGrid& grid, int row)
    {
        // Grid rows count the fixed header rows while model indexes do not. With one fixed row,
        // grid row 1 is model row 0.
        const QModelIndex cell = grid.model()->index(row - grid.FixedRows(), 1);
        // Scrolling first gives the row a visible rectangle, so the double-click lands on it.
        grid.scrollTo(cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(cell).center());
    }
    QStringList searches() const { return m_trace.filter(kSearch); }
    QStringList ids(const flexgrid::FlexGrid& grid) const { return ColumnTexts(grid, QStringLiteral("Material_ID")); }
    // The texts of a column of the drop-down list's shown rows.
    QStringList listed(const QString& key) const
    {
        QStringList texts;
        for (int row = list().FixedRows(); row < list().Rows(); ++row)
            if (!list().RowHidden(row))
                texts << list().TextMatrix(row, list().ColIndex(key));
        return texts;
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        // Each box is reduced to its caption and the first line of its text, split at CRLF. Detail
        // lines such as the line number do not affect the comparisons.
        for (const forms::RecordingPresenter::Box& b : m_boxes->boxes)
            texts << b.caption + QStringLiteral(": ") + b.text.section(QStringLiteral("\r\n"), 0, 0);
        return texts;
    }

    QTemporaryDir m_dir;
    QStringList m_trace;
    forms::RecordingPresenter* m_boxes = nullptr;
    std::shared_ptr<materialtest::FailingConnection> m_connection;
    std::unique_ptr<CtlMaterialVer> m_control;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

// The first search has no filter beyond WHERE 1=1 and lists all 300 demo materials. The chosen
// grid starts empty, with the same column keys and hidden flags as the result grid.
TEST_F(MaterialPicker, TheFirstSearchListsEveryMaterialAndPreparesAnEmptyChosenListWithTheSameColumns)
{
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(searches().first(), kSearch
                                      + ",MatNoShow=LTRIM(RTRIM(A.MatNoShow)),MatNameShow=LTRIM(RTRIM(A.MatNameShow))"
                                      + ",D.PurUnit,D.HLUnit,A.F1,A.F2,A.F3,A.F4,A.F5,A.F6,A.F7,A.F8,A.F9,A.F10 "
                                      + " FROM m_Material A " + " LEFT JOIN m_Unit D ON A.UnitCode=D.UnitCode "
                                      + " INNER JOIN m_Material_No B ON A.Material_No=B.Material_No " + " WHERE 1=1 "
                                      + " ORDER BY A.Material_No,A.F1,A.F2,A.F3,A.F4,A.F5,A.F6,A.F7,A.F8,A.F9,A.F10 ");
    EXPECT_EQ(res().Rows() - res().FixedRows(), 300);
    // The count label is updated on a later pass of the event loop, so it is read only after
    // pending events run.
    QApplication::processEvents(); // the count line takes the rows on the next turn
    EXPECT_EQ(child<QLabel>("labCount")->text(), QStringLiteral("共 300 行"));
    // The demo caption sets use at most five fields; the first row is a packing bag (颜色, 规格).
    EXPECT_EQ(materialtest::ShownHeaders(res()), (QStringList{"类别", "物料分类号", "物料编号", "品名", "采购单位",
                                                              "核料单位", "颜色", "规格", "", "", ""}));
    // Material_ID and unused description fields are present as columns but hidden.
    EXPECT_TRUE(res().ColHidden(res().ColIndex(QStringLiteral("Material_ID"))));
    EXPECT_TRUE(res().ColHidden(res().ColIndex(QStringLiteral("F6"))));
    EXPECT_TRUE(res().ColHidden(res().ColIndex(QStringLiteral("F10"))));

    EXPECT_EQ(des().Rows(), des().FixedRows());
    ASSERT_EQ(des().Cols(), res().Cols());
    // Keys and hidden flags are compared from the first data column on. The fixed columns are left
    // out.
    for (int col = des().FixedCols(); col < des().Cols(); ++col) {
        EXPECT_EQ(des().ColKey(col), res().ColKey(col)) << col;
        EXPECT_EQ(des().ColHidden(col), res().ColHidden(col)) << col;
    }
    // The chosen grid has no current row to take a class from, so its shown description headers
    // are all empty. Compare the captions that follow the current row further down.
    EXPECT_EQ(materialtest::ShownHeaders(des()),
              (QStringList{"类别", "物料分类号", "物料编号", "品名", "采购单位", "核料单位", "", "", "", "", ""}));
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(MaterialPicker, AChosenMaterialIsNeverListedUntilMovedBackAndThenListedOnce)
{
    type("txtMatNo", QStringLiteral("红色"));
    const QStringList before = ids(res());
    ASSERT_GE(before.size(), 3);
    // Grid row 2 is the second data row, whose id is before[1], because ids() starts at the first
    // non-fixed row.
    doubleClick(res(), 2);
    EXPECT_EQ(ids(des()), QStringList{before[1]});
    EXPECT_FALSE(ids(res()).contains(before[1]));

    // Searches of every kind leave it out.
    click("cmdFind");
    EXPECT_FALSE(ids(res()).contains(before[1]));
    // While something is chosen, searches left-join the temp table as TM and keep only materials
    // with no match there.
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND TM.Material_ID IS NULL ")));
    box("txtMatNo")->clear();
    // Clearing the box searches again without a text filter: 300 materials less the one chosen
    // gives 299.
    EXPECT_EQ(ids(res()).size(), 299);
    EXPECT_FALSE(ids(res()).contains(before[1]));
    EXPECT_EQ(ids(des()), QStringList{before[1]}); // the chosen list survives every search

    // Moved back, it stays at the end until the next search puts it in its place, once.
    doubleClick(des(), 1);
    EXPECT_EQ(des().Rows(), des().FixedRows());
    // The returned row is appended to the result grid without a new search, so it is last and may
    // duplicate nothing yet.
    EXPECT_EQ(ids(res()).last(), before[1]);
    click("cmdFind");
    EXPECT_EQ(ids(res()).count(before[1]), 1);
    EXPECT_EQ(ids(res()).size(), 300);
    // With nothing chosen, the next search drops the IS NULL exclusion, and the material shows up
    // exactly once among all 300.
    EXPECT_FALSE(searches().last().contains(QStringLiteral("IS NULL")));
}

// With nothing chosen, no search may join TM or exclude rows, and no table is created. This covers
// the start-up search, those caused by typing, and the Find click.
TEST_F(MaterialPicker, ASearchWithoutChosenMaterialsUsesNoTempTable)
{
    type("txtMatNo", QStringLiteral("拉链"));
    click("cmdFind");
    ASSERT_GE(searches().size(), 3);
    for (const QString& sql : searches()) {
        EXPECT_FALSE(sql.contains(QStringLiteral("TM"))) << sql.toStdString();
        EXPECT_FALSE(sql.contains(QStringLiteral("IS NULL"))) << sql.toStdString();
    }
    EXPECT_TRUE(m_trace.filter(QStringLiteral("CREATE TABLE")).isEmpty());
    EXPECT_TRUE(m_trace.filter(QStringLiteral("tempdb")).isEmpty());
}

TEST_F(MaterialPicker, ASearchWritesTheChosenIdsInOneBatchAndDropsItsTable)
{
    // cmdSelect(1) moves every result row into the chosen grid.
    click("cmdSelect(1)"); // all 300
    ASSERT_EQ(des().Rows() - des().FixedRows(), 300);
    m_trace.clear();
    click("cmdFind");
    const QStringList inserts = m_trace.filter(QStringLiteral("INSERT INTO ##A0"));
    ASSERT_EQ(inserts.size(), 1); // not one statement per chosen row
    // All 300 ids go into one INSERT, so the values list has 299 "),(" separators between its 300
    // tuples.
    EXPECT_EQ(inserts.first().count(QStringLiteral("),(")), 299);
    // The name is the third space-separated word of "CREATE TABLE <name>(Material_ID Int)", cut at
    // the opening parenthesis.
    const QString table = m_trace.filter(QStringLiteral("CREATE TABLE"))
                              .first()
                              .section(QLatin1Char(' '), 2, 2)
                              .section(QLatin1Char('('), 0, 0);
    EXPECT_EQ(m_trace.filter(QStringLiteral("CREATE TABLE")).first(),
              QStringLiteral("CREATE TABLE ") + table + QStringLiteral("(Material_ID Int)"));
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" LEFT JOIN ") + table
                                           + QStringLiteral(" TM ON A.Material_ID=TM.Material_ID ")));
    // The DROP is the last statement of the search, after the SELECT that used the table.
    EXPECT_EQ(m_trace.last(), QStringLiteral("DROP TABLE ") + table);
    EXPECT_FALSE(common::TableExists(m_connection.get(), table));
    // Every material is chosen, so the TM exclusion leaves the result empty.
    EXPECT_EQ(res().Rows(), res().FixedRows());
}

// The search fails after its temp table exists. The table must still be dropped, the earlier rows
// cleared, exactly one box shown and the wait cursor removed.
TEST_F(MaterialPicker, AFailedSearchEmptiesTheListShowsTheBoxAndDropsItsTable)
{
    doubleClick(res(), 1);
    type("txtMatNo", QStringLiteral("黑"));
    ASSERT_GT(res().Rows(), res().FixedRows());
    // Only a material search that joins TM fails. The row double-clicked above makes the next
    // search use that join, while the table's own statements pass through.
    m_connection->FailWhen(QStringLiteral("^SELECT A\\.Material_ID.* TM "));
    m_trace.clear();
    click("cmdFind");
    const QStringList created = m_trace.filter(QStringLiteral("CREATE TABLE"));
    ASSERT_EQ(created.size(), 1);
    const QString table = created.first().section(QLatin1Char(' '), 2, 2).section(QLatin1Char('('), 0, 0);
    EXPECT_EQ(m_trace.last(), QStringLiteral("DROP TABLE ") + table);
    // No row of the earlier search stays to be chosen; the box names the search step.
    EXPECT_EQ(res().Rows(), res().FixedRows());
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("错误: 判断过程中发生错误!")});
    EXPECT_TRUE(m_boxes->boxes.first().text.contains(QStringLiteral("错误行号:4")))
        << m_boxes->boxes.first().text.toStdString();
    // No override cursor is left, so the wait cursor set for the search was removed on the error
    // path as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Once the database answers again, the next search lists the materials.
    m_connection->FailWhen(QString());
    click("cmdFind");
    EXPECT_GT(res().Rows(), res().FixedRows());
    // With the failure pattern cleared, the search succeeds and no further box is added.
    EXPECT_EQ(m_boxes->boxes.size(), 1);
}

// An emptied or damaged database at start: the box, and an empty list, instead of a blank dialog.
TEST_F(MaterialPicker, AnEmptyOrDamagedDatabaseAtStartShowsTheBox)
{
    // Two private copies are broken in turn: one truncated to zero bytes, one with the m_Material
    // table's root page overwritten with 'x' bytes.
    const struct {
        const char* name;
        bool emptied; // else damaged
    } cases[] = {{"empty", true}, {"damaged", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes from the previous case are cleared, so the first box checked belongs to this case.
        m_boxes->boxes.clear();
        const QString path = privateDatabase();
        QFile file(path);
        if (c.emptied) {
            ASSERT_TRUE(file.resize(0));
        } else { // the first page of the materials overwritten
            // SQLite itself reports the table's root page number and the page size, so the damage
            // hits that table's first page wherever it lies in the file.
            const ado::RecordsetPtr place =
                ado::OpenConnection(QStringLiteral("sqlite:") + path)
                    ->Execute(
                        QStringLiteral("SELECT (SELECT rootpage FROM sqlite_master WHERE name='m_Material'), page_size "
                                       "FROM pragma_page_size"));
            const qint64 page = place->Value(0, 0).toLongLong();
            const qint64 size = place->Value(0, 1).toLongLong();
            ASSERT_GT(page, 1);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so page p starts at byte (p - 1) * size. For example,
            // page 3 of 4096-byte pages starts at byte 8192.
            file.seek((page - 1) * size);
            file.write(QByteArray(int(size), 'x'));
            file.close();
        }
        // open rebuilds the control on the broken file. Its InitControls must show the box and
        // leave the result grid empty.
        open(path);
        EXPECT_EQ(res().Rows(), res().FixedRows());
        ASSERT_FALSE(m_boxes->boxes.isEmpty());
        EXPECT_EQ(boxTexts().first(), QStringLiteral("错误: 判断过程中发生错误!"));
    }
}

// With nothing chosen, ResultTable returns an empty name and ResultRs returns null, and neither
// sends any statement.
TEST_F(MaterialPicker, ResultTableIsEmptyAndMakesNoTableWhenNothingIsChosen)
{
    m_trace.clear();
    EXPECT_EQ(m_control->ResultTable(), QString());
    EXPECT_EQ(m_control->ResultRs(), nullptr);
    EXPECT_TRUE(m_trace.isEmpty());
}

// ResultTable writes one INSERT per chosen id, in the chosen grid's order, unlike the batched
// insert of a search. ResultRs reads the same ids back in ascending numeric order.
TEST_F(MaterialPicker, ResultTableHoldsEveryChosenIdInListOrderAndResultRsGivesThemAscending)
{
    res().Select(5, 1, 3, 1); // rows 3 to 5, cursor on 5
    click("cmdSelect(0)");
    const QStringList chosen = ids(des());
    ASSERT_EQ(chosen.size(), 3);
    m_trace.clear();
    const QString table = m_control->ResultTable();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0")));
    EXPECT_EQ(testsupport::QueryLines(*m_connection, QStringLiteral("SELECT * FROM ") + table), chosen);
    QStringList inserts;
    for (const QString& id : chosen)
        inserts << QStringLiteral("INSERT INTO ") + table + QStringLiteral("(Material_ID) VALUES(") + id
                       + QStringLiteral(")");
    EXPECT_EQ(m_trace.filter(QStringLiteral("INSERT")), inserts);

    const ado::RecordsetPtr ascending = m_control->ResultRs();
    ASSERT_NE(ascending, nullptr);
    QStringList sorted = chosen;
    // Sorting compares integer values, not text, so "9" comes before "10".
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList read;
    for (int r = 0; r < ascending->RowCount(); ++r)
        read << ascending->Text(r, 0);
    EXPECT_EQ(read, sorted);
}

// An id above 65535 must come back whole from Material_ID. After every row has moved out, the
// empty result grid gives 0.
TEST_F(MaterialPicker, MaterialIdReadsTheCurrentRowBeyondSixteenBits)
{
    const QStringList all = ids(res());
    const auto big = std::find_if(all.begin(), all.end(), [](const QString& id) { return id.toInt() > 65535; });
    ASSERT_NE(big, all.end());
    // Index 0 of ids is the first data row, so the grid row adds FixedRows.
    res().SetRow(res().FixedRows() + int(big - all.begin()));
    EXPECT_EQ(m_control->Material_ID(), big->toInt());
    click("cmdSelect(1)");
    EXPECT_EQ(m_control->Material_ID(), 0);
}

// Typing in the class box only filters the class list. searches() keeps the single start-up
// search, and the list appears under the box with the first match current.
TEST_F(MaterialPicker, TypingInTheClassBoxNarrowsTheClassListWithoutSearching)
{
    type("txtType", QStringLiteral("料"));
    EXPECT_TRUE(searches().size() == 1) << "typing searched";
    EXPECT_TRUE(list().isVisible());
    // The list's Tag records which box owns it: "0" for the class box, "1" for the number box, as
    // checked at the end.
    EXPECT_EQ(list().property("Tag").toString(), QStringLiteral("0"));
    EXPECT_EQ(list().TextMatrix(0, 1), QStringLiteral("类别"));
    // Only the classes holding the text are listed; the first of them is current.
    EXPECT_EQ(listed(QStringLiteral("Type")), (QStringList{"包装材料", "辅料", "里料", "面料"}));
    EXPECT_EQ(list().TextMatrix(list().Row(), 1), QStringLiteral("包装材料"));
    EXPECT_EQ(m_trace.filter(QStringLiteral("DictMa_Type")).last(),
              QStringLiteral("SELECT [Type] FROM DictMa_Type ORDER BY [Type]"));
    // Under the box, as wide as it, 2500 twips high.
    QLineEdit* typeBox = box("txtType");
    // The list's top-left corner is the box's bottom-left corner, mapped into the control's
    // coordinates.
    const QPoint under = typeBox->mapTo(m_control.get(), QPoint(0, typeBox->height()));
    EXPECT_EQ(list().geometry().topLeft(), under);
    EXPECT_EQ(list().width(), typeBox->width());
    // 2500 twips on the Y axis, which is about 167 pixels at 96 dpi.
    EXPECT_EQ(list().height(), forms::TwipsToPixelsY(2500));

    // Down walks the listed classes, Enter takes the entry, searches and moves on to the
    // number box.
    QTest::keyClick(typeBox, Qt::Key_Down);
    // One Down from 包装材料 reaches 辅料, the second listed class. The Up and Down that follow return
    // to it.
    EXPECT_EQ(list().TextMatrix(list().Row(), 1), QStringLiteral("辅料"));
    QTest::keyClick(typeBox, Qt::Key_Up);
    QTest::keyClick(typeBox, Qt::Key_Down);
    // Return copies the entry into the box and runs one search with a LIKE on the class. The focus
    // then moves to the number box a little later.
    QTest::keyClick(typeBox, Qt::Key_Return);
    EXPECT_EQ(typeBox->text(), QStringLiteral("辅料"));
    ASSERT_EQ(searches().size(), 2);
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (B.[Type] LIKE '%辅料%')")));
    // The focus move lands after the key has been handled, so it is awaited for up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([this] { return box("txtNo")->hasFocus(); }, 2000));
    EXPECT_EQ(list().property("Tag").toString(), QStringLiteral("1")); // the number box opened its list
}

// The lists show the entries whose code or name holds the typed text as it is, by pinyin
// initials or by full pinyin: any letter case, full-width letters, every reading of a
// polyphone (呢 of 羊毛呢 is ne and ni).
TEST_F(MaterialPicker, TheClassListsListTheEntriesMatchingTheTypedText)
{
    const QString path = privateDatabase();
    // The extra class number has a name without Han characters, for the plain-text case below.
    ado::OpenConnection(QStringLiteral("sqlite:") + path)
        ->Execute(QStringLiteral("INSERT INTO m_Material_No VALUES('VT01','Velcro Tape','辅料','')"));
    // Reopening makes the control load the list that now includes the new row.
    open(path);
    const struct {
        const char* box;
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"txtNo", "ls0", {"LS01", "LS02"}},                        // code
        {"txtNo", "Ml", {"ML01", "ML02", "ML03"}},                 // code, mixed case
        {"txtNo", "尼龙", {"LS02"}},                               // name
        {"txtNo", "jsl", {"LS01"}},                                // initials of 金属拉链
        {"txtNo", "DiLun", {"LL01", "ML02", "XL01"}},              // full pinyin of 涤纶
        {"txtNo", "ｄｌ", {"LL01", "ML02", "XL01"}},               // full-width letters
        {"txtNo", "maoni", {"ML03"}},                              // 呢 read ni
        {"txtNo", "ymne", {"ML03"}},                               // 呢 read ne
        {"txtNo", "TAPE", {"VT01"}},                               // a name without Han characters
        {"txtNo", "xyz", {}},                                      // nothing
        {"txtType", "bzcl", {"包装材料"}},                         // a class by its initials
        {"txtType", "LIAO", {"包装材料", "辅料", "里料", "面料"}}, // by full pinyin
        {"txtType", "", {"包装材料", "拉链", "纽扣", "线", "辅料", "里料", "面料"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        // Each case starts from an empty box. The case with no typed text then lists every class.
        box(c.box)->clear();
        type(c.box, QString::fromUtf8(c.typed));
        ASSERT_TRUE(list().isVisible());
        // The number list is keyed by Material_No, the class list by Type.
        const QString key = qstrcmp(c.box, "txtNo") == 0 ? QStringLiteral("Material_No") : QStringLiteral("Type");
        EXPECT_EQ(listed(key), c.listed);
        // When anything matches, the first listed entry is the current one.
        if (!c.listed.isEmpty())
            EXPECT_EQ(list().TextMatrix(list().Row(), list().ColIndex(key)), c.listed.first());
    }
    // All the narrowing happened without a database search, so only the start-up search is in the
    // trace.
    EXPECT_EQ(searches().size(), 1); // typing into the lists searched nothing
}

// Down and Return take a listed entry; with nothing listed Return keeps the typed text and
// searches with it.
TEST_F(MaterialPicker, DownAndReturnTakeANarrowedEntry)
{
    // For "dl" the list shows LL01, ML02 and XL01, as in the pinyin cases above, so one Down moves
    // from LL01 to ML02.
    type("txtNo", QStringLiteral("dl"));
    QTest::keyClick(box("txtNo"), Qt::Key_Down);
    EXPECT_EQ(list().TextMatrix(list().Row(), 1), QStringLiteral("ML02")); // LS01..ML01 are not listed
    QTest::keyClick(box("txtNo"), Qt::Key_Return);
    // The taken code fills the box and is searched against both the class number and the class
    // name.
    EXPECT_EQ(box("txtNo")->text(), QStringLiteral("ML02"));
    EXPECT_TRUE(
        searches().last().contains(QStringLiteral(" AND (A.Material_No LIKE '%ML02%' OR B.[Name] LIKE '%ML02%')")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return box("txtField")->hasFocus(); }, 2000));

    box("txtNo")->clear();
    // With nothing listed, Down has no entry to move to. Return keeps "xyz" and searches with it,
    // which finds no material.
    type("txtNo", QStringLiteral("xyz"));
    QTest::keyClick(box("txtNo"), Qt::Key_Down);
    QTest::keyClick(box("txtNo"), Qt::Key_Return);
    EXPECT_EQ(box("txtNo")->text(), QStringLiteral("xyz"));
    EXPECT_TRUE(
        searches().last().contains(QStringLiteral(" AND (A.Material_No LIKE '%xyz%' OR B.[Name] LIKE '%xyz%')")));
    EXPECT_EQ(res().Rows(), res().FixedRows());
}

// Entering the number box with a class typed reloads the number list from the database, filtered
// by that class with LIKE.
TEST_F(MaterialPicker, TheClassNumberListOffersOnlyTheNumbersOfTheTypedClass)
{
    box("txtType")->setText(QStringLiteral("拉链"));
    box("txtNo")->setFocus();
    EXPECT_EQ(
        m_trace.filter(QStringLiteral("FROM m_Material_No WHERE")).last(),
        QStringLiteral("SELECT Material_No,[Name] FROM m_Material_No WHERE Type LIKE '%拉链%' ORDER BY Material_No"));
    EXPECT_EQ(ColumnTexts(list(), QStringLiteral("Material_No")), (QStringList{"LS01", "LS02"}));
    EXPECT_EQ(materialtest::ShownHeaders(list()), (QStringList{"物料分类号", "物料名称"}));
    // The number list is 3350 twips high, where the class list was 2500.
    EXPECT_EQ(list().height(), forms::TwipsToPixelsY(3350));
    // The name positions the list too.
    type("txtNo", QStringLiteral("尼龙"));
    EXPECT_EQ(list().TextMatrix(list().Row(), list().ColIndex(QStringLiteral("Material_No"))), QStringLiteral("LS02"));
    // A double-click takes the number, searches and moves on to the description box.
    doubleClick(list(), list().Row());
    EXPECT_EQ(box("txtNo")->text(), QStringLiteral("LS02"));
    EXPECT_TRUE(
        searches().last().contains(QStringLiteral(" AND (A.Material_No LIKE '%LS02%' OR B.[Name] LIKE '%LS02%')")));
    // Unlike the Return path, the focus is already in the description box right after the
    // double-click, with no waiting.
    EXPECT_TRUE(box("txtField")->hasFocus());
    EXPECT_FALSE(list().isVisible());
    ASSERT_GT(res().Rows(), res().FixedRows());
    // Every result row belongs to the number that was taken.
    for (const QString& classNo : ColumnTexts(res(), QStringLiteral("Material_No")))
        EXPECT_EQ(classNo, QStringLiteral("LS02"));
}

// With PinyinSearch on, a text of letters in the number box also finds the materials whose
// name it spells by pinyin (藏青: zang or cang); its LIKE clause is left out of the statement.
// Any other text, and every text with it off, is searched by the clause.
TEST_F(MaterialPicker, PinyinSearchFindsNamesByPinyinInTheNumberBox)
{
    const auto names = [this] {
        // The grid may be filled in slices, so its read is completed before the names are
        // collected.
        common::SearchRunner::FinishReadOf(res());
        return ColumnTexts(res(), QStringLiteral("MatNameShow"));
    };
    // This is the number of materials whose name holds 藏青, which each pinyin spelling below must
    // find exactly.
    const qsizetype navy = names().filter(QStringLiteral("藏青")).size();
    ASSERT_GT(navy, 0);
    const QString clause = QStringLiteral(" AND (A.MatNoShow LIKE '%zq%' OR A.MatNameShow LIKE '%zq%')");

    type("txtMatNo", QStringLiteral("zq"));
    // Without pinyin search the letters go through LIKE and match no material.
    EXPECT_TRUE(searches().last().contains(clause));
    EXPECT_TRUE(names().isEmpty());

    // The user's choice in the result grid's menu turns it on and searches again.
    QAction* choice = res().contextMenu()->findChild<QAction*>(QStringLiteral("mnuPinyin"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->text(), QStringLiteral("拼音检索"));
    QSignalSpy chosen(m_control.get(), &CtlMaterialVer::PinyinSearchChosen);
    // Triggering the action emits PinyinSearchChosen once, turns the option on and searches again.
    choice->trigger();
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_TRUE(m_control->PinyinSearch());
    // With pinyin on and a text of letters only, the LIKE clause is left out and the names are
    // matched without it.
    EXPECT_FALSE(searches().last().contains(QStringLiteral("A.MatNoShow LIKE")));
    EXPECT_EQ(names().size(), navy);
    for (const char* typed : {"CQ", "cangqing", "ｚａｎｇｑ"}) {
        // setText alone starts the search that the counts below read. Initials with the other
        // reading, full pinyin and full-width letters each find the same rows.
        box("txtMatNo")->setText(QString::fromUtf8(typed));
        QStringList found = names();
        EXPECT_EQ(found.size(), navy) << typed;
        EXPECT_EQ(found.filter(QStringLiteral("藏青")).size(), navy) << typed;
    }
    // Not letters alone: searched as without it.
    box("txtMatNo")->setText(QStringLiteral("zq1"));
    // The digit means the text is not letters alone, so the LIKE clause is back and nothing
    // matches.
    EXPECT_TRUE(
        searches().last().contains(QStringLiteral(" AND (A.MatNoShow LIKE '%zq1%' OR A.MatNameShow LIKE '%zq1%')")));
    EXPECT_TRUE(names().isEmpty());
}

// Each single quote is doubled inside the SQL literal, so O'N is sent as 'O''N' in every
// statement, and no error box appears.
TEST_F(MaterialPicker, ApostrophesAreDoubledInEveryBoxAndInTheNumberList)
{
    type("txtType", QStringLiteral("a'"));
    box("txtNo")->setFocus();
    // The last traced statement is the number-list query sent when the number box gets focus.
    EXPECT_TRUE(m_trace.last().contains(QStringLiteral("Type LIKE '%a''%'")));
    type("txtMatNo", QStringLiteral("O'N"));
    EXPECT_TRUE(searches().last().contains(QStringLiteral("A.MatNoShow LIKE '%O''N%' OR A.MatNameShow LIKE '%O''N%'")));
    type("txtField", QStringLiteral("x'"));
    // The description box is searched with an OR over all ten fields, F1 to F10.
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (A.F1 LIKE '%x''%' OR A.F2 LIKE '%x''%' ")));
    EXPECT_TRUE(searches().last().contains(QStringLiteral("OR A.F10 LIKE '%x''%')")));
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// The F1 to F5 captions follow the class of the current row. mid(6) skips the six fixed headers
// from 类别 to 核料单位.
TEST_F(MaterialPicker, TheDescriptionCaptionsFollowTheCurrentRowsClass)
{
    const QStringList classes = ColumnTexts(res(), QStringLiteral("Material_No"));
    // The grid row is the row's index in the data list plus the fixed rows.
    const int fabric = res().FixedRows() + int(classes.indexOf(QStringLiteral("ML01")));
    const int zip = res().FixedRows() + int(classes.indexOf(QStringLiteral("LS01")));
    res().SetRow(fabric);
    EXPECT_EQ(materialtest::ShownHeaders(res()).mid(6), (QStringList{"颜色", "门幅", "克重", "成分", ""}));
    res().SetRow(zip);
    EXPECT_EQ(materialtest::ShownHeaders(res()).mid(6), (QStringList{"颜色", "规格", "长度", "品牌", "型号"}));
    // The chosen grid follows its own current row.
    doubleClick(res(), zip);
    EXPECT_EQ(materialtest::ShownHeaders(des()).mid(6), (QStringList{"颜色", "规格", "长度", "品牌", "型号"}));
}

// The delegate outlines only the current cell, 2 pixels wide in RGB (0, 0, 125). Moving down
// clears the old cell and outlines the new one.
TEST_F(MaterialPicker, TheCurrentCellIsOutlinedInDarkBlue)
{
    auto* borders = qobject_cast<flexgrid::CellBorderDelegate*>(res().itemDelegate());
    ASSERT_NE(borders, nullptr);
    res().setFocus();
    res().SetRow(3);
    res().SetCol(3);
    EXPECT_EQ(borders->BorderWidth(3, 3), 2);
    EXPECT_EQ(borders->BorderColor(3, 3), QColor(0, 0, 125));
    QTest::keyClick(&res(), Qt::Key_Down);
    EXPECT_EQ(borders->BorderWidth(3, 3), 0);
    EXPECT_EQ(borders->BorderWidth(4, 3), 2);
    // Drawn on screen: the cell's left edge is dark blue.
    const QRect cell = res().visualRect(res().model()->index(4 - 1, 3 - 1));
    const QImage shot = res().viewport()->grab().toImage();
    // The outline's first and second pixel columns are both dark blue, matching its width of 2.
    EXPECT_EQ(QColor(shot.pixel(cell.left(), cell.center().y())), QColor(0, 0, 125));
    EXPECT_EQ(QColor(shot.pixel(cell.left() + 1, cell.center().y())), QColor(0, 0, 125));
}

// The cells of a grid that carry an outline, as "row,col".
QStringList outlinedCells(flexgrid::FlexGrid& grid)
{
    // A grid without a CellBorderDelegate reports no outlined cells instead of dereferencing null.
    auto* borders = qobject_cast<flexgrid::CellBorderDelegate*>(grid.itemDelegate());
    QStringList cells;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
        for (int col = grid.FixedCols(); col < grid.Cols(); ++col)
            if (borders && borders->BorderWidth(row, col) > 0)
                cells << QStringLiteral("%1,%2").arg(row).arg(col);
    return cells;
}

// After rows above the current cell leave the result grid, the single outline must sit on the cell
// the grid now reports as current. Each grid shows at most one outline.
TEST_F(MaterialPicker, TheOutlineFollowsTheCurrentCellTheGridReportsAfterRowsMove)
{
    res().setFocus();
    res().SetRow(4);
    res().SetCol(3);
    // Rows 1 and 2 are highlighted, above the current row 4, so removing them shifts the current
    // row.
    res().Select(1, 1, 2, 1); // rows above the current cell leave the result grid
    click("cmdSelect(0)");
    const QString resCurrent = QStringLiteral("%1,%2").arg(res().Row()).arg(res().Col());
    EXPECT_EQ(outlinedCells(res()), QStringList{resCurrent});
    const QString desCurrent = QStringLiteral("%1,%2").arg(des().Row()).arg(des().Col());
    // If the chosen grid's current column is a fixed one, no cell in it is outlined.
    EXPECT_EQ(outlinedCells(des()), des().Col() >= des().FixedCols() ? QStringList{desCurrent} : QStringList());
    // Moving on from there leaves exactly one outline, on the new current cell.
    QTest::keyClick(&res(), Qt::Key_Down);
    EXPECT_EQ(outlinedCells(res()), QStringList{QStringLiteral("%1,%2").arg(res().Row()).arg(res().Col())});
    // Rows moved back land above the outlined cell of the chosen list as well.
    des().setFocus();
    des().Select(1, 1, 1, 1);
    // cmdSelect(2) returns the highlighted chosen row to the result grid.
    click("cmdSelect(2)");
    EXPECT_LE(outlinedCells(des()).size(), 1);
    EXPECT_EQ(outlinedCells(res()).size(), 1);
    // Only a chosen grid that still has rows must outline its current cell.
    if (des().Rows() > des().FixedRows())
        EXPECT_EQ(outlinedCells(des()), QStringList{QStringLiteral("%1,%2").arg(des().Row()).arg(des().Col())});
}

TEST_F(MaterialPicker, MoveButtonsAndKeysMoveRowsBothWays)
{
    res().setFocus();
    res().Select(1, 1, 2, 1);
    const QStringList first = ids(res()).mid(0, 2);
    click("cmdSelect(0)");
    EXPECT_EQ(ids(des()), first);
    // The two added rows land as chosen rows 1 and 2 and stay highlighted.
    EXPECT_EQ(des().SelectedRowList(), (std::vector<int>{1, 2})); // the added rows stay highlighted
    // Page Down in the number box moves the highlighted result rows; arrows move the cursor.
    box("txtMatNo")->setFocus();
    const int row = res().Row();
    QTest::keyClick(box("txtMatNo"), Qt::Key_Down);
    // Down in the number box moves the result grid's cursor by one row.
    EXPECT_EQ(res().Row(), row + 1);
    // The index row - 1 relies on the result grid having one fixed row.
    const QString third = ids(res())[res().Row() - 1];
    // Page Down moves the highlighted result row, the one the cursor just reached, and appends it
    // to the chosen list.
    QTest::keyClick(box("txtMatNo"), Qt::Key_PageDown);
    EXPECT_EQ(ids(des()), first + QStringList{third});
    // Back up: the highlighted chosen row, then all of them.
    click("cmdSelect(2)");
    EXPECT_EQ(ids(des()), first);
    // cmdSelect(3) returns every chosen row, so all 300 are back in the result grid.
    click("cmdSelect(3)");
    EXPECT_TRUE(ids(des()).isEmpty());
    EXPECT_EQ(ids(res()).size(), 300);
    auto* remark = child<QLabel>("labRemark");
    // Once the moves are done, the remark label shows its plain text in black and the progress bar
    // is hidden.
    EXPECT_EQ(remark->text(), QStringLiteral("已选物料"));
    EXPECT_TRUE(remark->isVisible());
    EXPECT_EQ(remark->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(child<QProgressBar>("PGB")->isVisible());
}

// A search that finds nothing leaves the result grid empty. Moving everything then moves nothing
// and leaves the remark label as it was.
TEST_F(MaterialPicker, MoveAllOnAnEmptyResultDoesNothing)
{
    type("txtMatNo", QStringLiteral("没有这种物料"));
    ASSERT_EQ(res().Rows(), res().FixedRows());
    click("cmdSelect(1)");
    EXPECT_EQ(des().Rows(), des().FixedRows());
    EXPECT_EQ(child<QLabel>("labRemark")->text(), QStringLiteral("已选物料"));
    // With rows it moves all of them and empties the result.
    box("txtMatNo")->clear();
    click("cmdSelect(1)");
    EXPECT_EQ(des().Rows() - des().FixedRows(), 300);
    EXPECT_EQ(res().Rows(), res().FixedRows());
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// Dragging picMove sets the top panel's height. A drag to 150 twips from the top, or to within 300
// twips of the bottom, is refused and keeps the last height. 450 twips from the bottom is still
// allowed.
TEST_F(MaterialPicker, TheDividerStaysClearOfTheTopAndTheBottom)
{
    QWidget* divider = child("picMove");
    QWidget* top = child("picBackTop");
    QWidget* bottom = child("picBackBottom");
    EXPECT_EQ(divider->cursor().shape(), Qt::SizeVerCursor);
    auto dragTo = [&](int twipsFromTop) {
        // The press and the release are at y=2 inside the divider. Only the move in between
        // carries the target position.
        QTest::mousePress(divider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 2));
        // The target in twips is converted to pixels and made relative to the divider's top. The
        // event reports the left button as held.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, forms::TwipsToPixelsY(twipsFromTop) - divider->y()),
                         divider->mapToGlobal(QPointF(10, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(divider, &move);
        QTest::mouseRelease(divider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 2));
    };
    // The control's height in twips, used to aim drags measured from the bottom.
    const int height = forms::PixelsToTwipsY(m_control->height());
    dragTo(3000);
    EXPECT_NEAR(forms::PixelsToTwipsY(top->height()), 3000, 15);
    // The divider sits right under the top panel, and the bottom panel still ends at the control's
    // bottom edge.
    EXPECT_EQ(divider->y(), top->height());
    EXPECT_EQ(bottom->y() + bottom->height(), m_control->height());
    EXPECT_EQ(res().y() + res().height(), top->height()); // the grids follow their panels
    EXPECT_EQ(des().y() + des().height(), bottom->height());
    const int kept = top->height();
    dragTo(150);
    EXPECT_EQ(top->height(), kept);
    dragTo(height - 300);
    EXPECT_EQ(top->height(), kept);
    dragTo(height - 450);
    EXPECT_NEAR(forms::PixelsToTwipsY(top->height()), height - 450, 15);
}

// A resize below the minimum is held at kMinWidth and kMinHeight twips, within one pixel.
TEST_F(MaterialPicker, TheControlNeverBecomesSmallerThanItsMinimum)
{
    m_control->resize(100, 100);
    EXPECT_GE(forms::PixelsToTwipsX(m_control->width()), CtlMaterialVer::kMinWidth - 15);
    EXPECT_GE(forms::PixelsToTwipsY(m_control->height()), CtlMaterialVer::kMinHeight - 15);
    // Wider: the frame, the grids and the bar take the width less 20 twips.
    m_control->resize(forms::TwipsToPixelsX(12000), forms::TwipsToPixelsY(9000));
    const int frame = child("fraFilter")->width();
    EXPECT_NEAR(forms::PixelsToTwipsX(frame), 12000 - 20, 15);
    for (const char* name : {"vsgRes", "vsgDes", "PGB"})
        EXPECT_EQ(child(name)->width(), frame) << name;
    EXPECT_EQ(child("picBackBottom")->y() + child("picBackBottom")->height(), m_control->height());
}

// With DictFieldDesc empty, no field has a caption and all ten F columns are hidden. The search
// still lists 300 rows, and a row still moves into the chosen grid.
TEST_F(MaterialPicker, AnEmptyCaptionTableHidesAllTenFieldsAndMaterialsCanStillBeChosen)
{
    const QString path = privateDatabase();
    ado::OpenConnection(QStringLiteral("sqlite:") + path)->Execute(QStringLiteral("DELETE FROM DictFieldDesc"));
    open(path);
    EXPECT_EQ(res().Rows() - res().FixedRows(), 300);
    for (int f = 1; f <= 10; ++f)
        EXPECT_TRUE(res().ColHidden(res().ColIndex(QStringLiteral("F%1").arg(f)))) << f;
    // The chosen grid is bound to a data source even though no captions were found.
    ASSERT_NE(des().DataSource(), nullptr);
    doubleClick(res(), 1);
    EXPECT_EQ(des().Rows() - des().FixedRows(), 1);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// A statement failing inside an event handler shows a box instead of escaping. The control keeps
// searching afterwards, and no wait cursor is left.
TEST_F(MaterialPicker, AFailingHandlerShowsTheErrorBoxAndLeavesTheControlUsable)
{
    // Focusing the class box reads DictMa_Type, so that query fails and shows the first box.
    m_connection->FailWhen(QStringLiteral("DictMa_Type"));
    box("txtType")->setFocus();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("错误: 判断过程中发生错误!")});
    m_connection->FailWhen(QString());
    type("txtMatNo", QStringLiteral("红"));
    EXPECT_EQ(searches().size(), 2);
    EXPECT_GT(res().Rows(), res().FixedRows());
    // Moving the current row sends a statement containing "B.Material_No="; with it failing, a
    // different box text is shown.
    m_connection->FailWhen(QStringLiteral("B.Material_No="));
    res().SetRow(res().Rows() - 1);
    EXPECT_EQ(boxTexts().last(), QStringLiteral("错误: 程序错误,请重试!"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Before InitControls, typing sends no statement at all. OK and Exit still emit their signals, and
// the visibility setters and getters work.
TEST_F(MaterialPicker, BeforeInitControlsNothingSearches)
{
    // The testers observe the fixture's earlier grids, so they are dropped before that control is
    // replaced.
    m_testers.clear();
    m_control = std::make_unique<CtlMaterialVer>();
    m_control->SetConnection(m_connection);
    m_control->show();
    m_trace.clear();
    type("txtMatNo", QStringLiteral("红"));
    type("txtType", QStringLiteral("面"));
    EXPECT_TRUE(m_trace.isEmpty());
    QSignalSpy ok(m_control.get(), &CtlMaterialVer::OKClick);
    QSignalSpy exit(m_control.get(), &CtlMaterialVer::ExitClick);
    click("cmdOK");
    click("cmdExit");
    EXPECT_EQ(ok.size(), 1); // the buttons raise their events in every state
    EXPECT_EQ(exit.size(), 1);
    m_control->OKIsVisible(false);
    EXPECT_FALSE(m_control->OKIsVisible());
    EXPECT_TRUE(m_control->ExitIsVisible());
}

// Blank input gives an empty string. Otherwise the text is trimmed, a leading "and" is dropped in
// any letter case, and "TmpQueryTable." in any case becomes "A.". The rest is wrapped as " AND
// (...)".
TEST(MaterialInitSql, IsNormalisedOntoTheMaterialTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"   ", ""},
        {"A.Material_No='ML01'", " AND (A.Material_No='ML01')"},
        {"  and tmpquerytable.Material_No='ML01' ", " AND (A.Material_No='ML01')"},
        {"TmpQueryTable.F1 like 'x%' AND TMPQUERYTABLE.F2='y'", " AND (A.F1 like 'x%' AND A.F2='y')"},
    };
    for (const auto& [value, stored] : cases)
        EXPECT_EQ(material::NormalizeMaterialInitSQL(QString::fromUtf8(value)), QString::fromUtf8(stored)) << value;
}

// With the test's streaming pace in effect, the search is read in slices. Looking up the first
// row's captions needs the connection's single result finished, so all 300 rows arrive from one
// search, and move-all takes every one of them.
TEST_F(MaterialPicker, ASearchReadInSlicesIsWholeOnceItsCaptionsAreLookedUpAndMovesTakeAllOfIt)
{
    const testsupport::StreamingPace pace(2, 3);
    m_trace.clear();
    click("cmdFind");
    // Only the first screenful is awaited. The full count checked next shows that the rest was
    // read before the caption lookup.
    testsupport::AwaitFirstScreenful();
    // The captions of the first row are looked up as soon as the list is bound: one result
    // per connection, so the list is read to its end first.
    EXPECT_EQ(res().Rows() - res().FixedRows(), 300);
    EXPECT_EQ(searches().size(), 1);
    click("cmdSelect(1)");
    EXPECT_EQ(des().Rows() - des().FixedRows(), 300);
    EXPECT_EQ(res().Rows(), res().FixedRows());
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

} // namespace
