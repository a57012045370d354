// One keystroke in txtFilter(0) of the production-material-return search (kind 0) over a
// demo database of 100,000 bills: from the key event to the repainted grid, against a bare
// SQLite prepare/step/column loop running the same statement, in the same process.
// Prints the best of several runs of each and their ratio.

#include "ado/tsql/tsqlrewriter.h"
#include "billsearch/ctlbillmultiver.h"
#include "common/today.h"
#include "demodatabase.h"
#include "flexgrid/flexgrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 7;
const QDate kToday(2026, 12, 13);

// Steps and reads every cell of a statement, as a fill does, without keeping anything.
qint64 runBare(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(statement);
    qint64 checksum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < columns; ++c)
            checksum += sqlite3_column_type(statement, c) == SQLITE_TEXT ? sqlite3_column_bytes(statement, c)
                                                                          : sqlite3_column_int64(statement, c);
    sqlite3_finalize(statement);
    return checksum;
}

template <typename F>
double bestMilliseconds(F run)
{
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    common::SetToday(kToday);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    std::printf("generating %d bills per document table...\n", kRows);
    std::fflush(stdout);
    demo::MakeDemoDatabase(path, {kRows, kToday});

    QStringList trace;
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + path);
    connection->SetTraceSink([&trace](const QString& sql) { trace << sql; });
    billsearch::CtlBillMultiVer control;
    control.SetConnection(connection);
    control.BillType(gBillTypeBack);
    control.SortDesc(true);
    control.InitControls();
    control.show();
    auto* text = control.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
    auto* grid = control.findChild<flexgrid::FlexGrid*>(QStringLiteral("VSG"));
    text->setFocus();

    // A keystroke that adds "T" (every key holds it) and one that takes it away again.
    const auto keystroke = [&](Qt::Key key) {
        QTest::keyClick(text, key);
        grid->viewport()->repaint();
    };
    int rows = 0;
    const double typed = bestMilliseconds([&] {
        text->clear();
        trace.clear();
        keystroke(Qt::Key_T);
        rows = grid->Rows() - 1;
    });
    const QString statement = trace.filter(QStringLiteral("SELECT IsSelected")).last();

    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray rewritten = ado::tsql::RewriteForSqlite(statement).toUtf8();
    qint64 checksum = 0;
    const double bare = bestMilliseconds([&] { checksum += runBare(db, rewritten); });
    sqlite3_close(db);

    std::printf("statement: %s\n", statement.toUtf8().constData());
    std::printf("rows shown: %d\n", rows);
    std::printf("keystroke to repainted grid: %.2f ms (best of %d)\n", typed, kRuns);
    std::printf("bare sqlite3 run of the same statement: %.2f ms (best of %d)\n", bare, kRuns);
    std::printf("ratio keystroke/bare: %.3f\n", typed / bare);
    return checksum == 42 ? 1 : 0;
}
