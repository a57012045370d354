// The search runner as the bill search control uses it: results read in slices while the
// grid already shows the first rows, a newer search cancelling an older one, re-entered keys,
// and whatever needs the whole result finishing the read first. The pace is set so that the
// first slice holds 5 rows and each later one 7, and slices run only when the event loop
// runs, so every state in between can be looked at.

#include "billcontrolfixture.h"
#include "common/searchrunner.h"
#include "forms/nullabledateedit.h"
#include "searchpace.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>

namespace {

using common::SearchRunner;

constexpr int kFirstRows = 5;
constexpr int kSliceRows = 7;

// Hands every statement on to another connection; a search's rows come back one slice at a
// time and, when asked, its read fails after a number of rows, as a lost connection would.
class SlicedConnection : public ado::Connection {
public:
    explicit SlicedConnection(ado::ConnectionPtr inner) : m_inner(std::move(inner)) {}
    QString Description() const override { return m_inner->Description(); }
    int failAfterRows = -1;

protected:
    ado::RecordsetPtr DoExecute(const QString& sql) override { return m_inner->Execute(sql); }
    ado::RecordsetPtr DoExecuteSearch(const QString& sql) override
    {
        ado::RecordsetPtr whole = m_inner->Execute(sql);
        if (whole->FieldCount() == 0)
            return whole;
        auto sliced = std::make_shared<ado::Recordset>();
        for (int c = 0; c < whole->FieldCount(); ++c)
            sliced->AppendField(whole->FieldAt(c).name, whole->FieldAt(c).type, whole->FieldAt(c).definedSize);
        sliced->FinishFill();
        sliced->SetSource(std::make_unique<Source>(whole, failAfterRows));
        return sliced;
    }

private:
    class Source : public ado::RowSource {
    public:
        Source(ado::RecordsetPtr whole, int failAfter) : m_whole(std::move(whole)), m_failAfter(failAfter) {}
        bool Fetch(ado::Recordset& into, int rows, const std::function<bool()>&, bool&) override
        {
            for (int i = 0; i < rows; ++i) {
                if (m_next == m_failAfter)
                    throw ado::DbError(10, QStringLiteral("SQLite"), QStringLiteral("disk I/O error"));
                if (m_next >= m_whole->RowCount())
                    return false;
                for (int c = 0; c < m_whole->FieldCount(); ++c) {
                    const QVariant value = m_whole->Value(m_next, c);
                    if (!value.isValid())
                        into.PutNull();
                    else if (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::LongLong)
                        into.PutInteger(value.toLongLong());
                    else if (value.typeId() == QMetaType::Double)
                        into.PutDouble(value.toDouble());
                    else
                        into.PutText(value.toString());
                }
                ++m_next;
            }
            return true;
        }
        void Cancel() override {}

    private:
        ado::RecordsetPtr m_whole;
        int m_failAfter;
        int m_next = 0;
    };
    ado::ConnectionPtr m_inner;
};

class StreamedSearch : public testsupport::BillControlTest {
protected:
    void SetUp() override
    {
        testsupport::BillControlTest::SetUp();
        m_sliced = std::make_shared<SlicedConnection>(m_connection);
        m_connection = m_sliced;
        renew();
        open(gBillTypeBack);
        // The whole table: far more rows than one slice.
        child<forms::NullableDateEdit>("dtpBegin_Date(0)")->SetValue(QDate());
        SearchRunner::WaitUntilIdle();
        ASSERT_GT(grid().Rows() - 1, kFirstRows + 2 * kSliceRows);
    }

    int dataRows() const { return grid().Rows() - grid().FixedRows(); }
    // The key column of the whole result of the last search, read straight from the database.
    QStringList wholeResultKeys() const
    {
        const ado::RecordsetPtr whole = m_sliced->Execute(searches().last());
        QStringList keys;
        const int field = whole->FieldIndex(m_control->KeyColumn());
        for (int row = 0; row < whole->RowCount(); ++row)
            keys << whole->Text(row, field);
        return keys;
    }

    testsupport::StreamingPace m_pace{kFirstRows, kSliceRows};
    std::shared_ptr<SlicedConnection> m_sliced;
};

TEST_F(StreamedSearch, StreamedResultsEqualAWholeReadForEveryPanelState)
{
    struct PanelState {
        const char* name;
        const char* text;
    };
    const PanelState states[] = {
        {"txtFilter(0)", "T"},    {"txtFilter(0)", "1"}, {"txtFilter(0)", "0"},
        {"txtFilter(0)", "999x"}, {"txtFilter(1)", "J"}, {"txtFilter(1)", "-"},
    };
    for (const auto& [name, text] : states) {
        for (const char* box : {"txtFilter(0)", "txtFilter(1)"})
            child<QLineEdit>(box)->clear();
        SearchRunner::WaitUntilIdle();
        type(name, QLatin1String(text));
        // The grid shows the first screenful at once, then grows slice by slice.
        EXPECT_LE(dataRows(), kFirstRows) << name << text;
        SearchRunner::WaitUntilIdle();
        EXPECT_EQ(gridKeys(), wholeResultKeys()) << name << text;
    }
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(StreamedSearch, AChangeMidReadKeepsTheRowsShownUntilTheNewResultReplacesThem)
{
    type("txtFilter(0)", QStringLiteral("0"));
    ASSERT_EQ(dataRows(), kFirstRows);
    QCoreApplication::processEvents(); // one slice
    ASSERT_EQ(dataRows(), kFirstRows + kSliceRows);
    const QStringList shown = gridKeys();
    const ado::RecordsetPtr first = grid().DataSource();

    // Whatever the grid shows when the new result is bound: still the old rows.
    QStringList shownAtBinding;
    QObject::connect(grid().model(), &QAbstractItemModel::modelAboutToBeReset, grid().model(),
                     [&] { shownAtBinding = gridKeys(); });
    type("txtFilter(0)", QStringLiteral("1"));
    EXPECT_EQ(shownAtBinding, shown);
    EXPECT_TRUE(first->WasCancelled());
    EXPECT_EQ(first->RowCount(), kFirstRows + kSliceRows); // its other rows are never read

    SearchRunner::WaitUntilIdle();
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_TRUE(searches().last().contains(QStringLiteral("%01%")));
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(StreamedSearch, KeysThatReEnterTheSearchSearchNoTextTwiceAndEndOnTheFinalText)
{
    QLineEdit* text = child<QLineEdit>("txtFilter(0)");
    text->setFocus();
    m_trace.clear();
    // Keys waiting in the queue while the first one searches: its DoEvents takes them in.
    for (const QChar ch : QStringLiteral("202"))
        QCoreApplication::postEvent(text, new QKeyEvent(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch)));
    QTest::keyClick(text, '1');
    SearchRunner::WaitUntilIdle();

    QStringList unique = searches();
    unique.removeDuplicates();
    EXPECT_EQ(unique, searches());
    ASSERT_FALSE(searches().isEmpty());
    EXPECT_TRUE(searches().last().contains(QStringLiteral("%1202%")));
    EXPECT_EQ(text->text(), QStringLiteral("1202"));
    EXPECT_EQ(gridKeys(), wholeResultKeys());
}

TEST_F(StreamedSearch, SelectAllOkAndADoubleClickDuringTheReadAnswerForTheWholeResult)
{
    const int keyColumn = grid().ColIndex(m_control->KeyColumn());
    const auto quotedKeys = [&] {
        QStringList keys;
        for (const QString& key : wholeResultKeys())
            keys << QLatin1Char('\'') + key.trimmed().replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
        return keys.join(QLatin1Char(','));
    };

    type("txtFilter(0)", QStringLiteral("0"));
    ASSERT_EQ(dataRows(), kFirstRows);
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_EQ(m_control->ResultSQL(), quotedKeys());

    // OK reads the ticked keys and the result table while the next search still reads.
    type("txtFilter(0)", QStringLiteral("1"));
    ASSERT_EQ(dataRows(), kFirstRows);
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton); // off: reads it whole
    type("txtFilter(0)", QStringLiteral("2"));
    ASSERT_EQ(dataRows(), kFirstRows);
    EXPECT_EQ(m_control->ResultSQL(), QString()); // nothing ticked, but read to its end
    EXPECT_EQ(gridKeys(), wholeResultKeys());

    type("txtFilter(0)", QStringLiteral("3"));
    ASSERT_EQ(dataRows(), kFirstRows);
    QString chosen;
    QObject::connect(m_control.get(), &billsearch::CtlBillMultiVer::DblClick, m_control.get(), [&] {
        chosen = m_control->RusultID();
    });
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid().visualRect(grid().model()->index(1, keyColumn - 1)).center());
    EXPECT_EQ(chosen, grid().TextMatrix(grid().Row(), keyColumn).trimmed());
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(StreamedSearch, AFailureWhileReadingShowsTheSearchsMessageAndStep)
{
    m_sliced->failAfterRows = kFirstRows + kSliceRows + 2;
    type("txtFilter(0)", QStringLiteral("0"));
    ASSERT_EQ(dataRows(), kFirstRows);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
    SearchRunner::WaitUntilIdle();
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    const QString box = m_boxes->boxes.first().text;
    EXPECT_TRUE(box.startsWith(QStringLiteral("查询单据过程中发生错误!"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("错误行号:3"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("disk I/O error"))) << box.toStdString();

    // The next search reads as ever.
    m_sliced->failAfterRows = -1;
    type("txtFilter(0)", QStringLiteral("1"));
    SearchRunner::WaitUntilIdle();
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_EQ(m_boxes->boxes.size(), 1);
}

} // namespace
