// The search runner as the bill search control uses it: a search that starts its statement
// and returns, its first screenful bound from the event loop, the rest read in slices while
// the grid already shows the first rows, a newer search cancelling an older one, queued
// keys, and whatever needs the whole result finishing the read first. The pace is set so
// that the first slice holds 5 rows and each later one 7, and the reader thread reads only as
// many rows as a test allows, so every state in between can be looked at.

#include "billcontrolfixture.h"
#include "common/searchrunner.h"
#include "forms/nullabledateedit.h"
#include "qivbillselect/errorhandler.h"
#include "rowcopy.h"
#include "searchpace.h"

#include <QAbstractItemModelTester>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using common::SearchRunner;

constexpr int kFirstRows = 5;
constexpr int kSliceRows = 7;

// Hands every statement on to another connection; a search's rows come back from the reader
// thread one slice at a time, as many as the test allows (all when it allows any number), and,
// when asked, its read fails after a number of rows, as a lost connection would.
class SlicedConnection : public ado::Connection {
public:
    explicit SlicedConnection(ado::ConnectionPtr inner) : m_inner(std::move(inner)) {}
    ~SlicedConnection() override
    {
        AllowAll();
        EndReads();
    }
    QString Description() const override { return m_inner->Description(); }
    int failAfterRows = -1;

    /// From now on the reader thread reads `rows` more rows, then waits for more.
    void Allow(int rows)
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->allowed = std::max(m_gate->allowed, 0) + rows;
        m_gate->changed.notify_all();
    }
    void AllowAll()
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->allowed = -1;
        m_gate->changed.notify_all();
    }

protected:
    ado::RecordsetPtr DoExecute(const QString& sql) override { return m_inner->Execute(sql); }
    ado::RecordsetPtr DoExecuteSearch(const QString& sql) override
    {
        ado::RecordsetPtr whole = m_inner->Execute(sql);
        if (whole->FieldCount() == 0)
            return whole;
        return ReadOnReaderThread([whole, gate = m_gate, failAfter = failAfterRows] {
            auto sliced = std::make_shared<ado::Recordset>();
            for (int c = 0; c < whole->FieldCount(); ++c)
                sliced->AppendField(whole->FieldAt(c).name, whole->FieldAt(c).type, whole->FieldAt(c).definedSize);
            sliced->FinishFill();
            sliced->SetSource(std::make_unique<Source>(whole, failAfter, gate));
            return sliced;
        });
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int allowed = -1; // rows the reader may still read; negative: any number
    };

    class Source : public ado::RowSource {
    public:
        Source(ado::RecordsetPtr whole, int failAfter, std::shared_ptr<Gate> gate)
            : m_whole(std::move(whole)), m_failAfter(failAfter), m_gate(std::move(gate))
        {}
        bool Fetch(ado::Recordset& into, int rows, const std::function<bool()>& yield, bool& stopped) override
        {
            for (int i = 0; i < rows; ++i) {
                if (!pass(yield)) {
                    stopped = true;
                    return false;
                }
                if (m_next == m_failAfter)
                    throw ado::DbError(10, QStringLiteral("SQLite"), QStringLiteral("disk I/O error"));
                if (m_next >= m_whole->RowCount())
                    return false;
                testsupport::CopyRow(*m_whole, m_next, into);
                ++m_next;
            }
            return true;
        }
        void Cancel() override {}

    private:
        // Waits until the test allows one more row; false when the read is stopped (a
        // stopped read takes none of the rows allowed).
        bool pass(const std::function<bool()>& stop)
        {
            std::unique_lock lock(m_gate->mutex);
            if (stop && stop())
                return false;
            while (m_gate->allowed == 0) {
                if (stop && stop())
                    return false;
                m_gate->changed.wait_for(lock, std::chrono::milliseconds(1));
            }
            if (m_gate->allowed > 0)
                --m_gate->allowed;
            return true;
        }

        ado::RecordsetPtr m_whole;
        int m_failAfter;
        int m_next = 0;
        std::shared_ptr<Gate> m_gate;
    };
    ado::ConnectionPtr m_inner;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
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
    // Types `text` into the box `name` with the reader allowed `rows` rows, and waits for the
    // search's first screenful.
    void typeFirstScreenful(const char* name, const QString& text, int rows = kFirstRows)
    {
        m_sliced->Allow(0);
        type(name, text);
        m_sliced->Allow(rows);
        testsupport::AwaitFirstScreenful();
    }
    // Lets the event loop run until the grid shows `rows` rows.
    void waitForRows(int rows)
    {
        while (dataRows() < rows)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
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
        m_sliced->Allow(0);
        type(name, QLatin1String(text)); // a search per key, each cancelling the one before
        m_sliced->Allow(kFirstRows);
        // The search returns once its statement has started; the grid shows the first
        // screenful from the event loop, then grows slice by slice.
        EXPECT_TRUE(SearchRunner::AnyStarting()) << name << text;
        testsupport::AwaitFirstScreenful();
        EXPECT_LE(dataRows(), kFirstRows) << name << text;
        m_sliced->AllowAll();
        SearchRunner::WaitUntilIdle();
        EXPECT_EQ(gridKeys(), wholeResultKeys()) << name << text;
    }
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(StreamedSearch, AChangeMidReadKeepsTheRowsShownUntilTheNewResultReplacesThem)
{
    // The reader thread reads the first screenful and one slice, then waits.
    typeFirstScreenful("txtFilter(0)", QStringLiteral("0"));
    ASSERT_EQ(dataRows(), kFirstRows);
    m_sliced->Allow(kSliceRows);
    waitForRows(kFirstRows + kSliceRows); // one slice
    ASSERT_EQ(dataRows(), kFirstRows + kSliceRows);
    m_sliced->AllowAll();
    const QStringList shown = gridKeys();
    const ado::RecordsetPtr first = grid().DataSource();

    // Whatever the grid shows when the new result is bound: still the old rows.
    QStringList shownAtBinding;
    QObject::connect(grid().model(), &QAbstractItemModel::modelAboutToBeReset, grid().model(),
                     [&] { shownAtBinding = gridKeys(); });
    type("txtFilter(0)", QStringLiteral("1"));
    EXPECT_TRUE(first->WasCancelled());                    // at once
    EXPECT_EQ(first->RowCount(), kFirstRows + kSliceRows); // its other rows are never read
    EXPECT_EQ(gridKeys(), shown);
    testsupport::AwaitFirstScreenful();
    EXPECT_EQ(shownAtBinding, shown);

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
    // Keys waiting in the queue while the first one searches: each cancels the search before.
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
            keys << QLatin1Char('\'') + key.trimmed().replace(QLatin1String("'"), QLatin1String("''"))
                        + QLatin1Char('\'');
        return keys.join(QLatin1Char(','));
    };

    typeFirstScreenful("txtFilter(0)", QStringLiteral("0"));
    ASSERT_EQ(dataRows(), kFirstRows);
    m_sliced->AllowAll(); // the rest is read meanwhile, not yet taken in
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_EQ(m_control->ResultSQL(), quotedKeys());

    // OK reads the ticked keys and the result table while the next search still reads.
    typeFirstScreenful("txtFilter(0)", QStringLiteral("1"));
    ASSERT_EQ(dataRows(), kFirstRows);
    m_sliced->AllowAll();
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton); // off: reads it whole
    typeFirstScreenful("txtFilter(0)", QStringLiteral("2"));
    ASSERT_EQ(dataRows(), kFirstRows);
    m_sliced->AllowAll();
    EXPECT_EQ(m_control->ResultSQL(), QString()); // nothing ticked, but read to its end
    EXPECT_EQ(gridKeys(), wholeResultKeys());

    // Before its first screenful: the double-click binds it, reads it whole, then answers.
    m_sliced->Allow(0);
    type("txtFilter(0)", QStringLiteral("3"));
    ASSERT_TRUE(SearchRunner::AnyStarting());
    m_sliced->AllowAll();
    QString chosen;
    QObject::connect(m_control.get(), &billsearch::CtlBillMultiVer::DblClick, m_control.get(),
                     [&] { chosen = m_control->RusultID(); });
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid().visualRect(grid().model()->index(1, keyColumn - 1)).center());
    EXPECT_EQ(chosen, grid().TextMatrix(grid().Row(), keyColumn).trimmed());
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// While a search waits for its first rows, every input is handled at once: the panel's
// changes ask for newer searches, which replace the one waiting (the grid keeps what it shows
// meanwhile), and select-all waits in place for the newest search's whole result.
TEST_F(StreamedSearch, WhileTheFirstRowsAreAwaitedInputIsHandledAtOnce)
{
    const ado::RecordsetPtr shownBefore = grid().DataSource();
    m_sliced->Allow(0); // the reader thread reads no row until the test allows it
    type("txtFilter(0)", QStringLiteral("0"));
    ASSERT_TRUE(SearchRunner::AnyStarting());
    const qsizetype before = searches().size();

    QTest::keyClick(child<QLineEdit>("txtFilter(0)"), Qt::Key_Tab);
    EXPECT_EQ(m_control->focusWidget(), child<QLineEdit>("txtFilter(1)"));
    QTest::mouseClick(child<QCheckBox>("chkPosted(1)"), Qt::LeftButton);
    EXPECT_TRUE(child<QCheckBox>("chkPosted(1)")->isChecked());
    EXPECT_EQ(searches().size(), before + 1);
    EXPECT_TRUE(SearchRunner::AnyStarting());
    EXPECT_EQ(grid().DataSource(), shownBefore); // the grid keeps what it shows
    QTest::mouseClick(child<QPushButton>("cmdClear"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>("txtFilter(0)")->text(), QString());
    EXPECT_TRUE(child<QCheckBox>("chkPosted(1)")->isChecked()); // the clear button keeps the boxes
    EXPECT_EQ(searches().size(), before + 2);
    EXPECT_TRUE(SearchRunner::AnyStarting());

    m_sliced->AllowAll();
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_FALSE(SearchRunner::AnyStarting());
    EXPECT_EQ(searches().size(), before + 2); // select-all searched nothing of its own
    EXPECT_TRUE(child<QCheckBox>("chkAll")->isChecked());
    EXPECT_EQ(m_control->ResultSQL().count(QLatin1Char(',')) + 1, dataRows()); // every row ticked
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

// A tick given while a search waits for its first rows goes to that search's rows, not to the
// rows of the search before, which the grid still shows until then.
TEST_F(StreamedSearch, ATickWhileTheFirstRowsAreAwaitedGoesToTheNewRows)
{
    m_sliced->Allow(0);
    type("txtFilter(0)", QStringLiteral("1"));
    ASSERT_TRUE(SearchRunner::AnyStarting());
    m_sliced->AllowAll(); // read on the reader thread, not yet taken in
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Space);
    EXPECT_FALSE(SearchRunner::AnyStarting());
    const QString current = grid().TextMatrix(grid().Row(), grid().ColIndex(m_control->KeyColumn())).trimmed();
    const QString ticked = m_control->ResultSQL();
    EXPECT_EQ(ticked, QLatin1Char('\'') + current + QLatin1Char('\''));
    const QStringList keys = wholeResultKeys();
    EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString& key) { return key.trimmed() == current; }));
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

TEST_F(StreamedSearch, AFailureWhileReadingShowsTheSearchsMessageAndStep)
{
    m_sliced->failAfterRows = kFirstRows + kSliceRows + 2;
    typeFirstScreenful("txtFilter(0)", QStringLiteral("0"));
    ASSERT_EQ(dataRows(), kFirstRows);
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
    m_sliced->AllowAll();
    SearchRunner::WaitUntilIdle();
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    const QString box = m_boxes->boxes.first().text;
    EXPECT_TRUE(box.startsWith(QStringLiteral("查询单据过程中发生错误!"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("错误行号:3"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("disk I/O error"))) << box.toStdString();
    // None of the rows read before the failure stay: select-all and the result find none.
    EXPECT_EQ(dataRows(), 0);
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_EQ(m_control->ResultSQL(), QString());
    EXPECT_EQ(m_boxes->boxes.size(), 1);
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);

    // A failure found while select-all waits for the rest: nothing ticked; the same failure
    // again shows no second box, but the host's handler hears of it with its step.
    QStringList heard;
    qivbillselect::SetErrorHandler([&heard](const qivbillselect::ErrorInfo& error) {
        heard << QStringLiteral("%1 %2").arg(error.line).arg(error.description);
        return false;
    });
    m_sliced->Allow(kFirstRows);
    child<QLineEdit>("txtFilter(0)")->clear(); // the whole table
    testsupport::AwaitFirstScreenful();
    ASSERT_EQ(dataRows(), kFirstRows);
    m_sliced->AllowAll(); // read on the reader thread, taken in by select-all
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);
    EXPECT_EQ(dataRows(), 0);
    EXPECT_EQ(m_control->ResultSQL(), QString());
    EXPECT_EQ(m_boxes->boxes.size(), 1);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard[0].startsWith(QStringLiteral("3 "))) << heard[0].toStdString();
    EXPECT_TRUE(heard[0].contains(QStringLiteral("disk I/O error"))) << heard[0].toStdString();
    QTest::mouseClick(child<QCheckBox>("chkAll"), Qt::LeftButton);

    // The next search reads as ever, and a failure after it shows its box again.
    m_sliced->failAfterRows = -1;
    type("txtFilter(0)", QStringLiteral("2"));
    SearchRunner::WaitUntilIdle();
    EXPECT_EQ(gridKeys(), wholeResultKeys());
    EXPECT_EQ(m_boxes->boxes.size(), 1);
    m_sliced->failAfterRows = kFirstRows + kSliceRows + 2;
    child<QLineEdit>("txtFilter(0)")->clear();
    SearchRunner::WaitUntilIdle();
    EXPECT_EQ(m_boxes->boxes.size(), 2);
    qivbillselect::SetErrorHandler(nullptr);
}

// --- the reader thread on a real engine ------------------------------------------------------

// A plain grid searched through the runner over an in-memory SQLite database, a model tester
// watching the grid's model while the rows arrive from the reader thread.
class ReaderThreadSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runner = new SearchRunner(&m_grid, [this] { search(m_wanted); });
        m_tester = std::make_unique<QAbstractItemModelTester>(m_grid.model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void search(const QString& statement)
    {
        m_wanted = statement;
        m_runner->Search(
            [this, statement](SearchRunner::Run& run) {
                m_started << QStringLiteral("%1 at tick %2").arg(statement.left(12)).arg(m_ticks);
                run.line = 7;
                run.Execute(*m_connection, statement, {}, [this, statement](const ado::RecordsetPtr& result, int&) {
                    m_grid.SetDataSource(result);
                    m_bound << statement;
                });
            },
            [this](const common::Failure& failure) {
                m_failures << QStringLiteral("%1: %2").arg(failure.line).arg(failure.description);
            });
    }
    int dataRows() const { return m_grid.Rows() - m_grid.FixedRows(); }

    static QString counter(int rows)
    {
        return QStringLiteral(
                   "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT %1) SELECT x AS N FROM c")
            .arg(rows);
    }

    flexgrid::FlexGrid m_grid;
    ado::ConnectionPtr m_connection = ado::OpenConnection(QStringLiteral("sqlite::memory:"));
    SearchRunner* m_runner = nullptr; // a child of the grid
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    testsupport::StreamingPace m_pace{50, 300};
    QString m_wanted;
    QStringList m_started, m_bound, m_failures;
    int m_ticks = 0;
};

TEST_F(ReaderThreadSearch, StreamedRowsEqualAWholeReadWhileTheModelIsWatched)
{
    int insertions = 0;
    QObject::connect(m_grid.model(), &QAbstractItemModel::rowsInserted, m_grid.model(), [&] { ++insertions; });
    search(counter(20000));
    testsupport::AwaitFirstScreenful();
    // The first screenful, bound while the reader reads on (a slice may join it before the
    // binding's turn of the event loop).
    EXPECT_GE(dataRows(), 50);
    EXPECT_LE(dataRows(), 50 + 300);
    SearchRunner::WaitUntilIdle();
    ASSERT_EQ(dataRows(), 20000);
    EXPECT_GE(insertions, 1); // appended to the bound rows (slices not yet taken join into one)
    const ado::RecordsetPtr whole = m_connection->Execute(counter(20000));
    for (int row = 0; row < 20000; row += 1999)
        EXPECT_EQ(m_grid.TextMatrix(row + 1, 1), whole->Text(row, 0)) << row;
    EXPECT_EQ(m_grid.TextMatrix(20000, 1), QStringLiteral("20000"));
    EXPECT_TRUE(m_failures.isEmpty());
}

TEST_F(ReaderThreadSearch, ACancelDuringALongEngineStepIsAnsweredAtOnceWhileInputGoesOn)
{
    // A sort of five million rows: its first step, which fills the sorter, takes seconds.
    const QString sort = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 5000000) "
                                        "SELECT x AS N FROM c ORDER BY (x * 7919) % 5000011");
    // Input while the engine works: a timer ticks; at its third tick a newer search is asked.
    QTimer ticker;
    ticker.setInterval(5);
    int askedAt = -1;
    QObject::connect(&ticker, &QTimer::timeout, &m_grid, [&] {
        ++m_ticks;
        if (m_ticks == 3) {
            ticker.stop();
            askedAt = m_ticks;
            search(counter(10));
        }
    });
    search(sort); // returns once the statement has started
    EXPECT_TRUE(SearchRunner::AnyStarting());
    ticker.start();
    SearchRunner::WaitUntilIdle();

    EXPECT_EQ(askedAt, 3); // the ticks were handled while the sort ran
    // The newer search started in the same turn of the event loop that asked for it: nothing
    // waited for the engine to stop sorting.
    EXPECT_EQ(m_started, (QStringList{sort.left(12) + QStringLiteral(" at tick 0"),
                                      counter(10).left(12) + QStringLiteral(" at tick 3")}));
    EXPECT_EQ(m_bound, QStringList{counter(10)}); // the sort was never bound
    EXPECT_EQ(dataRows(), 10);
    EXPECT_TRUE(m_failures.isEmpty());
    // The engine has stopped sorting and the connection is free again.
    EXPECT_EQ(m_connection->Execute(QStringLiteral("SELECT 5 AS N"))->Value(0, 0).toInt(), 5);
}

// The same on both ways to an engine: its own library, and an ODBC driver (told to step the
// statement as rows are fetched; by default the SQLite driver reads the whole result first).
class ReaderThreadSearchOn : public ReaderThreadSearch, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        m_connection = ado::OpenConnection(QString::fromLatin1(GetParam()));
        ReaderThreadSearch::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Engine, ReaderThreadSearchOn,
                         ::testing::Values("sqlite::memory:", "odbc:Driver=SQLite3;Database=:memory:;StepAPI=1"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Sqlite" : "Odbc");
                         });

TEST_P(ReaderThreadSearchOn, ADatabaseErrorPartWayEmptiesTheGridAndReportsTheStepOnce)
{
    search(counter(5));
    SearchRunner::WaitUntilIdle();
    ASSERT_EQ(dataRows(), 5); // the result before

    // Fails with "integer overflow" at the 3000th row, long after the first screenful.
    search(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c LIMIT 5000) "
                          "SELECT CASE WHEN x = 3000 THEN abs(x - 3001 - 9223372036854775807) ELSE x END AS N FROM c"));
    testsupport::AwaitFirstScreenful();
    EXPECT_GE(dataRows(), 50);
    EXPECT_LT(dataRows(), 3000);
    SearchRunner::WaitUntilIdle();
    EXPECT_EQ(dataRows(), 0);
    ASSERT_EQ(m_failures.size(), 1);
    EXPECT_TRUE(m_failures.first().startsWith(QStringLiteral("7: "))) << m_failures.first().toStdString();
    EXPECT_TRUE(m_failures.first().contains(QStringLiteral("integer overflow"))) << m_failures.first().toStdString();

    // A statement that fails before its first row empties the grid as well.
    search(counter(5));
    SearchRunner::WaitUntilIdle();
    ASSERT_EQ(dataRows(), 5);
    search(QStringLiteral("SELECT nothing FROM nowhere"));
    SearchRunner::WaitUntilIdle();
    EXPECT_EQ(dataRows(), 0);
    ASSERT_EQ(m_failures.size(), 2);
    EXPECT_TRUE(m_failures.last().startsWith(QStringLiteral("7: "))) << m_failures.last().toStdString();
}

} // namespace
