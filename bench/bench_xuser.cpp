// Every dialog as a user meets it: on a real X server (run it under scripts/with-display), the
// keys and wheel turns sent through the server (XTEST) and every paint seen when the server has
// put it on the window (DAMAGE). The dialog is opened as a host opens it (clsMain::ShowBillSelect,
// sorted descending, today 2026-12-13) with its date boxes cleared, so its search reads the whole
// table. Per kind, interleaved round by round:
//
// - first screenful: Backspace pressed in the dialog's first text box (emptying a one-character
//   text put there silently) until the server reports a paint of the grid's rows; against the
//   same for a plain Qt window beside it (a text box above a QTableView of a QSqlQueryModel over
//   the QSQLITE driver with the component's SQLite settings; the key in its text box runs the
//   statement the dialog traced, and the table has the grid's size, font, row height and
//   columns);
// - full read: the same key until the dialog's read has ended, the process's CPU time against
//   a bare SQLite prepare/step/column loop over the same statement (wall time beside it);
// - input gaps: while one more search reads (from its key on), a wheel turn over the grid every
//   5 ms, alternately down and up; each turn's wait until the grid's next paint reaches the
//   server (median, 95th percentile, longest);
// - memory: the process's anonymous resident memory (RssAnon) before the dialog opens, the most
//   while it reads and holds a result, and two seconds after it closed (its results dropped).
//
//   scripts/with-display build/bench/bench_xuser [--rows 1000000] [--rounds 5] [--kinds 0,5,37]

#include "benchsupport.h"
#include "xinput.h"

#include "ado/tsql/tsqlrewriter.h"
#include "common/searchrunner.h"
#include "common/today.h"
#include "demodatabase.h"
#include "entry/dispatch.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "forms/nullabledateedit.h"
#include "qivbillselect/clsmain.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

namespace {

using common::SearchRunner;
using Clock = bench::XUser::Clock;

double msSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Runs `work` on a thread of its own (the X requests block until the server answers) while the
// GUI thread turns its event loop, as it must for the keys and paints to happen.
template <typename Work>
auto whileEventLoopRuns(Work work) -> decltype(work())
{
    QEventLoop loop;
    std::optional<decltype(work())> result;
    std::thread worker([&] {
        result = work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return *result;
}

// Prepares, steps and reads every cell; the process's CPU and wall time.
bench::Timing runBare(sqlite3* db, const QByteArray& sql, qint64& checksum)
{
    return bench::Measure([&] {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            std::printf("bare statement failed: %s\n", sqlite3_errmsg(db));
            return;
        }
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                checksum += sqlite3_column_type(statement, c) == SQLITE_TEXT ? sqlite3_column_bytes(statement, c)
                                                                             : sqlite3_column_int64(statement, c);
        sqlite3_finalize(statement);
    });
}

// A one-character text, put in silently, that the next Backspace empties (the key then asks for
// the whole table); the window given the keyboard focus through the server; then the pause
// between two keys of a typist, in which every window paints what it has pending.
void readyForBackspace(bench::XUser& user, QLineEdit* text)
{
    bench::SetSilently(text, QStringLiteral("x"));
    text->setCursorPosition(1);
    text->setFocus();
    user.Focus(text->window()->winId());
    QTest::qWait(50);
}

// Where a first screenful's time goes, from the program's side: when the key reached it (the
// first key press event) and when the paints of the table's viewport began.
class Probe : public QObject {
public:
    Probe() { qApp->installEventFilter(this); }
    // `fresh` tells, when the viewport begins a paint, whether it paints the rows the key asked for.
    void Arm(const QWidget* viewport, std::function<bool()> fresh = {})
    {
        m_target = viewport;
        m_fresh = std::move(fresh);
        m_key.reset();
        m_paints.clear();
        FreshPainted = false;
    }
    // Set from the first paint of the rows the key asked for on.
    std::atomic<bool> FreshPainted{false};
    // Key sent -> key press handled, -> the last paint of the table that began before the server
    // reported the rows, -> that report (ms).
    struct Split {
        double input = 0, work = 0, show = 0;
    };
    std::optional<Split> Of(const bench::XUser::Answer& answer) const
    {
        const auto paint = std::find_if(m_paints.rbegin(), m_paints.rend(),
                                        [&](Clock::time_point start) { return start <= answer.paint; });
        if (!m_key || paint == m_paints.rend())
            return std::nullopt;
        const auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        return Split{ms(answer.key, *m_key), ms(*m_key, *paint), ms(*paint, answer.paint)};
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !m_key && m_target)
            m_key = Clock::now();
        else if (event->type() == QEvent::Paint && object == m_target && m_key) {
            m_paints.push_back(Clock::now());
            if (m_fresh && m_fresh())
                FreshPainted = true;
        }
        return false;
    }

private:
    const QWidget* m_target = nullptr;
    std::function<bool()> m_fresh;
    std::optional<Clock::time_point> m_key;
    std::vector<Clock::time_point> m_paints;
};

Probe* gProbe = nullptr;

// A widget's area in its top-level window, where the server reports its paints.
QRect areaInWindow(const QWidget* widget) { return {widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()}; }

// A plain Qt window: a text box above a table of one statement, on a connection of its own with
// the settings of the component's connection; a key in the text box runs the statement. A
// window of the dialog's own (input to the others is blocked while the dialog is modal), shown
// beside it.
class Peer {
public:
    Peer(const QString& database, QDialog& dialog)
        : m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("xpeer"))),
          m_window(&dialog, Qt::Window)
    {
        m_db.setDatabaseName(database);
        if (!m_db.open())
            std::printf("peer: %s\n", qPrintable(m_db.lastError().text()));
        QSqlQuery settings(m_db);
        for (const char* setting : bench::kConnectionSettings)
            settings.exec(QLatin1String(setting));
        m_view.setModel(&m_model);
        auto* layout = new QVBoxLayout(&m_window);
        layout->addWidget(&m_text);
        layout->addWidget(&m_view);
        QObject::connect(&m_text, &QLineEdit::textChanged, [this] { query(); });
    }
    ~Peer()
    {
        m_view.setModel(nullptr);
        m_model.clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("xpeer"));
    }
    // The grid's screenful, beside the dialog (a window of the dialog stays above it).
    void Show(const flexgrid::FlexGrid& grid, const QString& sql)
    {
        m_grid = &grid;
        m_sql = sql;
        m_view.setFont(grid.font());
        m_view.verticalHeader()->setDefaultSectionSize(grid.verticalHeader()->defaultSectionSize());
        m_view.verticalHeader()->setFixedWidth(grid.verticalHeader()->width());
        m_view.setFixedSize(grid.size());
        const QRect dialog = grid.window()->frameGeometry();
        m_window.move(dialog.right() + 20, dialog.top());
        m_window.show();
        QTest::qWait(200);
        if (qEnvironmentVariableIsSet("QIV_BENCH_VERBOSE"))
            std::printf("dialog at %d,%d %dx%d; plain window at %d,%d %dx%d\n", dialog.x(), dialog.y(), dialog.width(),
                        dialog.height(), m_window.frameGeometry().x(), m_window.frameGeometry().y(),
                        m_window.frameGeometry().width(), m_window.frameGeometry().height());
    }
    // From the key in the text box until the server shows the table's first screenful.
    std::optional<bench::XUser::Answer> FirstScreenful(bench::XUser& user)
    {
        readyForBackspace(user, &m_text);
        const QRect area = areaInWindow(m_view.viewport());
        gProbe->Arm(m_view.viewport(), [this] { return m_model.rowCount() > 0; });
        const auto answer = whileEventLoopRuns(
            [&] { return user.KeyUntilShown(m_window.winId(), area, 120000, &gProbe->FreshPainted); });
        if (answer)
            m_split = gProbe->Of(*answer);
        gProbe->Arm(nullptr);
        if (m_model.lastError().isValid())
            std::printf("peer: %s\n", qPrintable(m_model.lastError().text()));
        // Its statement is not left open (with a sort's memory) while the dialog searches; the
        // emptied table paints in the pause before the next key.
        m_model.clear();
        return answer;
    }
    QWidget& Window() { return m_window; }
    /// Where the last first screenful's time went.
    std::optional<Probe::Split> LastSplit() const { return m_split; }

private:
    // The statement, its columns given the grid's widths and hidden state (a new query resets
    // them).
    void query()
    {
        m_model.setQuery(m_sql, m_db);
        QHeaderView* header = m_view.horizontalHeader();
        for (int section = 0; section < header->count() && section < m_grid->horizontalHeader()->count(); ++section) {
            m_view.setColumnHidden(section, m_grid->isColumnHidden(section));
            header->resizeSection(section, m_grid->columnWidth(section));
        }
    }

    QSqlDatabase m_db;
    QSqlQueryModel m_model;
    QWidget m_window;
    QLineEdit m_text;
    QTableView m_view;
    QString m_sql;
    const flexgrid::FlexGrid* m_grid = nullptr;
    std::optional<Probe::Split> m_split;
};

struct Row {
    int kind = 0;
    int rows = 0;
    std::vector<double> first, peerFirst;      // wall ms, key to the paint seen
    std::vector<bench::Timing> full, bareFull; // key to the read's end; the bare loop
    std::vector<double> turns;                 // each answered wheel turn's wait, ms
    int unanswered = 0;
    double memBefore = 0, memMost = 0, memAfter = 0; // RssAnon, MB
    int missedPaints = 0;
    std::vector<Probe::Split> splits, peerSplits;
    std::vector<double> firstCpu; // the process's CPU time in the dialog's first screenful
    bool ok = false;
};

// Until the search has read its whole result, noting the most anonymous memory meanwhile.
void waitForRead(double& most)
{
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { most = std::max(most, bench::RssAnonMb()); });
    sample.start(20);
    SearchRunner::WaitUntilIdle();
    most = std::max(most, bench::RssAnonMb());
}

void measure(QDialog& dialog, Row& row, QStringList& trace, const QString& database, int rounds, bench::XUser& user)
{
    SearchRunner::WaitUntilIdle();
    QLineEdit* text = bench::SearchText(dialog);
    flexgrid::FlexGrid* grid = bench::SearchGrid(dialog);
    if (!text || !grid) {
        std::printf("kind %d: no text box or grid found\n", row.kind);
        return;
    }
    dialog.move(0, 0);
    for (forms::NullableDateEdit* date : dialog.findChildren<forms::NullableDateEdit*>())
        if (date->isVisible() && date->isEnabled())
            date->SetValue(QDate());
    SearchRunner::WaitUntilIdle();
    const WId window = dialog.winId();

    // The first key finds the statement and warms the caches.
    bench::DropRead(grid);
    readyForBackspace(user, text);
    trace.clear();
    QTest::keyClick(text, Qt::Key_Backspace);
    waitForRead(row.memMost);
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(bench::SearchStatement(trace)).toUtf8();
    sqlite3* bare = bench::OpenBare(database, true);
    qint64 checksum = 0;
    runBare(bare, rewritten, checksum);
    Peer peer(database, dialog);
    peer.Show(*grid, QString::fromUtf8(rewritten));
    peer.FirstScreenful(user);

    for (int round = 0; round < rounds; ++round) {
        bench::DropRead(grid);
        readyForBackspace(user, text);
        const QRect area = areaInWindow(grid->viewport());
        const double cpu0 = bench::CpuNowMs();
        // The grid shows the rows of the search before until it binds the new result.
        const ado::Recordset* before = grid->DataSource().get();
        gProbe->Arm(grid->viewport(), [grid, before] { return grid->DataSource().get() != before; });
        const auto first =
            whileEventLoopRuns([&] { return user.KeyUntilShown(window, area, 120000, &gProbe->FreshPainted); });
        const std::optional<Probe::Split> split = first ? gProbe->Of(*first) : std::nullopt;
        const double firstCpu = bench::CpuNowMs() - cpu0 - (first ? first->ownCpuMs : 0);
        gProbe->Arm(nullptr);
        waitForRead(row.memMost);
        const double cpu = bench::CpuNowMs() - cpu0 - (first ? first->ownCpuMs : 0);
        const auto peerFirst = peer.FirstScreenful(user);
        const bench::Timing bareFull = runBare(bare, rewritten, checksum);
        if (!first || !peerFirst) {
            ++row.missedPaints;
            continue;
        }
        if (split && peer.LastSplit()) {
            row.splits.push_back(*split);
            row.peerSplits.push_back(*peer.LastSplit());
        }
        row.first.push_back(first->Ms());
        row.firstCpu.push_back(firstCpu);
        row.full.push_back({cpu, msSince(first->key)});
        row.peerFirst.push_back(peerFirst->Ms());
        row.bareFull.push_back(bareFull);
    }
    sqlite3_close(bare);
    row.rows = grid->Rows() - grid->FixedRows();

    // One more search, the wheel turning from its key until its read has ended.
    bench::DropRead(grid);
    readyForBackspace(user, text);
    const QRect area = areaInWindow(grid->viewport());
    std::atomic<bool> stop{false};
    bench::XUser::Turns turns;
    std::thread wheel([&] { turns = user.WheelWhile(window, area, 5, stop, true); });
    // The search starts once the key has emptied the text box.
    QElapsedTimer keyWait;
    keyWait.start();
    while (!text->text().isEmpty() && keyWait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    waitForRead(row.memMost);
    stop = true;
    // The turns' last paints come through the event loop.
    QEventLoop loop;
    std::thread joiner([&] {
        wheel.join();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    joiner.join();
    row.turns = turns.answeredMs;
    row.unanswered = turns.unanswered;
    bench::DropRead(grid);
    row.ok = checksum != 42;
}

QString listed(const std::vector<double>& values)
{
    QStringList texts;
    for (const double value : values)
        texts << QString::number(value, 'f', 1);
    return texts.join(QLatin1Char(' '));
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
}

// Each round's own ratio a ÷ b, and their median: the two runs of a round share the machine's
// conditions of that second, where the medians of a whole process do not.
double pairedRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            ratios.push_back(a[i] / b[i]);
    return ratios.empty() ? 0 : bench::Median(ratios);
}

std::vector<double> cpuOf(const std::vector<bench::Timing>& times)
{
    std::vector<double> values;
    for (const bench::Timing& t : times)
        values.push_back(t.cpuMs);
    return values;
}

std::vector<double> wallOf(const std::vector<bench::Timing>& times)
{
    std::vector<double> values;
    for (const bench::Timing& t : times)
        values.push_back(t.wallMs);
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    bench::XUser user;
    Probe probe;
    gProbe = &probe;
    if (!user.Problem().isEmpty()) {
        std::printf("bench_xuser: %s (run it as scripts/with-display build/bench/bench_xuser)\n",
                    qPrintable(user.Problem()));
        return 2;
    }
    const int rows = bench::IntArgument(argc, argv, "--rows", 1000000);
    const int rounds = bench::IntArgument(argc, argv, "--rounds", 5);
    const std::vector<int> kinds = bench::KindsArgument(argc, argv);
    const QString database =
        bench::KeptDemoDatabase(QStringLiteral("demo-%1.db").arg(rows), {rows, QDate(2026, 12, 13)});
    const std::string suffix = "_" + std::to_string(rows);

    common::SetToday(QDate(2026, 12, 13));
    auto* boxes = new forms::RecordingPresenter;
    forms::SetErrorPresenter(std::unique_ptr<forms::ErrorPresenter>(boxes));
    QStringList trace;
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + database);
    connection->SetTraceSink([&trace](const QString& sql) { trace << sql; });
    clsMain host;
    host.Connect(connection);

    // Once untimed: what the first dialog of a process loads (fonts, styles, the driver's
    // caches) counts for none of the kinds.
    if (!kinds.empty() && entry::OpensDialog(kinds.front())) {
        entry::SetDialogShownHook([](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] {
                SearchRunner::WaitUntilIdle();
                dialog.close();
            });
        });
        host.ShowBillSelect(gBillType(kinds.front()));
        entry::SetDialogShownHook(nullptr);
        QTest::qWait(500);
    }

    std::vector<Row> table;
    for (const int kind : kinds) {
        if (!entry::OpensDialog(kind))
            continue;
        Row row;
        row.kind = kind;
        row.memBefore = bench::RssAnonMb();
        entry::SetDialogShownHook([&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                measure(dialog, row, trace, database, rounds, user);
                dialog.close();
            });
        });
        host.ShowBillSelect(gBillType(kind));
        entry::SetDialogShownHook(nullptr);
        // The results dropped with the dialog; what is given back within two seconds.
        QTest::qWait(2000);
        row.memAfter = bench::RssAnonMb();
        for (const forms::RecordingPresenter::Box& box : boxes->boxes)
            std::printf("kind %d: error box %s: %s\n", kind, qPrintable(box.caption), qPrintable(box.text));
        boxes->boxes.clear();
        if (!row.ok || row.first.empty())
            continue;
        std::printf("kind %2d: %d rows; first screenful %.1f ms (rounds %s), the plain window's %.1f ms (%s); "
                    "full read %.1f ms CPU / %.1f wall, bare %.1f / %.1f; input: %zu turns answered, median %.1f ms, "
                    "p95 %.1f, longest %.1f, %d unanswered at the end; RssAnon %.0f MB before, %.0f most, %.0f "
                    "two seconds after closing; %d rounds without a paint seen\n",
                    kind, row.rows, bench::Median(row.first), qPrintable(listed(row.first)),
                    bench::Median(row.peerFirst), qPrintable(listed(row.peerFirst)), bench::Median(cpuOf(row.full)),
                    bench::Median(wallOf(row.full)), bench::Median(cpuOf(row.bareFull)),
                    bench::Median(wallOf(row.bareFull)), row.turns.size(), percentile(row.turns, 0.5),
                    percentile(row.turns, 0.95), percentile(row.turns, 1.0), row.unanswered, row.memBefore, row.memMost,
                    row.memAfter, row.missedPaints);
        const auto part = [](const std::vector<Probe::Split>& splits, double Probe::Split::*member) {
            std::vector<double> values;
            for (const Probe::Split& split : splits)
                values.push_back(split.*member);
            return bench::Median(values);
        };
        std::printf("  first screenful, medians (ms): the key reaching the program %.2f / %.2f, from it to the "
                    "paint that showed the rows %.2f / %.2f, from that paint to the server's report %.2f / %.2f "
                    "(dialog / plain window); the process's CPU time in the dialog's first screenful %.1f ms\n",
                    part(row.splits, &Probe::Split::input), part(row.peerSplits, &Probe::Split::input),
                    part(row.splits, &Probe::Split::work), part(row.peerSplits, &Probe::Split::work),
                    part(row.splits, &Probe::Split::show), part(row.peerSplits, &Probe::Split::show),
                    bench::Median(row.firstCpu));
        std::fflush(stdout);
        table.push_back(row);
    }

    std::printf("XTABLE | kind | rows | first screenful, ms wall: dialog / plain window | ratio | full read ÷ bare, "
                "CPU (wall) | input while reading, ms: median / p95 / longest (turns) | RssAnon MB: before / most / "
                "2 s after | goals |\n");
    std::printf("XTABLE |---|---|---|---|---|---|---|---|\n");
    for (const Row& row : table) {
        const double firstRatio = pairedRatio(row.first, row.peerFirst);
        const double fullCpu = pairedRatio(cpuOf(row.full), cpuOf(row.bareFull));
        const double fullWall = pairedRatio(wallOf(row.full), wallOf(row.bareFull));
        const double p95 = percentile(row.turns, 0.95);
        const double longest = percentile(row.turns, 1.0);
        QStringList missed;
        if (firstRatio > 1.2)
            missed << QStringLiteral("first");
        if (fullCpu > 1.1)
            missed << QStringLiteral("full");
        if (longest > 50 || p95 > 17)
            missed << QStringLiteral("input");
        if (row.memAfter > row.memBefore + 10)
            missed << QStringLiteral("memory");
        QString goals =
            missed.isEmpty() ? QStringLiteral("met") : QStringLiteral("not met: ") + missed.join(QStringLiteral(", "));
        if (row.rows < 1000)
            goals += QStringLiteral(" (table does not grow)");
        std::printf("XTABLE | %d %s | %d | %.1f / %.1f | %.2f | %.2f (%.2f) | %.1f / %.1f / %.1f (%zu) | %.0f / %.0f / "
                    "%.0f | %s |\n",
                    row.kind, bench::KindName(row.kind), row.rows, bench::Median(row.first),
                    bench::Median(row.peerFirst), firstRatio, fullCpu, fullWall, percentile(row.turns, 0.5), p95,
                    longest, row.turns.size(), row.memBefore, row.memMost, row.memAfter, qPrintable(goals));
        const std::string key = "xuser_kind" + std::to_string(row.kind);
        bench::Figure(key + "_first_ms" + suffix, bench::Median(row.first), "%.1f");
        bench::Figure(key + "_first_peer_ms" + suffix, bench::Median(row.peerFirst), "%.1f");
        bench::Figure(key + "_first_ratio" + suffix, firstRatio);
        bench::Figure(key + "_full_ratio" + suffix, fullCpu);
        bench::Figure(key + "_input_p95_ms" + suffix, p95, "%.1f");
        bench::Figure(key + "_input_max_ms" + suffix, longest, "%.1f");
        bench::Figure(key + "_rss_after_minus_before_mb" + suffix, row.memAfter - row.memBefore, "%.1f");
    }
    return 0;
}
