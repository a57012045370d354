/*
 * Drives the master-data picker through Google Test cases against the demo database, with every
 * SQL statement the connection runs recorded so that tests can check the exact search text the
 * picker builds. The Picker fixture wraps the demo connection in CapitalsConnection, makes or
 * opens a picker of one of four designs and works it with real key and mouse events, while helpers
 * read the grid by column key. A QAbstractItemModelTester watches the grid's model for the whole
 * life of each picker. Calls must run in the order make, option setters, InitControls, because
 * nothing searches before InitControls. Parameterised suites hold tables of filter clauses and of
 * pinyin searches.
 */
#include "common/searchrunner.h"
#include "common/today.h"
#include "demofixture.h"
#include "errorboxes.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "pickers/designs.h"
#include "pickers/masterdatapicker.h"
#include "searchpace.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using pickers::MasterDataPicker;

namespace {

// Hands every statement on to the demo database and, when asked, returns the searched
// rows with their field names in capitals, as a server may.
class CapitalsConnection : public ado::Connection {
public:
    // Holds the connection that actually runs every statement; this wrapper only reshapes some of
    // its results.
    explicit CapitalsConnection(ado::ConnectionPtr inner) : m_inner(std::move(inner)) {}
    QString Description() const override { return m_inner->Description(); }
    // When false, results pass through untouched; a test sets it before open() so that even the
    // first search comes back in capitals.
    bool capitals = false;

protected:
    // Runs the statement on the inner connection first, so the trace and any effects on the
    // database are real ones; only picker searches, recognised by their SELECT IsSelected prefix,
    // are copied.
    ado::RecordsetPtr DoExecute(const QString& sql) override
    {
        ado::RecordsetPtr rows = m_inner->Execute(sql);
        // Lookups, CREATE and INSERT statements, and any search while capitals is off, return the
        // inner rows as they are.
        if (!capitals || !sql.startsWith(QLatin1String("SELECT IsSelected")))
            return rows;
        // Builds a new recordset whose field names are upper-cased but whose types and defined
        // sizes are kept, e.g. Customer_ID becomes CUSTOMER_ID.
        auto upper = std::make_shared<ado::Recordset>();
        for (int c = 0; c < rows->FieldCount(); ++c)
            upper->AppendField(rows->FieldAt(c).name.toUpper(), rows->FieldAt(c).type, rows->FieldAt(c).definedSize);
        // The copy is opened once all its fields are appended and before any row is added.
        upper->Open();
        // Copies each row value by value in field order, so the copy differs from the inner result
        // only in its names.
        for (int r = 0; r < rows->RowCount(); ++r) {
            QVariantList values;
            for (int c = 0; c < rows->FieldCount(); ++c)
                values << rows->Value(r, c);
            upper->AddNew(values);
        }
        return upper;
    }
    // Searches read in slices as the database's own do, unless their names are changed.
    ado::RecordsetPtr DoExecuteSearch(const QString& sql) override
    {
        // With capitals on, a search goes through DoExecute as one whole read so its names can be
        // rewritten, which also means it is no longer read in slices.
        return capitals ? DoExecute(sql) : m_inner->ExecuteSearch(sql);
    }

private:
    ado::ConnectionPtr m_inner;
};

// Any kind other than customer, goods or supplier, including store, yields the store design.
const pickers::PickerDesign& designOf(const std::string& picker)
{
    if (picker == "customer")
        return pickers::CustomerPicker();
    if (picker == "goods")
        return pickers::GoodsPicker();
    if (picker == "supplier")
        return pickers::SupplierPicker();
    return pickers::StorePicker();
}

// Each test gets a fresh connection, trace and picker; m_trace collects statements in the order
// the connection is asked to run them.
class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Error boxes are recorded rather than shown, so tests can assert that none appeared;
        // TearDown removes the presenter again so later tests start without it.
        m_boxes = testsupport::RecordErrorBoxesOnDemoDay();
        m_connection = std::make_shared<CapitalsConnection>(testsupport::OpenDemo());
        // The sink captures this; it is safe here because the connection is a member of the
        // fixture and does not outlive it.
        m_connection->SetTraceSink([this](const QString& sql) { m_trace << sql; });
    }
    void TearDown() override { forms::SetErrorPresenter(nullptr); }

    // A new picker of the kind, shown; not yet initialised.
    MasterDataPicker& make(const std::string& picker)
    {
        // The old tester is dropped before the old picker is replaced, since it watches that
        // picker's grid model and must not outlive it.
        m_tester.reset();
        m_picker = std::make_unique<MasterDataPicker>(designOf(picker));
        m_picker->SetConnection(m_connection);
        // Installed before show and InitControls, so every row the first search inserts is checked
        // by the tester.
        m_tester = std::make_unique<QAbstractItemModelTester>(grid().model());
        m_picker->show();
        m_picker->activateWindow();
        // Key clicks in the tests go to the focus widget, which needs this window to be active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_picker.get()));
        return *m_picker;
    }
    // SortDesc must be set before InitControls, which runs the first search; the default of true
    // matches the DESC ending the clause table expects.
    MasterDataPicker& open(const std::string& picker, bool sortDesc = true)
    {
        make(picker);
        m_picker->SortDesc(sortDesc);
        m_picker->InitControls();
        return *m_picker;
    }

    // Looks a child up by object name; a missing name is reported as a failure carrying the name,
    // and null is returned.
    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* widget = m_picker->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    flexgrid::FlexGrid& grid() const { return *child<flexgrid::FlexGrid>("VSG"); }
    // Only picker searches begin with SELECT IsSelected, so lookups and CREATE and INSERT
    // statements are left out.
    QStringList searches() const { return m_trace.filter(QStringLiteral("SELECT IsSelected")); }
    QString column(int row, const char* key) const
    {
        // Looks the column up by key, so tests keep working whatever order or hidden columns the
        // design gives the grid.
        return grid().TextMatrix(row, grid().ColIndex(QLatin1String(key)));
    }
    QStringList columnTexts(const char* key) const
    {
        QStringList texts;
        // Starts after the fixed rows, so the header row's captions are never counted as data.
        for (int row = grid().FixedRows(); row < grid().Rows(); ++row)
            texts << column(row, key).trimmed();
        return texts;
    }
    QSet<QString> distinct(const char* key) const
    {
        const QStringList texts = columnTexts(key);
        return {texts.begin(), texts.end()};
    }
    // Replaces the field's whole text by typing it as a user would, so the picker's own change
    // handling runs for each key.
    void type(const char* name, const QString& text)
    {
        QWidget* widget = child(name);
        // An editable combo takes keys through its line edit.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            widget = combo->lineEdit();
        widget->setFocus();
        // Ctrl+A then Delete clears the old text first, so an empty text leaves the field empty,
        // which is how the level box is emptied.
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Delete);
        // Characters beyond ASCII arrive as key events that carry only their text, as an
        // input method delivers them.
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(widget, char(ch.unicode()));
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(widget, &press);
            }
        }
    }
    // Presses Enter in the focused widget and lets the Tab it sends arrive.
    static void enter()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Without this turn of the event loop the posted Tab would not yet have moved focus when
        // the test checks focusWidget.
        QApplication::processEvents();
    }
    // Moves the grid cursor to the row, then presses Space to toggle that row's tick.
    void tick(int row)
    {
        grid().setFocus();
        grid().SetRow(row);
        QTest::keyClick(&grid(), Qt::Key_Space);
    }

    QStringList m_trace;
    forms::RecordingPresenter* m_boxes = nullptr;
    std::shared_ptr<CapitalsConnection> m_connection;
    std::unique_ptr<MasterDataPicker> m_picker;
    // Declared after m_picker, so it is destroyed first when the fixture ends, before the model it
    // watches.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Until InitControls, inputs, buttons and the grid's double-click are inert: no statement is
// traced and no signal fires; afterwards each click raises just its own signal once.
TEST_F(Picker, BeforeInitControlsNothingSearchesAndNothingIsRaised)
{
    make("customer");
    QSignalSpy ok(m_picker.get(), &MasterDataPicker::OKClick);
    QSignalSpy exit(m_picker.get(), &MasterDataPicker::ExitClick);
    QSignalSpy dbl(m_picker.get(), &MasterDataPicker::DblClick);
    type("txtFilter(0)", QStringLiteral("KH"));
    QTest::keyClick(child("txtFilter(0)"), Qt::Key_Return);
    QTest::mouseClick(child<QPushButton>("cmdFind"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton);
    // The grid's signal is emitted directly, as a double-click on row 1 would emit it.
    emit grid().doubleClickedRow(1);
    EXPECT_TRUE(m_trace.isEmpty());
    EXPECT_EQ(ok.count() + exit.count() + dbl.count(), 0);

    m_picker->InitControls();
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton);
    emit grid().doubleClickedRow(1);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(exit.count(), 1);
    EXPECT_EQ(dbl.count(), 1);
}

// In ascending order the customer level combo starts on 1 and lists levels 1 and 2, and the first
// search filters on Level=1 with no DESC.
TEST_F(Picker, ALevelOfOneAfterAResetAndEveryLevelWhenEmptied)
{
    open("customer", false);
    auto* level = child<QComboBox>("cmbFilter(6)");
    EXPECT_EQ(level->currentText(), QStringLiteral("1"));
    ASSERT_EQ(level->count(), 2);
    EXPECT_EQ(level->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(level->itemText(1), QStringLiteral("2"));
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(searches().last(),
              QStringLiteral("SELECT IsSelected=CAST(0 AS Bit),Customer_ID,Abbrev,Region"
                             " ,[Group],Mathod,Province,City,Sort,Level "
                             " FROM Customer C  WHERE 1=1  AND (Level=1)    ORDER BY Customer_ID  "));
    EXPECT_EQ(distinct("Level"), QSet<QString>{QStringLiteral("1")});

    // Emptying the level box drops the Level clause, so rows of both levels come back.
    type("cmbFilter(6)", QString());
    EXPECT_FALSE(searches().last().contains(QStringLiteral("Level=")));
    EXPECT_EQ(distinct("Level"), (QSet<QString>{QStringLiteral("1"), QStringLiteral("2")}));

    // Clear brings level 1 back and searches again.
    m_trace.clear();
    QTest::mouseClick(child<QPushButton>("cmdClear"), Qt::LeftButton);
    EXPECT_EQ(level->currentText(), QStringLiteral("1"));
    ASSERT_EQ(searches().size(), 1);
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND (Level=1) ")));
}

// Enter or PageDown in the main box raises OKClick; elsewhere Enter moves focus on, txtFilter(1)
// to cmbFilter(0) to cmbFilter(1), and in the date field it raises nothing.
TEST_F(Picker, EnterAndPageDownInTheMainBoxConfirmWhileEnterElsewhereMovesOn)
{
    open("goods");
    QSignalSpy ok(m_picker.get(), &MasterDataPicker::OKClick);
    QLineEdit* main = child<QLineEdit>("txtFilter(0)");
    main->setFocus();
    QTest::keyClick(main, Qt::Key_Return);
    EXPECT_EQ(ok.count(), 1);
    QTest::keyClick(main, Qt::Key_PageDown);
    EXPECT_EQ(ok.count(), 2);

    child("txtFilter(1)")->setFocus();
    enter();
    EXPECT_EQ(ok.count(), 2);
    EXPECT_EQ(QApplication::focusWidget(), child("cmbFilter(0)"));
    enter();
    EXPECT_EQ(QApplication::focusWidget(), child("cmbFilter(1)"));
    child<forms::NullableDateEdit>("dtpNewOld")->DateField()->setFocus();
    enter();
    EXPECT_EQ(ok.count(), 2);
}

// Arrow keys in the main box move the grid cursor instead of the caret; two Downs from row 1 land
// on row 3, and Right then Left returns to the first column.
TEST_F(Picker, ArrowsInTheMainBoxMoveTheGridCursor)
{
    open("supplier");
    QLineEdit* main = child<QLineEdit>("txtFilter(0)");
    main->setFocus();
    const int firstColumn = grid().Col();
    ASSERT_EQ(grid().Row(), 1);
    QTest::keyClick(main, Qt::Key_Down);
    QTest::keyClick(main, Qt::Key_Down);
    EXPECT_EQ(grid().Row(), 3);
    QTest::keyClick(main, Qt::Key_Up);
    EXPECT_EQ(grid().Row(), 2);
    QTest::keyClick(main, Qt::Key_Right);
    EXPECT_GT(grid().Col(), firstColumn);
    // The column moved to is visible, so a move to the right passes over hidden columns.
    EXPECT_FALSE(grid().ColHidden(grid().Col()));
    QTest::keyClick(main, Qt::Key_Left);
    EXPECT_EQ(grid().Col(), firstColumn);
    EXPECT_EQ(main->text(), QString()); // the keys never reach the text
}

// With no data rows, all three results are empty strings, none of them runs a statement, not even
// a CREATE TABLE, and no box is raised.
TEST_F(Picker, AnEmptyGridGivesThreeEmptyResultsAndMakesNoTable)
{
    open("store");
    type("txtFilter(0)", QStringLiteral("no such store"));
    ASSERT_EQ(grid().Rows(), grid().FixedRows());
    m_trace.clear();
    EXPECT_EQ(m_picker->RusultNo(), QString());
    EXPECT_EQ(m_picker->ResultSQL(), QString());
    EXPECT_EQ(m_picker->ResultTable(), QString());
    EXPECT_TRUE(m_trace.isEmpty()) << m_trace.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// With rows but no tick, ResultSQL is empty while ResultTable still creates a ## temporary table
// with just the key column and inserts nothing into it.
TEST_F(Picker, NoTickGivesAnEmptyListAndANewEmptyTable)
{
    open("customer");
    EXPECT_EQ(m_picker->ResultSQL(), QString());
    m_trace.clear();
    const QString table = m_picker->ResultTable();
    ASSERT_TRUE(table.startsWith(QStringLiteral("##A0"))) << table.toStdString();
    EXPECT_EQ(m_trace.filter(QStringLiteral("CREATE")),
              QStringList{QStringLiteral("CREATE TABLE ") + table + QStringLiteral("([Customer_ID] Varchar(10))")});
    EXPECT_TRUE(m_trace.filter(QStringLiteral("INSERT")).isEmpty());
    EXPECT_EQ(testsupport::QueryLines(*m_connection, QStringLiteral("SELECT COUNT(*) FROM ") + table),
              QStringList{QStringLiteral("0")});
}

// Ticked keys are quoted and joined with commas in grid order, each apostrophe doubled, so KH'OK
// gives 'KH''OK'; RusultNo follows the grid cursor rather than the ticks.
TEST_F(Picker, TickedKeysGoIntoTheListAndTheTableWithApostrophesDoubled)
{
    open("customer");
    type("txtFilter(0)", QStringLiteral("KH"));
    // Adding 1 turns a list index into a grid row, since the list starts after the one fixed row;
    // a key not found gives -1 + 1 = 0, which the assertion below rejects.
    const int quoteRow = columnTexts("Customer_ID").indexOf(QStringLiteral("KH'OK")) + 1;
    const int blankRow = columnTexts("Customer_ID").indexOf(QStringLiteral("KH-2026-10")) + 1;
    ASSERT_GT(quoteRow, 0);
    ASSERT_GT(blankRow, 0);
    tick(quoteRow);
    tick(blankRow);
    grid().SetRow(3);
    EXPECT_EQ(m_picker->RusultNo(), column(3, "Customer_ID").trimmed());
    // Which key comes first depends on the rows' grid order, which depends on the sort.
    const bool quoteFirst = quoteRow < blankRow;
    EXPECT_EQ(m_picker->ResultSQL(),
              quoteFirst ? QStringLiteral("'KH''OK','KH-2026-10'") : QStringLiteral("'KH-2026-10','KH''OK'"));
    m_trace.clear();
    const QString table = m_picker->ResultTable();
    // One INSERT per ticked key, and the table ends with exactly those two rows.
    const QStringList inserts = m_trace.filter(QStringLiteral("INSERT"));
    ASSERT_EQ(inserts.size(), 2);
    EXPECT_TRUE(
        inserts.contains(QStringLiteral("INSERT INTO ") + table + QStringLiteral("([Customer_ID]) VALUES('KH''OK') ")));
    EXPECT_EQ(testsupport::QueryLines(*m_connection, QStringLiteral("SELECT * FROM ") + table).size(), 2);
}

// With names returned in capitals, the grid still finds the key column by a lower-case key, keeps
// the key as returned and gives the column its caption header.
TEST_F(Picker, AColumnReturnedInCapitalsStillGetsItsHeader)
{
    m_connection->capitals = true;
    open("customer");
    const int key = grid().ColIndex(QStringLiteral("customer_id"));
    ASSERT_GT(key, 0);
    EXPECT_EQ(grid().ColKey(key), QStringLiteral("CUSTOMER_ID"));
    EXPECT_EQ(grid().TextMatrix(0, key), QStringLiteral("店铺编号"));
    EXPECT_EQ(grid().TextMatrix(0, grid().ColIndex(QStringLiteral("IsSelected"))), QStringLiteral("选择"));
    EXPECT_EQ(m_picker->RusultNo(), column(1, "Customer_ID").trimmed());
}

// Only columns named in the design's caption table are visible, in that order, while others such
// as Remark are hidden; the tick column's width must be 500 within 15.
TEST_F(Picker, TheGridShowsTheCaptionTableAndHidesTheRest)
{
    open("store");
    QStringList shown;
    for (int col = grid().FixedCols(); col < grid().Cols(); ++col)
        if (!grid().ColHidden(col))
            shown << grid().TextMatrix(0, col);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("选择"), QStringLiteral("仓库编号"), QStringLiteral("仓库名称"),
                                  QStringLiteral("地址"), QStringLiteral("电话"), QStringLiteral("加工类型"),
                                  QStringLiteral("供应商")}));
    EXPECT_TRUE(grid().ColHidden(grid().ColIndex(QStringLiteral("Remark"))));
    EXPECT_NEAR(grid().ColWidth(grid().ColIndex(QStringLiteral("IsSelected"))), 500, 15); // whole pixels
}

// Each combo is filled by a DISTINCT query that aliases its column to TmpName, and the five
// supplier lookups are traced in the order the fill runs them.
TEST_F(Picker, EachLookupIsTracedAsTheFillWritesIt)
{
    open("supplier");
    const QStringList lookups = m_trace.filter(QStringLiteral("SELECT DISTINCT"));
    EXPECT_EQ(lookups, (QStringList{
                           QStringLiteral("SELECT DISTINCT  TmpName=[Type]  FROM DictMa_Type ORDER BY TmpName "),
                           QStringLiteral("SELECT DISTINCT  TmpName=[PayType]  FROM DictPayType ORDER BY TmpName "),
                           QStringLiteral("SELECT DISTINCT  TmpName=[Region]  FROM DictRegion ORDER BY TmpName "),
                           QStringLiteral("SELECT DISTINCT  TmpName=[Country]  FROM DictCountry ORDER BY TmpName "),
                           QStringLiteral("SELECT DISTINCT  TmpName=[MoneyType]  FROM DictMoneyType ORDER BY TmpName "),
                       }));
    EXPECT_GT(child<QComboBox>("cmbFilter(0)")->count(), 2);
}

// Clear empties both the main box and the machining combo and runs exactly one search with no
// filter clause, ordered descending.
TEST_F(Picker, TheStoresClearButtonResetsAndSearches)
{
    open("store");
    type("txtFilter(0)", QStringLiteral("CK0"));
    child<QComboBox>("cmbFilter(0)")->setEditText(QStringLiteral("1"));
    m_trace.clear();
    QTest::mouseClick(child<QPushButton>("cmdClear"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("txtFilter(0)")->text(), QString());
    EXPECT_EQ(child<QComboBox>("cmbFilter(0)")->currentText(), QString());
    ASSERT_EQ(searches().size(), 1);
    EXPECT_EQ(searches().last(),
              QStringLiteral(
                  "SELECT IsSelected=CAST(0 AS Bit),MS.*  FROM m_Store MS  WHERE 1=1    ORDER BY MS.Store_ID  DESC "));
}

// Picking an item searches once with a LIKE on the item's text; the second pick below shows that
// the search follows the activation rather than a change of text.
TEST_F(Picker, ChoosingAComboItemSearchesOnce)
{
    open("customer");
    auto* region = child<QComboBox>("cmbFilter(0)");
    ASSERT_GT(region->count(), 1);
    m_trace.clear();
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand as a
    // user's pick would.
    region->setCurrentIndex(1);
    emit region->activated(1);
    ASSERT_EQ(searches().size(), 1);
    EXPECT_TRUE(searches().last().contains(QStringLiteral(" AND ([Region] LIKE '%") + region->itemText(1)));
    emit region->activated(1); // the same item again: its text is unchanged, the pick searches
    EXPECT_EQ(searches().size(), 2);
}

// Each label's buddy is the input it names, the date label's being the date edit's inner field,
// and buttons and grid carry accessible names.
TEST_F(Picker, LabelsNameTheirInputsAndButtonsAndGridHaveNames)
{
    open("goods");
    EXPECT_EQ(child<QLabel>("labFilter(13)")->buddy(), child("txtFilter(0)"));
    EXPECT_EQ(child<QLabel>("labFilter(14)")->buddy(), child("txtFilter(1)"));
    EXPECT_EQ(child<QLabel>("labFilter(11)")->buddy(), child("cmbFilter(11)"));
    EXPECT_EQ(child<QLabel>("labFilter(12)")->buddy(), child<forms::NullableDateEdit>("dtpNewOld")->DateField());
    EXPECT_EQ(child("cmdOK")->accessibleName(), QStringLiteral("确定"));
    EXPECT_EQ(child("cmdSearch")->accessibleName(), QStringLiteral("查找"));
    EXPECT_EQ(child("VSG")->accessibleName(), QStringLiteral("货品列表"));
}

// One row per filter case: the picker, the inputs set, the clause the search must carry
// and, optionally, a key column whose values must all contain a text.
struct ClauseCase {
    const char* picker;
    std::vector<std::pair<const char*, const char*>> inputs; // control name, typed text or date
    // The text between WHERE 1=1 and the order clause, spaces included; empty when no filter
    // applies.
    const char* clause;
};

class PickerClauses : public Picker, public ::testing::WithParamInterface<ClauseCase> {};

// The expected statement is rebuilt from the design's head and orderBy around the case's clause,
// so each case only has to state its clause text.
TEST_P(PickerClauses, TheSearchCarriesTheClause)
{
    const ClauseCase& c = GetParam();
    open(c.picker);
    for (const auto& [name, text] : c.inputs) {
        // An input whose name is a date edit gets its date set directly; any other is typed.
        if (auto* date = m_picker->findChild<forms::NullableDateEdit*>(QLatin1String(name)))
            date->SetValue(QDate::fromString(QLatin1String(text), Qt::ISODate));
        else
            type(name, QString::fromUtf8(text));
    }
    const pickers::PickerDesign& design = m_picker->Design();
    EXPECT_EQ(searches().last(), QString::fromUtf8(design.head) + QStringLiteral(" WHERE 1=1 ")
                                     + QString::fromUtf8(c.clause) + QStringLiteral("  ")
                                     + QLatin1String(design.orderBy) + QStringLiteral(" DESC "));
    // No error box may appear, even for input such as a level of abc that is not a number.
    EXPECT_TRUE(m_boxes->boxes.isEmpty()) << m_boxes->boxes.value(0).text.toStdString();
}

// The cases show the rules: a level that is not a number filters Level=0 and a blank one drops the
// clause, combo text is trimmed into LIKE '%…%', the price keeps its leading number so 99.5x gives
// 99.5 and abc gives 0, and apostrophes are doubled.
INSTANTIATE_TEST_SUITE_P(
    Table, PickerClauses,
    ::testing::Values(
        ClauseCase{"customer", {}, " AND (Level=1) "},
        ClauseCase{"customer", {{"cmbFilter(6)", "abc"}}, " AND (Level=0) "},
        ClauseCase{"customer", {{"cmbFilter(6)", " 2 "}}, " AND (Level=2) "},
        ClauseCase{"customer", {{"cmbFilter(6)", "   "}}, ""},
        ClauseCase{"customer", {{"cmbFilter(1)", "一组"}}, " AND ([Group] LIKE '%一组%')  AND (Level=1) "},
        ClauseCase{"customer", {{"cmbFilter(3)", " 广东 "}, {"cmbFilter(6)", ""}}, " AND ([Province] LIKE '%广东%') "},
        ClauseCase{"customer",
                   {{"txtFilter(0)", "KH'O"}},
                   " AND (Level=1)  AND (Customer_ID LIKE '%KH''O%'  OR Abbrev LIKE '%KH''O%') "},
        ClauseCase{"goods", {}, ""}, ClauseCase{"goods", {{"txtFilter(1)", "99.5x"}}, " AND UnitPrice=99.5"},
        ClauseCase{"goods", {{"txtFilter(1)", "abc"}}, " AND UnitPrice=0"},
        ClauseCase{"goods",
                   {{"txtFilter(0)", "衬衫"}, {"txtFilter(1)", ".5"}},
                   " AND (Goods_No LIKE '%衬衫%'  OR Goods_Name LIKE '%衬衫%')  AND UnitPrice=0.5"},
        ClauseCase{"goods",
                   {{"cmbFilter(2)", "商务"}, {"cmbFilter(11)", "男装码"}},
                   " AND (Range LIKE '%商务%')  AND (Size_Class LIKE '%男装码%') "},
        ClauseCase{"goods",
                   {{"cmbFilter(4)", "2026"}, {"dtpNewOld", "2026-11-13"}, {"txtFilter(0)", "G'"}},
                   " AND (Year LIKE '%2026%')  AND (NewOld='2026-11-13')  AND (Goods_No LIKE '%G''%'  OR Goods_Name "
                   "LIKE '%G''%') "},
        ClauseCase{"supplier", {}, ""},
        ClauseCase{"supplier",
                   {{"cmbFilter(0)", "面料"}, {"cmbFilter(4)", "美元"}},
                   " AND (Type LIKE '%面料%')  AND (MoneyType LIKE '%美元%') "},
        ClauseCase{
            "supplier", {{"txtFilter(0)", "GYS'"}}, " AND (Supplier_ID LIKE '%GYS''%'  OR ShortName LIKE '%GYS''%') "},
        ClauseCase{"store", {}, ""}, ClauseCase{"store", {{"cmbFilter(0)", "1"}}, " AND (MachType LIKE '%1%') "},
        ClauseCase{"store", {{"txtFilter(0)", "面料"}}, " AND (Store_ID LIKE '%面料%'  OR [Name] LIKE '%面料%') "}));

struct PinyinCase {
    const char* picker;
    const char* typed;
    // Turned on or off between make and InitControls, so the first search already uses it.
    bool pinyinSearch;
    std::vector<const char*> keys; // the rows found, in any order
    bool clauseKept;               // the main box's LIKE clause is in the statement
};

class PickerPinyin : public Picker, public ::testing::WithParamInterface<PinyinCase> {};

// After the main box is typed, FinishRead completes any sliced read so the grid holds the whole
// result before its keys are compared.
TEST_P(PickerPinyin, TheMainBoxFindsNamesByPinyinOnlyWhenAsked)
{
    const PinyinCase& c = GetParam();
    make(c.picker);
    m_picker->SortDesc(true);
    m_picker->PinyinSearch(c.pinyinSearch);
    m_picker->InitControls();
    const QString typed = QString::fromUtf8(c.typed);
    type("txtFilter(0)", typed);
    m_picker->findChild<common::SearchRunner*>()->FinishRead();
    const pickers::PickerDesign& design = m_picker->Design();
    QStringList found = columnTexts(design.keyColumn);
    QStringList expected;
    for (const char* key : c.keys)
        expected << QString::fromUtf8(key).trimmed();
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected) << c.picker << " " << c.typed;
    const QString last = searches().last();
    // The design's own main-box clause, built from the trimmed text, is looked for in the last
    // statement.
    EXPECT_EQ(last.contains(design.texts[0].clause(QString(), typed.trimmed())), c.clauseKept) << last.toStdString();
    // Without the clause the statement is the one of an empty main box.
    if (!c.clauseKept) {
        type("txtFilter(0)", QString());
        EXPECT_EQ(searches().last(), last);
    }
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// With pinyin on, a text of letters only is matched against the rows rather than in SQL: the LIKE
// clause is dropped, so the statement matches that of an empty box.
INSTANTIATE_TEST_SUITE_P(
    Table, PickerPinyin,
    ::testing::Values(
        // Initials, full pinyin, letter case, full-width letters; the customer picker's level 1 holds.
        PinyinCase{"customer", "gz", true, {"KH'OK", "KH0001", "KH0017", "KH0025"}, false},
        PinyinCase{"customer", "guangzhou", true, {"KH'OK", "KH0001", "KH0017", "KH0025"}, false},
        PinyinCase{"customer", "GuangZ", true, {"KH'OK", "KH0001", "KH0017", "KH0025"}, false},
        PinyinCase{"customer", "ｇｚｑｊｄ", true, {"KH0001"}, false},
        PinyinCase{"customer", "gzqjd", true, {"KH0001"}, false},
        // Off, the same text is a plain LIKE that finds nothing.
        PinyinCase{"customer", "gz", false, {}, true},
        // Polyphones: 长江纺织 by chang and by zhang.
        PinyinCase{"supplier", "cjfz", true, {"GYS007"}, false},
        PinyinCase{"supplier", "zjfz", true, {"GYS007"}, false},
        // A code of letters is still found by its key, as the LIKE found it.
        PinyinCase{"supplier",
                   "gys",
                   true,
                   {"GYS001", "GYS002", "GYS003", "GYS004", "GYS005", "GYS006", "GYS007", "GYS008", "GYS009", "GYS010",
                    "GYS011", "GYS012", "GYS013", "GYS014", "GYS015", "GYS016", "GYS'OK", "GYS900", "GYS-2026-000015"},
                   false},
        // Digits, wildcards and Chinese are searched as always, with the clause.
        PinyinCase{"supplier",
                   "GYS00",
                   true,
                   {"GYS001", "GYS002", "GYS003", "GYS004", "GYS005", "GYS006", "GYS007", "GYS008", "GYS009"},
                   true},
        PinyinCase{"store", "面料", true, {"CK01", "CK-FABRIC-01"}, true},
        PinyinCase{"store", "mlck", true, {"CK01", "CK-FABRIC-01"}, false},
        PinyinCase{"store", "gz", true, {"CK07"}, false}));

// ChoosePinyinSearch sets the option, searches again with the typed text and emits
// PinyinSearchChosen with the new value each time; gzqjd finds KH0001 only while the option is on.
TEST_F(Picker, TheUsersPinyinChoiceTurnsThePinyinSearchOnAndOffAndSearchesAgain)
{
    open("customer");
    QSignalSpy chosen(m_picker.get(), &MasterDataPicker::PinyinSearchChosen);
    type("txtFilter(0)", QStringLiteral("gzqjd"));
    for (const bool on : {true, false}) {
        m_picker->ChoosePinyinSearch(on);
        m_picker->findChild<common::SearchRunner*>()->FinishRead();
        EXPECT_EQ(m_picker->PinyinSearch(), on);
        EXPECT_EQ(columnTexts("Customer_ID"), on ? QStringList{QStringLiteral("KH0001")} : QStringList());
        ASSERT_EQ(chosen.size(), on ? 1 : 2);
        EXPECT_EQ(chosen.last()[0].toBool(), on);
    }
}

// With pinyin on, the capital initials of a goods name find the same rows, in the same order, as
// the full name.
TEST_F(Picker, GoodsFoundByTheInitialsOfTheirNameAreThoseFoundByTheName)
{
    make("goods");
    m_picker->PinyinSearch(true);
    m_picker->InitControls();
    type("txtFilter(0)", QStringLiteral("卡其双排扣风衣"));
    m_picker->findChild<common::SearchRunner*>()->FinishRead();
    const QStringList byName = columnTexts("Goods_No");
    ASSERT_FALSE(byName.isEmpty());
    type("txtFilter(0)", QStringLiteral("KQSPKFY"));
    m_picker->findChild<common::SearchRunner*>()->FinishRead();
    EXPECT_EQ(columnTexts("Goods_No"), byName);
    EXPECT_EQ(distinct("Goods_Name"), QSet<QString>{QStringLiteral("卡其双排扣风衣")});
}

// 99.5x filters on a price of 99.5 and abc on a price of 0, each finding its own two goods.
TEST_F(Picker, TheUnitPriceFilterFindsThePricesOfItsNumber)
{
    open("goods");
    type("txtFilter(1)", QStringLiteral("99.5x"));
    EXPECT_EQ(distinct("Goods_No"), (QSet<QString>{QStringLiteral("G990001"), QStringLiteral("G2026-SAMPLES-000001")}));
    type("txtFilter(1)", QStringLiteral("abc"));
    EXPECT_EQ(distinct("Goods_No"), (QSet<QString>{QStringLiteral("G'OK-0001"), QStringLiteral("G990002")}));
}

// Machining type is matched with a LIKE, so 1 also finds 10 and 21.
TEST_F(Picker, MachiningTypeOneAlsoMatchesTenAndTwentyOne)
{
    open("store");
    type("cmbFilter(0)", QStringLiteral("1"));
    EXPECT_EQ(distinct("MachType"), (QSet<QString>{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("21")}));
}

// The launch date starts unticked while showing the demo day; setting a date filters on that day,
// and Clear unticks it again.
TEST_F(Picker, TheLaunchDateFiltersThatDayAndAResetUnticksIt)
{
    open("goods");
    auto* date = child<forms::NullableDateEdit>("dtpNewOld");
    EXPECT_FALSE(date->HasDate());
    EXPECT_EQ(date->DateField()->date(), testsupport::kDemoToday);
    const QString launch = column(1, "NewOld");
    // left(10) keeps the date part of the grid's text for the ISO parse.
    date->SetValue(QDate::fromString(launch.left(10), Qt::ISODate));
    EXPECT_EQ(distinct("NewOld"), QSet<QString>{launch});
    QTest::mouseClick(child<QPushButton>("cmdClear"), Qt::LeftButton);
    EXPECT_FALSE(date->HasDate());
}

// Searches here are read in slices; after the first screenful the grid holds between 3 and 3 + 4
// rows, so the whole result must exceed 7 rows for the read to still be partial.
TEST_F(Picker, ASearchReadInSlicesEndsAsAWholeReadAndSelectAllTicksTheWholeResult)
{
    const testsupport::StreamingPace pace(3, 4);
    open("customer");
    // The opening search is let finish, so the whole result can be recorded before the sliced
    // Find.
    common::SearchRunner::WaitUntilIdle();
    const QStringList whole = columnTexts("Customer_ID");
    ASSERT_GT(whole.size(), 3 + 4);

    QTest::mouseClick(child<QPushButton>("cmdFind"), Qt::LeftButton);
    testsupport::AwaitFirstScreenful();
    // The first screenful (a slice may join it before the binding's turn of the event loop).
    EXPECT_GE(grid().Rows() - grid().FixedRows(), 3);
    EXPECT_LE(grid().Rows() - grid().FixedRows(), 3 + 4);
    // Select all reads the rest of the result before ticking, so the grid ends equal to the whole
    // read and ResultSQL lists every key, n keys giving n - 1 commas.
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_EQ(columnTexts("Customer_ID"), whole);
    EXPECT_EQ(m_picker->ResultSQL().count(QLatin1Char(',')) + 1, whole.size());
    // Only two searches, the opening one and the Find: select all reads on without sending a new
    // statement.
    EXPECT_EQ(searches().size(), 2);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

} // namespace
