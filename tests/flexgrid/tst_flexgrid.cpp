#include "ado/connection.h"
#include "flexgrid/flexgrid.h"
#include "flexgrid/gridcelldelegate.h"
#include "forms/twips.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using flexgrid::FlexGrid;

// IsSelected, Code, Name: the shape of every selection list.
ado::RecordsetPtr makeRecordset(int rows)
{
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("Code"), ado::FieldType::Text, 10);
    rs->AppendField(QStringLiteral("Name"), ado::FieldType::Text, 20);
    rs->Open();
    for (int i = 1; i <= rows; ++i)
        rs->AddNew({false, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Name %1").arg(i)});
    return rs;
}

QString rowTexts(const FlexGrid& grid, int row)
{
    QStringList cells;
    for (int c = 1; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells.join(QLatin1Char('|'));
}

class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tester = std::make_unique<QAbstractItemModelTester>(m_grid.Model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_grid.setObjectName(QStringLiteral("VSG"));
        m_grid.resize(400, 200);
        m_grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }

    QPoint cellCenter(int row, int col) { return m_grid.visualRect(m_grid.Model()->index(row - 1, col - 1)).center(); }

    FlexGrid m_grid;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(FlexGridTest, BindingMakesOneColumnPerFieldAndReadsTheRecordset)
{
    auto rs = makeRecordset(3);
    m_grid.SetDataSource(rs);
    EXPECT_EQ(m_grid.DataSource(), rs);
    EXPECT_EQ(m_grid.Rows(), 4);
    EXPECT_EQ(m_grid.Cols(), 4);
    EXPECT_EQ(m_grid.ColKey(2), QStringLiteral("Code"));
    EXPECT_EQ(m_grid.TextMatrix(0, 3), QStringLiteral("Name"));
    EXPECT_EQ(m_grid.ColIndex(QStringLiteral("isselected")), 1);
    EXPECT_EQ(m_grid.ColIndex(QStringLiteral("Missing")), -1);
    EXPECT_EQ(m_grid.ColIndex(QString()), -1); // the row-header column has no key
    EXPECT_EQ(rowTexts(m_grid, 2), QStringLiteral("False|C002|Name 2"));
    // Binding puts the cursor on the first data cell and highlights that row.
    EXPECT_EQ(m_grid.Row(), 1);
    EXPECT_EQ(m_grid.Col(), 1);
    EXPECT_TRUE(m_grid.IsSelected(1));

    m_grid.Clear();
    EXPECT_EQ(m_grid.DataSource(), nullptr);
    EXPECT_EQ(m_grid.Rows(), 2);
    EXPECT_EQ(m_grid.Cols(), 2);
    EXPECT_EQ(m_grid.TextMatrix(1, 1), QString());
}

TEST_F(FlexGridTest, ColumnsFitTheirTextAndKeepTheirWidthsWhenTheSameFieldsAreBoundAgain)
{
    auto wide = std::make_shared<ado::Recordset>();
    wide->AppendField(QStringLiteral("Code"), ado::FieldType::Text);
    wide->Open();
    wide->AddNew({QStringLiteral("A-rather-long-document-number-0001")});
    m_grid.SetDataSource(makeRecordset(3));
    const int fitted = m_grid.ColWidth(2);
    m_grid.SetColWidth(3, 2000); // as a user dragging the header
    m_grid.SetDataSource(makeRecordset(5));
    EXPECT_NEAR(m_grid.ColWidth(3), 2000, 20);
    EXPECT_EQ(m_grid.ColWidth(2), fitted);

    // A text longer than the cap is cut at the column's end (its tooltip shows it whole), so
    // that one long key leaves the other columns in view; a caption is never cut.
    FlexGrid other;
    other.SetDataSource(wide);
    const int textWidth = forms::PixelsToTwipsX(
        other.fontMetrics().horizontalAdvance(QStringLiteral("A-rather-long-document-number-0001")));
    EXPECT_LT(other.ColWidth(1), textWidth);
    EXPECT_NEAR(other.ColWidth(1), 2100, 30);
    QStyleOptionViewItem option;
    option.initFrom(other.viewport());
    const QModelIndex cell = other.Model()->index(0, 0);
    option.rect = other.visualRect(cell);
    EXPECT_TRUE(flexgrid::GridCellDelegate::TextIsCut(option, cell, other.viewport()));

    // The caption the component gives a column after binding widens a fitted column to it.
    const QString caption = QStringLiteral("加工厂简称加工厂简称加工厂简称加工厂简称");
    other.SetTextMatrix(0, 1, caption);
    EXPECT_GE(forms::TwipsToPixelsX(other.ColWidth(1)) + 1,
              other.horizontalHeader()->fontMetrics().horizontalAdvance(caption)
                  + 2 * other.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, other.horizontalHeader()));
    m_grid.SetTextMatrix(0, 3, caption); // the user's width stays
    EXPECT_NEAR(m_grid.ColWidth(3), 2000, 20);
    // A short text is not cut.
    option.rect = m_grid.visualRect(m_grid.Model()->index(0, 1));
    EXPECT_FALSE(flexgrid::GridCellDelegate::TextIsCut(option, m_grid.Model()->index(0, 1), m_grid.viewport()));
}

// A search control binds every new result and then gives the columns their captions again:
// a column stays as wide as it was while the user types, whatever rows the new search found.
// It is fitted again when its caption changes, or when rows come to a column that was fitted
// while there were none (a dialog that opened on an empty result).
TEST_F(FlexGridTest, AColumnKeepsItsWidthWhenANewResultGetsTheSameCaption)
{
    const auto bindWithCaption = [this](const ado::RecordsetPtr& rows, const QString& caption) {
        m_grid.SetDataSource(rows);
        m_grid.SetTextMatrix(0, 2, caption);
        return m_grid.ColWidth(2);
    };
    const auto longCodes = [] {
        auto rs = makeRecordset(0);
        rs->AddNew({false, QStringLiteral("WWWWWWWWWW"), QStringLiteral("Name")});
        return rs;
    };
    const QString caption = QStringLiteral("单号");
    const int empty = bindWithCaption(makeRecordset(0), caption);
    const int fitted = bindWithCaption(longCodes(), caption);
    EXPECT_GT(fitted, empty);
    EXPECT_EQ(bindWithCaption(makeRecordset(3), caption), fitted);
    EXPECT_EQ(bindWithCaption(makeRecordset(0), caption), fitted);
    EXPECT_EQ(bindWithCaption(longCodes(), caption), fitted);
    // A new caption fits the column to it and to the rows shown.
    EXPECT_LT(bindWithCaption(makeRecordset(3), QStringLiteral("单据号")), fitted);

    // A column left under its field's name (no caption is given after binding) is fitted to
    // the rows when they come, by the binding itself.
    FlexGrid picker;
    picker.SetDataSource(makeRecordset(0));
    const int nameOnly = picker.ColWidth(3);
    auto longNames = makeRecordset(0);
    longNames->AddNew({false, QStringLiteral("C001"), QStringLiteral("WWWWWWWWWWWWWWWWWWWW")});
    picker.SetDataSource(longNames);
    EXPECT_GT(picker.ColWidth(3), nameOnly);
}

TEST_F(FlexGridTest, NumbersStandRightTextsLeftAndCheckBoxesInTheMiddle)
{
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("Code"), ado::FieldType::Text, 10);
    rs->AppendField(QStringLiteral("Amount"), ado::FieldType::Double);
    rs->AppendField(QStringLiteral("Count"), ado::FieldType::Integer);
    rs->AppendField(QStringLiteral("Expr"), ado::FieldType::Variant);
    rs->AppendField(QStringLiteral("Day"), ado::FieldType::Text);
    rs->Open();
    rs->AddNew({false, QStringLiteral("00123"), 22646.44, 3, 40441.5, QStringLiteral("2026-12-13")});
    rs->AddNew({true, QStringLiteral("A7"), 40441.5, 12, QStringLiteral("text"), QStringLiteral("2026-12-14")});
    m_grid.SetDataSource(rs);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const struct {
        int row, col;
        Qt::Alignment expected;
    } cells[] = {
        {1, 1, Qt::AlignCenter}, // the tick column's box
        {1, 2, left},            // a key of digits in a text field stays a text
        {1, 3, right},
        {2, 3, right},
        {1, 4, right},
        {1, 6, left},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(m_grid.Model()->CellAlignment(c.row, c.col), c.expected) << c.row << "," << c.col;
        EXPECT_EQ(Qt::Alignment(m_grid.Model()->index(c.row - 1, c.col - 1).data(Qt::TextAlignmentRole).toInt()),
                  c.expected)
            << c.row << "," << c.col;
    }
    EXPECT_EQ(m_grid.ColAlignment(3), right);
    EXPECT_EQ(m_grid.ColAlignment(2), left);
    EXPECT_EQ(m_grid.ColAlignment(1), Qt::AlignCenter);
    // The decimals stay as the value gives them.
    EXPECT_EQ(m_grid.TextMatrix(2, 3), QStringLiteral("40441.5"));

    // A column of no declared type (an expression, on SQLite): each value says.
    const ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
    FlexGrid expressions;
    expressions.SetDataSource(connection->Execute(QStringLiteral("SELECT 22646.44 AS Expr UNION ALL SELECT 'text'")));
    ASSERT_EQ(expressions.Rows(), 3);
    const int number = expressions.TextMatrix(1, 1) == QLatin1String("text") ? 2 : 1;
    EXPECT_EQ(expressions.Model()->CellAlignment(number, 1), right);
    EXPECT_EQ(expressions.Model()->CellAlignment(3 - number, 1), left);
    // A number typed into a cell stands right, a text left.
    m_grid.SetTextMatrix(2, 2, QStringLiteral("12.5"));
    EXPECT_EQ(m_grid.Model()->CellAlignment(2, 2), right);
}

// The grid's own drawing, as its delegate sets it up and paints it.
class DelegateProbe : public flexgrid::GridCellDelegate {
public:
    using GridCellDelegate::initStyleOption;
};

TEST_F(FlexGridTest, ATickedRowKeepsItsRedOnTheHighlightAndTheTickBoxStandsInTheMiddle)
{
    m_grid.SetDataSource(makeRecordset(3));
    m_grid.SetTextMatrix(1, 1, QStringLiteral("True"));
    m_grid.SetCellForeColor(1, 1, 1, m_grid.Cols() - 1, 255);
    m_grid.Select(1, 1, 1, 1);
    ASSERT_TRUE(m_grid.IsSelected(1));
    DelegateProbe probe;
    QStyleOptionViewItem option;
    option.initFrom(m_grid.viewport());
    option.state |= QStyle::State_Selected;
    probe.initStyleOption(&option, m_grid.Model()->index(0, 1));
    EXPECT_EQ(option.palette.color(QPalette::Active, QPalette::HighlightedText), QColor(255, 0, 0));
    EXPECT_EQ(option.palette.color(QPalette::Inactive, QPalette::HighlightedText), QColor(255, 0, 0));
    // An unticked row keeps the highlight's own text colour.
    QStyleOptionViewItem plain;
    plain.initFrom(m_grid.viewport());
    probe.initStyleOption(&plain, m_grid.Model()->index(1, 1));
    EXPECT_EQ(plain.palette.color(QPalette::Active, QPalette::HighlightedText),
              m_grid.viewport()->palette().color(QPalette::Active, QPalette::HighlightedText));

    // The tick box is drawn about the middle of its cell.
    const QModelIndex tick = m_grid.Model()->index(0, 0);
    QStyleOptionViewItem cell;
    cell.initFrom(m_grid.viewport());
    cell.widget = &m_grid;
    cell.rect = QRect(0, 0, 60, m_grid.rowHeight(0));
    QImage image(cell.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        m_grid.itemDelegate()->paint(&painter, cell, tick);
    }
    int leftmost = image.width();
    int rightmost = -1;
    const QRgb background = image.pixel(0, image.height() / 2);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(rightmost, leftmost);
    EXPECT_NEAR((leftmost + rightmost) / 2.0, (cell.rect.width() - 1) / 2.0, 2.0);
}

TEST_F(FlexGridTest, TheRowHeaderColumnIsAColumnNotALine)
{
    m_grid.SetDataSource(makeRecordset(3));
    EXPECT_GE(m_grid.verticalHeader()->width(), forms::TwipsToPixelsX(180));
}

TEST_F(FlexGridTest, BindingCopiesNoCells)
{
    m_grid.SetDataSource(makeRecordset(100000));
    EXPECT_EQ(m_grid.Rows(), 100001);
    EXPECT_LT(m_grid.Model()->MemoryBytes(), 1024);
    m_grid.SetTextMatrix(50000, 1, QStringLiteral("True"));
    // One tick costs bits, not a copy of the rows.
    EXPECT_LT(m_grid.Model()->MemoryBytes(), 100000 / 8 * 2 + 1024);
}

TEST_F(FlexGridTest, TickColumnShowsABoxTheViewNeverToggles)
{
    m_grid.SetDataSource(makeRecordset(3));
    const QModelIndex tick = m_grid.Model()->index(1, 0);
    EXPECT_EQ(tick.data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_FALSE(tick.flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(tick.flags() & Qt::ItemIsEditable);

    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
    QTest::mouseDClick(m_grid.viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
    QTest::keyClick(&m_grid, Qt::Key_Space);
    EXPECT_EQ(m_grid.TextMatrix(2, 1), QStringLiteral("False"));

    m_grid.SetTextMatrix(2, 1, QStringLiteral("True"));
    EXPECT_EQ(tick.data(Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(m_grid.TextMatrix(2, 1), QStringLiteral("True"));
    EXPECT_EQ(m_grid.TextMatrix(3, 1), QStringLiteral("False"));
}

TEST_F(FlexGridTest, BooleanMatrixReadsEveryCellAsItsTextWouldRead)
{
    // Booleans, numbers, texts and NULLs from the recordset, ticks set through the grid,
    // edited cells and an added row: each read as TextToBoolean(TextMatrix) reads it.
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("Count"), ado::FieldType::Integer);
    rs->AppendField(QStringLiteral("Share"), ado::FieldType::Double);
    rs->AppendField(QStringLiteral("Word"), ado::FieldType::Text, 10);
    rs->Open();
    rs->AddNew({true, 0, 0.5, QStringLiteral("true")});
    rs->AddNew({false, 7, 0.0, QStringLiteral("x")});
    rs->AddNew({QVariant(), QVariant(), QVariant(), QStringLiteral(" 0 ")});
    m_grid.SetDataSource(rs);
    m_grid.SetTextMatrix(2, 1, QStringLiteral("True"));
    m_grid.SetTextMatrix(3, 2, QStringLiteral("no"));
    m_grid.SetTextMatrix(1, 3, QStringLiteral("-1"));
    m_grid.AddItem(QStringLiteral("\tFalse\t2\t\tFALSE"));
    ASSERT_EQ(m_grid.Rows(), 5);
    for (int row = 0; row < m_grid.Rows(); ++row)
        for (int col = 0; col < m_grid.Cols(); ++col)
            EXPECT_EQ(m_grid.BooleanMatrix(row, col), flexgrid::TextToBoolean(m_grid.TextMatrix(row, col)))
                << row << ' ' << col << ' ' << m_grid.TextMatrix(row, col).toStdString();
    EXPECT_EQ(m_grid.BooleanMatrix(1, 1), std::optional<bool>(true));
    EXPECT_EQ(m_grid.BooleanMatrix(2, 1), std::optional<bool>(true)); // ticked through the grid
    EXPECT_EQ(m_grid.BooleanMatrix(3, 1), std::nullopt);              // NULL reads as no Boolean
}

TEST_F(FlexGridTest, ForeColourOverARangeUsesRedInTheLowByte)
{
    m_grid.SetDataSource(makeRecordset(3));
    m_grid.SetCellForeColor(2, 1, 2, 3, 255);      // the whole data row
    m_grid.SetCellForeColor(3, 2, 3, 2, 0xFF0000); // one cell, blue
    auto colour = [&](int row, int col) {
        return m_grid.Model()->index(row - 1, col - 1).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colour(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(colour(2, 3), QColor(255, 0, 0));
    EXPECT_EQ(colour(3, 2), QColor(0, 0, 255));
    EXPECT_FALSE(m_grid.Model()->index(2, 0).data(Qt::ForegroundRole).isValid());
    m_grid.SetCellForeColor(2, 1, 2, 3, 0);
    EXPECT_EQ(colour(2, 2), QColor(0, 0, 0));
    EXPECT_EQ(m_grid.CellForeColor(2, 2), 0);
}

TEST_F(FlexGridTest, RemovedRowsTakeTheirTicksAndColoursAlong)
{
    m_grid.SetDataSource(makeRecordset(4));
    m_grid.SetTextMatrix(3, 1, QStringLiteral("True"));
    m_grid.SetCellForeColor(3, 1, 3, 3, 255);
    m_grid.SetTextMatrix(4, 3, QStringLiteral("edited"));
    m_grid.RemoveItem(2);
    EXPECT_EQ(m_grid.Rows(), 4);
    EXPECT_EQ(rowTexts(m_grid, 2), QStringLiteral("True|C003|Name 3"));
    EXPECT_EQ(m_grid.CellForeColor(2, 2), 255);
    EXPECT_EQ(rowTexts(m_grid, 3), QStringLiteral("False|C004|edited"));

    m_grid.AddItem(QStringLiteral("\tFalse\tX01\tadded"));
    EXPECT_EQ(rowTexts(m_grid, 4), QStringLiteral("False|X01|added"));
    EXPECT_EQ(m_grid.CellForeColor(4, 2), -1);
    m_grid.SetRows(3);
    EXPECT_EQ(m_grid.Rows(), 3);
}

TEST_F(FlexGridTest, HiddenRowsLiveInTheModelAndTheKeyboardSkipsThem)
{
    m_grid.SetDataSource(makeRecordset(4));
    m_grid.SetRowHidden(2, true);
    m_grid.SetColHidden(3, true);
    EXPECT_TRUE(m_grid.isRowHidden(1));
    EXPECT_TRUE(m_grid.isColumnHidden(2));
    m_grid.setFocus();
    QTest::keyClick(&m_grid, Qt::Key_Down);
    EXPECT_EQ(m_grid.Row(), 3);
    EXPECT_TRUE(m_grid.IsSelected(3));
    EXPECT_FALSE(m_grid.IsSelected(1));
    m_grid.RemoveItem(1);
    EXPECT_TRUE(m_grid.RowHidden(1)); // the hidden row moved up with its flag
    EXPECT_TRUE(m_grid.isRowHidden(0));
    EXPECT_FALSE(m_grid.RowHidden(2));
}

TEST_F(FlexGridTest, MouseShiftAndCtrlHighlightWholeRows)
{
    m_grid.SetDataSource(makeRecordset(5));
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, cellCenter(2, 2));
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCenter(4, 3));
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, Qt::ControlModifier, cellCenter(3, 2));
    EXPECT_EQ(m_grid.SelectedRowList(), (std::vector<int>{2, 4}));
    EXPECT_EQ(m_grid.SelectedRows(), 2);
    EXPECT_EQ(m_grid.Row(), 3);

    m_grid.Select(5, 2, 3, 3);
    EXPECT_EQ(m_grid.SelectedRowList(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(m_grid.Row(), 5);
    EXPECT_EQ(m_grid.Col(), 2);
}

TEST_F(FlexGridTest, SignalsForTheOwningControl)
{
    m_grid.SetDataSource(makeRecordset(3));
    QSignalSpy doubleClicks(&m_grid, &FlexGrid::doubleClickedRow);
    QSignalSpy releases(&m_grid, &FlexGrid::mouseReleased);
    QSignalSpy moves(&m_grid, &FlexGrid::currentCellChanged);
    QTest::mouseDClick(m_grid.viewport(), Qt::LeftButton, {}, cellCenter(3, 2));
    ASSERT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(doubleClicks[0][0].toInt(), 3);
    releases.clear();
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, {}, cellCenter(3, 2));
    EXPECT_EQ(releases.size(), 1);
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last()[0].toInt(), 3);

    // A handler that swallows a key keeps it from the grid.
    m_grid.SetKeyFilter([](int key, Qt::KeyboardModifiers) { return key == Qt::Key_Up; });
    QTest::keyClick(&m_grid, Qt::Key_Up);
    EXPECT_EQ(m_grid.Row(), 3);
    QTest::keyClick(&m_grid, Qt::Key_Down);
    EXPECT_EQ(m_grid.Row(), 3); // last row
    m_grid.SetRow(1);
    QTest::keyClick(&m_grid, Qt::Key_Down);
    EXPECT_EQ(m_grid.Row(), 2);
}

TEST_F(FlexGridTest, CopiesHighlightedRowsIntoAnotherGridAtItsCursor)
{
    m_grid.SetDataSource(makeRecordset(4));
    FlexGrid target;
    QAbstractItemModelTester tester(target.Model());
    target.SetCols(4);
    target.SetRows(4);
    target.SetRow(2);
    target.SetCol(1);
    m_grid.Select(2, 1, 3, 3);
    m_grid.CopySelectedRowsTo(target);
    EXPECT_EQ(rowTexts(target, 1), QStringLiteral("||"));
    EXPECT_EQ(rowTexts(target, 2), QStringLiteral("False|C002|Name 2"));
    EXPECT_EQ(rowTexts(target, 3), QStringLiteral("False|C003|Name 3"));
}

TEST_F(FlexGridTest, GeometryInTwipsAndScrolling)
{
    m_grid.SetDataSource(makeRecordset(200));
    m_grid.SetColWidth(1, 500);
    EXPECT_NEAR(m_grid.ColWidth(1), 500, 15);
    EXPECT_NEAR(m_grid.GridHeight(), forms::PixelsToTwipsY(200), 1);
    EXPECT_EQ(m_grid.TopRow(), 1);
    EXPECT_TRUE(m_grid.RowIsVisible(1));
    EXPECT_FALSE(m_grid.RowIsVisible(150));
    m_grid.SetTopRow(100);
    EXPECT_EQ(m_grid.TopRow(), 100);
    EXPECT_TRUE(m_grid.RowIsVisible(100));
    m_grid.SetRow(100);
    // The current cell stands at the top of the data area, right under the header row.
    EXPECT_EQ(m_grid.CellTop(), forms::PixelsToTwipsY(m_grid.viewport()->y()));
    EXPECT_NEAR(m_grid.CellHeight(), 250, 15);
}

} // namespace

namespace {

// The keyboard's place is plain to see: while the grid has the focus its current row carries
// a two-pixel frame in a strong colour, round the whole row; without the focus it has none.
TEST_F(FlexGridTest, TheCurrentRowIsFramedWhileTheGridHasTheFocus)
{
    m_grid.SetDataSource(makeRecordset(5));
    m_grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_grid));
    m_grid.setFocus();
    m_grid.SetRow(3);
    const QColor frame = QColor(m_grid.palette().color(QPalette::Active, QPalette::Highlight).darker(140).rgb());
    const QRect first = m_grid.visualRect(m_grid.Model()->index(3 - 1, 0));
    const QRect last = m_grid.visualRect(m_grid.Model()->index(3 - 1, m_grid.Cols() - 2));
    const auto pixel = [this](int x, int y) { return QColor(m_grid.viewport()->grab().toImage().pixel(x, y)); };
    EXPECT_EQ(pixel(first.left(), first.center().y()), frame);     // left edge
    EXPECT_EQ(pixel(first.left() + 1, first.center().y()), frame); // two pixels wide
    EXPECT_EQ(pixel(last.right(), last.center().y()), frame);      // right edge, past the last column's text
    EXPECT_EQ(pixel(first.center().x(), first.top()), frame);      // top
    EXPECT_EQ(pixel(last.center().x(), last.bottom()), frame);     // bottom
    EXPECT_NE(pixel(first.left(), first.center().y() + first.height()), frame); // the next row has none
    // Moving on moves the frame along.
    QTest::keyClick(&m_grid, Qt::Key_Down);
    EXPECT_NE(pixel(first.center().x(), first.top()), frame);
    EXPECT_EQ(pixel(first.left(), first.center().y() + first.height()), frame);
    // Without the focus there is no frame.
    m_grid.clearFocus();
    EXPECT_NE(pixel(first.left(), first.center().y() + first.height()), frame);
}

} // namespace
