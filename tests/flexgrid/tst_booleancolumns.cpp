// Boolean fields other than the tick column show a read-only check mark, not "True"/"False";
// the grid's own texts stay as the grid procedures read them.

#include "flexgrid/flexgrid.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

namespace {

using flexgrid::FlexGrid;

// The model tester is attached before binding, so the model's signals during SetDataSource are
// checked too. Any breach fails the test at once.
class BooleanColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tester = std::make_unique<QAbstractItemModelTester>(m_grid.Model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Two Boolean fields are used: IsSelected, the tick column, and Posted. Qty, an Integer,
        // shows that a number gets no mark.
        auto rs = std::make_shared<ado::Recordset>();
        rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
        rs->AppendField(QStringLiteral("Code"), ado::FieldType::Text, 10);
        rs->AppendField(QStringLiteral("Posted"), ado::FieldType::Boolean);
        rs->AppendField(QStringLiteral("Qty"), ado::FieldType::Integer);
        rs->Open();
        rs->AddNew({false, QStringLiteral("A1"), true, 0});
        rs->AddNew({true, QStringLiteral("B2"), false, 1});
        m_grid.SetDataSource(rs);
    }

    // Maps a grid row and a column key to a model index by subtracting the fixed rows and columns.
    // For example, with one fixed row and column, row 1 of Code becomes model row 0, column
    // ColIndex("Code") - 1.
    QModelIndex cell(int row, const char* key) const
    {
        return m_grid.Model()->index(row - m_grid.FixedRows(),
                                     m_grid.ColIndex(QLatin1String(key)) - m_grid.FixedCols());
    }

    FlexGrid m_grid;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(BooleanColumns, ShowACheckMarkInsteadOfWords)
{
    struct Case {
        int row;
        const char* key;
        QVariant shown;
        QVariant mark;
    };
    // A Boolean cell shows no display text, only a check state. Other cells show text and no check
    // state.
    const Case cases[] = {
        {1, "Posted", QVariant(), QVariant(Qt::Checked)},
        {2, "Posted", QVariant(), QVariant(Qt::Unchecked)},
        {1, "IsSelected", QVariant(), QVariant(Qt::Unchecked)},
        {2, "IsSelected", QVariant(), QVariant(Qt::Checked)},
        {1, "Code", QVariant(QStringLiteral("A1")), QVariant()},
        {1, "Qty", QVariant(QStringLiteral("0")), QVariant()}, // a number is no Boolean
    };
    for (const Case& c : cases) {
        const QModelIndex index = cell(c.row, c.key);
        EXPECT_EQ(index.data(Qt::DisplayRole), c.shown) << c.key << " row " << c.row;
        // Checks whether a mark is present before comparing its value, since an invalid QVariant
        // would read as 0, which is Qt::Unchecked.
        EXPECT_EQ(index.data(Qt::CheckStateRole).isValid(), c.mark.isValid()) << c.key << " row " << c.row;
        if (c.mark.isValid())
            EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), c.mark.toInt()) << c.key << " row " << c.row;
    }
}

TEST_F(BooleanColumns, TheMarkIsReadOnlyAndTheTextStaysForTheProcedures)
{
    const QModelIndex posted = cell(1, "Posted");
    EXPECT_FALSE(posted.flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(posted.flags() & Qt::ItemIsEditable);
    // The model refuses the change, and the next line shows the value stays Checked.
    EXPECT_FALSE(m_grid.Model()->setData(posted, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(posted.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // TextMatrix still reads "True", the text the grid procedures rely on.
    EXPECT_EQ(m_grid.TextMatrix(1, m_grid.ColIndex(QStringLiteral("Posted"))), QStringLiteral("True"));
}

} // namespace
