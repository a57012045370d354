#include "ado/recordset.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

using ado::FieldType;
using ado::Recordset;

namespace {

// The rule-set shape the search controls build in memory.
std::unique_ptr<Recordset> makeRules()
{
    auto rules = std::make_unique<Recordset>();
    rules->AppendField(QStringLiteral("ColumnName"), FieldType::Text, 30);
    rules->AppendField(QStringLiteral("Caption"), FieldType::Text, 30);
    rules->AppendField(QStringLiteral("IsKey"), FieldType::Boolean);
    rules->Open();
    rules->AddNew({QStringLiteral("m_Back_No"), QStringLiteral("退料单号"), true});
    rules->AddNew({QStringLiteral("HandNo"), QStringLiteral("手工单号"), false});
    rules->AddNew({QStringLiteral("Remark"), QVariant(), QVariant()});
    return rules;
}

// Fills `records` with `rows` rows, each put by putRow into the recordset it is given:
// directly (sliceRows 0), or as a reader thread hands them over: put into a recordset of
// the same fields, taken out every sliceRows rows (TakeRows) and appended (AppendRows),
// every other slice first joined to the one before it, as slices waiting to be taken are.
void fill(Recordset& records, int rows, int sliceRows, const std::function<void(Recordset&, int)>& putRow)
{
    if (sliceRows == 0) {
        for (int row = 0; row < rows; ++row)
            putRow(records, row);
        records.FinishFill();
        return;
    }
    Recordset reading;
    std::vector<ado::Field> fields;
    for (int c = 0; c < records.FieldCount(); ++c)
        fields.push_back(records.FieldAt(c));
    reading.SetFields(fields);
    records.FinishFill();
    std::unique_ptr<Recordset> waiting;
    int slices = 0;
    const auto handOver = [&] {
        std::unique_ptr<Recordset> slice = reading.TakeRows();
        if (waiting) {
            waiting->AppendRows(std::move(*slice));
            records.AppendRows(std::move(*waiting));
            waiting.reset();
        } else if (++slices % 2 == 0) {
            waiting = std::move(slice);
        } else {
            records.AppendRows(std::move(*slice));
        }
    };
    for (int row = 0; row < rows; ++row) {
        putRow(reading, row);
        if ((row + 1) % sliceRows == 0)
            handOver();
    }
    handOver();
    if (waiting)
        records.AppendRows(std::move(*waiting));
}

TEST(Recordset, InMemoryRowsAreReadInOrderWithNamesIgnoringCase)
{
    auto rules = makeRules();
    EXPECT_EQ(rules->RecordCount(), 3);
    rules->MoveFirst();
    QStringList seen;
    while (!rules->Eof()) {
        seen << rules->Fields(QStringLiteral("columnname")).toString() + QLatin1Char('=')
                    + rules->Fields(QStringLiteral("CAPTION")).toString() + QLatin1Char('/')
                    + rules->Text(rules->AbsolutePosition(), rules->FieldIndex(QStringLiteral("iskey")));
        rules->MoveNext();
    }
    EXPECT_EQ(seen.join(QLatin1Char(' ')), QStringLiteral("m_Back_No=退料单号/True HandNo=手工单号/False Remark=/"));
    EXPECT_THROW(rules->MoveNext(), ado::DbError);
    EXPECT_THROW(rules->Fields(0), ado::DbError);
    EXPECT_THROW(rules->Fields(QStringLiteral("NoSuchField")), ado::DbError);
    EXPECT_EQ(rules->FieldIndex(QStringLiteral("nosuchfield")), -1);
}

TEST(Recordset, NullsStayNull)
{
    auto rules = makeRules();
    EXPECT_TRUE(rules->IsNull(2, 1));
    EXPECT_FALSE(rules->Value(2, 1).isValid());
    EXPECT_EQ(rules->Text(2, 2), QString());
    EXPECT_FALSE(rules->IsNull(1, 2));
    EXPECT_EQ(rules->Value(1, 2), QVariant(false));
}

TEST(Recordset, TooLongOrNonNumericValueIsRefusedAndLeavesNoHalfRow)
{
    auto rules = makeRules();
    EXPECT_THROW(rules->AddNew({QStringLiteral("ok"), QString(31, QLatin1Char('x'))}), ado::DbError);
    EXPECT_EQ(rules->RecordCount(), 3);
    rules->AddNew({QString(30, QLatin1Char('y')), QStringLiteral("fits")});
    EXPECT_EQ(rules->RecordCount(), 4);
    EXPECT_EQ(rules->Text(3, 1), QStringLiteral("fits"));

    Recordset numbers;
    numbers.AppendField(QStringLiteral("N"), FieldType::Integer);
    numbers.AppendField(QStringLiteral("D"), FieldType::DateTime);
    numbers.Open();
    EXPECT_THROW(numbers.AddNew({QStringLiteral("abc")}), ado::DbError);
    numbers.AddNew({QStringLiteral("42"), QDateTime(QDate(2024, 3, 5), QTime(10, 0))});
    EXPECT_EQ(numbers.RecordCount(), 1);
    EXPECT_EQ(numbers.Value(0, 0), QVariant(qint64(42)));
    EXPECT_EQ(numbers.Text(0, 1), QStringLiteral("2024-03-05 10:00:00"));
}

TEST(Recordset, FilterKeepsMatchingRowsIgnoringCase)
{
    auto rules = makeRules();
    rules->SetFilter(QStringLiteral("ColumnName = 'HANDNO'"));
    ASSERT_EQ(rules->RecordCount(), 1);
    EXPECT_EQ(rules->Fields(QStringLiteral("Caption")).toString(), QStringLiteral("手工单号"));
    rules->SetFilter(QStringLiteral("IsKey = 0 AND Caption <> NULL"));
    EXPECT_EQ(rules->RecordCount(), 1);
    rules->SetFilter(QStringLiteral("Caption = NULL"));
    EXPECT_EQ(rules->RecordCount(), 1);
    EXPECT_EQ(rules->Text(0, 0), QStringLiteral("Remark"));

    // a row added under a filter is current only when it passes
    rules->SetFilter(QStringLiteral("IsKey = 1"));
    rules->AddNew({QStringLiteral("Other"), QStringLiteral("x"), false});
    EXPECT_TRUE(rules->Eof());
    rules->AddNew({QStringLiteral("Key2"), QStringLiteral("y"), true});
    EXPECT_EQ(rules->RecordCount(), 2);
    EXPECT_EQ(rules->Fields(0).toString(), QStringLiteral("Key2"));

    rules->SetFilter(QString());
    EXPECT_EQ(rules->RecordCount(), 5);
    EXPECT_THROW(rules->SetFilter(QStringLiteral("ColumnName LIKE 'x'")), ado::DbError);
}

TEST(TextArena, AnArenaMovedFromWritesNoTextIntoTheBlocksItGaveAway)
{
    // Short texts go into the free end of the block being filled; that end moves with the
    // blocks, and the arena left behind starts a block of its own.
    ado::TextArena given;
    quint32 first = 0;
    ASSERT_TRUE(given.Append("kept", 4, first));
    ado::TextArena taker(std::move(given));
    quint32 second = 0;
    ASSERT_TRUE(given.Append("left", 4, second));
    quint32 third = 0;
    ASSERT_TRUE(taker.Append("more", 4, third));
    EXPECT_EQ(taker.At(first), "kept");
    EXPECT_EQ(taker.At(third), "more");
    EXPECT_EQ(given.At(second), "left");
    ado::TextArena assigned;
    assigned = std::move(taker);
    quint32 fourth = 0;
    ASSERT_TRUE(taker.Append("anew", 4, fourth));
    EXPECT_EQ(assigned.At(first), "kept");
    EXPECT_EQ(assigned.At(third), "more");
    EXPECT_EQ(taker.At(fourth), "anew");
}

TEST(Recordset, BackendFillIsCompact)
{
    Recordset records;
    records.AppendField(QStringLiteral("No"), FieldType::Text);
    records.AppendField(QStringLiteral("Amount"), FieldType::Double);
    for (int row = 0; row < 1000; ++row) {
        records.PutText("B0001", 5);
        records.PutDouble(row * 0.5);
    }
    records.FinishFill();
    EXPECT_EQ(records.RecordCount(), 1000);
    EXPECT_EQ(records.Value(999, 1).toDouble(), 499.5);
    EXPECT_EQ(records.Text(10, 0), QStringLiteral("B0001"));
    // two tag bytes, two 8-byte slots and a 9-byte text per row, with at most a quarter
    // more kept as growth room
    EXPECT_LE(records.MemoryBytes(), 1000 * (2 + 16 + 9) * 5 / 4);
}

// Rows put directly, or handed over in slices of these sizes (as a reader thread does).
class FilledInSlices : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Recordset, FilledInSlices, ::testing::Values(0, 1, 63, 100, 256, 5000));

// The same for the slices a reader hands over by row count (firstRows, sliceRows and
// larger, when rows gather while the owning thread is busy). A slice handed over by time
// may hold a few rows only, but comes at most every sliceMs, so what each slice costs
// besides its rows (some 100 bytes) stays small.
class FilledInLargeSlices : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Recordset, FilledInLargeSlices, ::testing::Values(0, 100, 256, 5000));

TEST_P(FilledInSlices, EveryKindOfCellReadsBackAsItWasPut)
{
    // Columns that start with NULLs, grow past 32 bits, mix kinds, or hold long texts
    // next to short ones, over enough rows to span many storage chunks.
    Recordset records;
    records.AppendField(QStringLiteral("LateText"), FieldType::Text);
    records.AppendField(QStringLiteral("Number"), FieldType::Integer);
    records.AppendField(QStringLiteral("Mixed"), FieldType::Variant);
    records.AppendField(QStringLiteral("Flag"), FieldType::Boolean);
    const int rows = 150000;
    const auto expected = [](int row, int column) -> QVariant {
        switch (column) {
        case 0:
            if (row < 100)
                return {};
            if (row % 40000 == 7)
                return QString(70000 + row % 3, QChar(u'长')); // longer than a block
            return QStringLiteral("单号%1").arg(row);
        case 1:
            if (row % 11 == 0)
                return {};
            return row < 90000 ? qint64(-row) : qint64(row) << 33;
        case 2:
            switch (row % 4) {
            case 0:
                return qint64(row);
            case 1:
                return row * 0.25;
            case 2:
                return QStringLiteral("t%1").arg(row);
            default:
                return {};
            }
        default:
            return row % 3 == 0;
        }
    };
    fill(records, rows, GetParam(), [&](Recordset& into, int row) {
        for (int column = 0; column < 4; ++column) {
            const QVariant value = expected(row, column);
            if (!value.isValid())
                into.PutNull();
            else if (value.typeId() == QMetaType::QString)
                into.PutText(value.toString());
            else if (value.typeId() == QMetaType::Double)
                into.PutDouble(value.toDouble());
            else
                into.PutInteger(value.toLongLong());
        }
    });
    ASSERT_EQ(records.RecordCount(), rows);
    for (int row = 0; row < rows; row += row < 1000 ? 1 : 97) {
        for (int column = 0; column < 4; ++column) {
            const QVariant want = expected(row, column);
            EXPECT_EQ(records.IsNull(row, column), !want.isValid()) << row << ' ' << column;
            EXPECT_EQ(records.Value(row, column), want) << row << ' ' << column;
        }
    }
    for (int row : {40007, 80007, 120007})
        EXPECT_EQ(records.Text(row, 0).size(), 70000 + row % 3) << row;
    EXPECT_EQ(records.Text(3, 3), QStringLiteral("True"));
    EXPECT_EQ(records.Text(4, 3), QStringLiteral("False"));
}

TEST_P(FilledInLargeSlices, ALargeResultCostsLittleMoreThanItsTexts)
{
    // Ten short text columns and two small integer columns: 4-byte slots, a one-byte
    // length per text and a null bit per cell, with at most one partly used chunk each.
    Recordset records;
    for (int column = 0; column < 12; ++column)
        records.AppendField(QStringLiteral("F%1").arg(column), column < 10 ? FieldType::Text : FieldType::Integer);
    const int rows = 200000;
    const QByteArray text("ABCDEFGHIJ");
    fill(records, rows, GetParam(), [&](Recordset& into, int row) {
        for (int column = 0; column < 10; ++column)
            into.PutText(text.constData(), text.size());
        into.PutInteger(row);
        into.PutInteger(row % 2);
    });
    ASSERT_EQ(records.RecordCount(), rows);
    EXPECT_EQ(records.Text(rows - 1, 9), QStringLiteral("ABCDEFGHIJ"));
    const double perRow = double(records.MemoryBytes()) / rows;
    const double cells = 10 * (4 + 1 + 10) + 2 * 4 + 12 / 8.0;
    EXPECT_LE(perRow, cells * 1.05) << perRow;
    EXPECT_EQ(records.Value(rows - 1, 10).toLongLong(), rows - 1);
}

} // namespace
