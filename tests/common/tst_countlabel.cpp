// The count line under a selection grid: rows found, rows ticked, a read still going on and
// an ordering that waits for it, kept current as they change.
#include "common/countlabel.h"
#include "common/selectiongridwiring.h"
#include "flexgrid/flexgrid.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using flexgrid::FlexGrid;

// Rows read on the GUI thread as the test asks for them.
class StepSource : public ado::RowSource {
public:
    explicit StepSource(int rows) : m_rows(rows) {}
    // Each call appends up to rows rows, each unticked, with a code counting down from K<m_rows>,
    // so the last row read is K1. It returns whether rows remain and ignores its cancel callback
    // and flag.
    bool Fetch(ado::Recordset& into, int rows, const std::function<bool()>&, bool&) override
    {
        for (int i = 0; i < rows && m_next < m_rows; ++i, ++m_next) {
            into.PutInteger(0);
            into.PutText(QStringLiteral("K%1").arg(m_rows - m_next));
        }
        return m_next < m_rows;
    }
    void Cancel() override {}

private:
    int m_rows;
    int m_next = 0;
};

// The first field's name is IsSelected by default. The second test passes Flag instead to get a
// grid without a tick part in the line.
ado::RecordsetPtr streaming(int rows, const QString& firstField = QStringLiteral("IsSelected"))
{
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(firstField, ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("Code"), ado::FieldType::Text, 10);
    rs->FinishFill();
    rs->SetSource(std::make_unique<StepSource>(rows));
    return rs;
}

class CountLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Row counts are announced with no delay, so shown() sees each read at once; TearDown puts
        // back 100.
        flexgrid::GridModel::SetRowsAnnounceInterval(0);
        auto* layout = new QVBoxLayout(&m_form);
        m_grid = new FlexGrid(&m_form);
        m_grid->setObjectName(QStringLiteral("VSG"));
        auto* selectAll = new QCheckBox(QStringLiteral("&S.全选"), &m_form);
        layout->addWidget(new common::CountLabel(m_grid, &m_form));
        layout->addWidget(m_grid);
        layout->addWidget(selectAll);
        common::SelectionGridWiring::Attach(m_grid, selectAll);
        m_form.resize(400, 300);
        m_form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_form));
    }
    void TearDown() override { flexgrid::GridModel::SetRowsAnnounceInterval(100); }

    // The CountLabel is found by the object name it is expected to give itself.
    QLabel* label() { return m_form.findChild<QLabel*>(QStringLiteral("labCount")); }
    // The line once the changes so far have reached it.
    QString shown()
    {
        // A short wait lets queued updates reach the label before its text is read.
        QTest::qWait(5);
        return label()->text();
    }

    QWidget m_form;
    FlexGrid* m_grid = nullptr;
};

TEST_F(CountLine, FollowsTheReadTheTicksAndAPendingOrder)
{
    ASSERT_NE(label(), nullptr);
    const ado::RecordsetPtr rs = streaming(300);
    // Only 100 of the 300 rows are read before the grid gets the source, so the line reports a
    // read still going on.
    rs->FetchRows(100);
    m_grid->SetDataSource(rs);
    EXPECT_EQ(shown(), QStringLiteral("正在读取… 已读 100 行，已勾选 0 行"));
    m_grid->Select(1, 1, 2, 1);
    m_grid->setFocus();
    // Rows 1 and 2 were selected, so Space ticks both and the tick count becomes 2.
    QTest::keyClick(m_grid, Qt::Key_Space);
    EXPECT_EQ(shown(), QStringLiteral("正在读取… 已读 100 行，已勾选 2 行"));
    rs->FetchRows(150);
    EXPECT_EQ(shown(), QStringLiteral("正在读取… 已读 250 行，已勾选 2 行"));
    QHeaderView* header = m_grid->horizontalHeader();
    // Clicking a header while rows are still coming asks for an order that must wait for the read,
    // and the line adds that to its text.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(shown(), QStringLiteral("正在读取… 已读 250 行，已勾选 2 行，读完后排序"));
    // The last 100 rows end the read at 300, after which the waiting order runs; qWaitFor polls
    // until the grid reports Sorted.
    rs->FetchRows(100);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_grid->GetSortState() == FlexGrid::SortState::Sorted; }));
    EXPECT_EQ(shown(), QStringLiteral("共 300 行，已勾选 2 行"));
    // K1 was read last, yet it comes first once the rows are ordered.
    EXPECT_EQ(m_grid->TextMatrix(1, 2), QStringLiteral("K1")); // ordered by Code
    m_grid->MenuAction(FlexGrid::MenuItem::TickAll)->trigger();
    EXPECT_EQ(shown(), QStringLiteral("共 300 行，已勾选 300 行"));
}

TEST_F(CountLine, AGridWithoutTicksCountsItsRowsAndToolsReadTheLine)
{
    const ado::RecordsetPtr rs = streaming(7, QStringLiteral("Flag"));
    // Asking for 10 rows of 7 reads them all, so the line gives only the total, with no read or
    // tick part.
    rs->FetchRows(10);
    m_grid->SetDataSource(rs);
    EXPECT_EQ(shown(), QStringLiteral("共 7 行"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label());
    ASSERT_NE(accessible, nullptr);
    // Accessibility tools get the same text as the label's accessible name.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("共 7 行"));
}

} // namespace
