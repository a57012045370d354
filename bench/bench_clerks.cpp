// Clerks at scale: N clerks, each a headless process of its own running the kind-0 dialog
// through clsMain on one PostgreSQL server, while another session changes and adds bills.
// A clerk picks P times: the dialog opens (its first search), the clerk types a text of 4 to 6
// keys at 120 to 250 ms a key (delivered from the event loop, as a user's keys arrive, also
// while a search waits), waits 2 to 5 s, ticks the first row and presses OK.
//
// Per typed text: the time from the last key until the grid shows the result of the whole text
// (its first screenful bound), and the statements the text sent. For the run: p50 and p95 of
// that time, statements per typed text, server CPU per pick (every postgres process of the
// machine, from /proc, before and after), error boxes, and the sessions left on the database
// once every clerk has ended.
//
//   scripts/with-postgres build/bench/bench_clerks [--clerks 40] [--picks 3] [--typing-pause MS]
//
// --typing-pause adds typing_pause=MS to the clerks' connection string (0: a search per key).
// The seed of each clerk is its number: two runs type the same texts at the same pace.

#include "common/searchrunner.h"
#include "common/today.h"
#include "entry/dispatch.h"
#include "flexgrid/flexgrid.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/connection.h"

#include "ado/connection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString argument(const QStringList& args, const char* name, const QString& fallback)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// One clerk: prints "PICK <ms from last key to the whole text's result> <statements> <boxes>"
// per pick.
int clerk(const QString& url, int seed, int picks, const QString& today)
{
    common::SetToday(QDate::fromString(today, Qt::ISODate));
    auto recorder = std::make_unique<forms::RecordingPresenter>();
    forms::RecordingPresenter* boxes = recorder.get();
    forms::SetErrorPresenter(std::move(recorder));
    QRandomGenerator random(quint32(seed) * 7919u + 1u);
    const QString source = QStringLiteral("TL2026121");

    qivbillselect::ConnectionPtr connection = qivbillselect::OpenConnection(url);
    // The searches of the pick under way; the grid's result when the whole text's statement
    // went out (the next result bound is that statement's: it cancelled every older one).
    int searches = 0;
    QString wholeText;
    flexgrid::FlexGrid* grid = nullptr;
    bool wholeTextSent = false;
    const ado::Recordset* boundBefore = nullptr;
    ado::FromHandle(connection.get())->SetTraceSink([&](const QString& sql) {
        if (!sql.contains(QLatin1String(" LIKE '%")))
            return;
        ++searches;
        if (!wholeTextSent && grid && sql.contains(QStringLiteral(" LIKE '%") + wholeText + QStringLiteral("%'"))) {
            wholeTextSent = true;
            boundBefore = grid->DataSource().get();
        }
    });
    clsMain host;
    host.Connect(connection);
    for (int pick = 0; pick < picks; ++pick) {
        const int length = int(random.bounded(4, 7));
        const QString text = source.mid(int(random.bounded(qint64(source.size() - length + 1))), length);
        std::vector<int> gaps;
        for (int i = 0; i < length; ++i)
            gaps.push_back(int(random.bounded(120, 251)));
        const int pause = int(random.bounded(2000, 5001));
        double latencyMs = -1;
        int sent = 0;
        const qsizetype boxesBefore = boxes->boxes.size();
        entry::SetDialogShownHook([&](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                common::SearchRunner::WaitUntilIdle();
                auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
                grid = dialog.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
                filter->setFocus();
                searches = 0;
                wholeText = text;
                wholeTextSent = false;
                QElapsedTimer clock;
                clock.start();
                qint64 lastKeyAt = -1;
                // Keys arrive from the event loop at their times, also inside a search's wait.
                qint64 at = 0;
                for (int i = 0; i < length; ++i) {
                    at += gaps[size_t(i)];
                    QTimer::singleShot(int(at), &dialog, [&, i] {
                        QTest::keyClicks(filter, QString(text[i]));
                        if (i == length - 1)
                            lastKeyAt = clock.elapsed();
                    });
                }
                // Until the whole text's result is bound (a failed search binds none: no figure).
                while (!(lastKeyAt >= 0 && wholeTextSent && grid->DataSource().get() != boundBefore)
                       && boxes->boxes.size() == boxesBefore && clock.elapsed() < 120000)
                    QTest::qWait(1);
                if (lastKeyAt >= 0 && wholeTextSent && grid->DataSource().get() != boundBefore)
                    latencyMs = double(clock.elapsed() - lastKeyAt);
                common::SearchRunner::WaitUntilIdle();
                sent = searches;
                flexgrid::FlexGrid* shown = std::exchange(grid, nullptr);
                QTest::qWait(pause);
                if (shown->Rows() > shown->FixedRows()) {
                    shown->setFocus();
                    shown->Select(1, 2, 1, 2);
                    QTest::keyClick(shown, Qt::Key_Space);
                }
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
                if (dialog.isVisible())
                    dialog.close();
            });
        });
        host.ShowBillSelect(gBillType(0));
        entry::SetDialogShownHook(nullptr);
        std::printf("PICK %.1f %d %lld\n", latencyMs, sent, static_cast<long long>(boxes->boxes.size() - boxesBefore));
        std::fflush(stdout);
    }
    host.Connect(nullptr);
    return 0;
}

// CPU seconds of every postgres process of the machine (the server's backends and helpers).
double serverCpuSeconds()
{
    double ticks = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype open = line.indexOf(QLatin1Char('(')), close = line.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < 0 || line.mid(open + 1, close - open - 1) != QLatin1String("postgres"))
            continue;
        const QStringList fields = line.mid(close + 2).split(QLatin1Char(' '));
        ticks += fields.value(11).toDouble() + fields.value(12).toDouble(); // utime, stime
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

int run(const QStringList& args)
{
    const QString url = qEnvironmentVariable("QIV_PG_URL");
    if (url.isEmpty()) {
        std::fprintf(stderr, "bench_clerks: no server: run it under scripts/with-postgres\n");
        return 1;
    }
    const int clerks = argument(args, "--clerks", QStringLiteral("40")).toInt();
    const int picks = argument(args, "--picks", QStringLiteral("3")).toInt();
    const QString pause = argument(args, "--typing-pause", QString());
    const QString today = qEnvironmentVariable("QIV_PG_DEMO_TODAY", QStringLiteral("2026-12-13"));
    const QString clerkUrl = pause.isEmpty() ? url : url + QStringLiteral(";typing_pause=") + pause;

    const double cpuBefore = serverCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    std::vector<std::unique_ptr<QProcess>> processes;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int i = 0; i < clerks; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--clerk"), QString::number(i), QStringLiteral("--url"), clerkUrl,
                        QStringLiteral("--picks"), QString::number(picks), QStringLiteral("--today"), today});
        processes.push_back(std::move(process));
    }
    // The writer: another session changes and adds bills while the clerks pick.
    const ado::ConnectionPtr writer = ado::OpenConnection(url);
    int round = 0;
    const auto running = [&] {
        return std::any_of(processes.begin(), processes.end(),
                           [](const auto& p) { return p->state() != QProcess::NotRunning; });
    };
    while (running() && wall.elapsed() < 600000) {
        writer->Execute(QStringLiteral("UPDATE m_Back SET Remark=Remark WHERE m_Back_No LIKE 'TL202612%'"));
        writer->Execute(
            QStringLiteral(
                "INSERT INTO m_Back(m_Back_No,CreateDate,Store_ID,Posted) VALUES('ZZCLERK%1','%2','CK01','0')")
                .arg(round++)
                .arg(today));
        for (const auto& p : processes)
            p->waitForFinished(5);
        QTest::qWait(200);
    }
    const double seconds = double(wall.elapsed()) / 1000.0;
    writer->Execute(QStringLiteral("DELETE FROM m_Back WHERE m_Back_No LIKE 'ZZCLERK%'"));
    const double cpu = serverCpuSeconds() - cpuBefore;

    std::vector<double> latencies;
    long long statements = 0, texts = 0, boxes = 0, failedClerks = 0;
    for (const auto& p : processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
        if (p->exitCode() != 0 || p->exitStatus() != QProcess::NormalExit)
            ++failedClerks;
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 4 || f[0] != "PICK")
                continue;
            if (f[1].toDouble() >= 0)
                latencies.push_back(f[1].toDouble());
            statements += f[2].toLongLong();
            boxes += f[3].toLongLong();
            ++texts;
        }
    }
    QTest::qWait(1000); // sessions end as their processes go
    const QString left = writer
                             ->Execute(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE "
                                                      "datname=current_database() AND pid<>pg_backend_pid()"))
                             ->Text(0, 0);
    std::printf("clerks %d, picks %lld of %d, typing_pause %s, %.0f s, writer rounds %d\n", clerks, texts,
                clerks * picks, pause.isEmpty() ? "default" : qPrintable(pause), seconds, round);
    std::printf("last key to first screenful: p50 %.0f ms, p95 %.0f ms (%zu texts with a result)\n",
                percentile(latencies, 0.5), percentile(latencies, 0.95), latencies.size());
    std::printf("statements per typed text: %.2f\n", texts ? double(statements) / double(texts) : 0.0);
    std::printf("server CPU per pick: %.3f s (%.1f s in all)\n", texts ? cpu / double(texts) : 0.0, cpu);
    std::printf("error boxes: %lld; clerks that failed: %lld; sessions left: %s\n", boxes, failedClerks,
                qPrintable(left));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString clerkNumber = argument(args, "--clerk", QString());
    if (!clerkNumber.isEmpty())
        return clerk(argument(args, "--url", QString()), clerkNumber.toInt(),
                     argument(args, "--picks", QStringLiteral("3")).toInt(),
                     argument(args, "--today", QStringLiteral("2026-12-13")));
    return run(args);
}
