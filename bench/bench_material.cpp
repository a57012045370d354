// One search of the material picker over 100,000 materials, with 10,000 of them in the
// chosen list, against the same search with nothing chosen. The search with chosen rows
// writes their ids into a temp table, joins it to leave them out and drops it again; the
// summary line gives the ratio of the two.

#include "ado/connection.h"
#include "demodatabase.h"
#include "flexgrid/flexgrid.h"
#include "material/ctlmaterialver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

// Material_ID runs from 65401 to 165400, one per generated row.
constexpr int kMaterials = 100000;
// Picker checks that exactly this many rows reached the chosen list and throws otherwise, so the
// first search must list at least this many materials.
constexpr int kChosen = 10000;

// Counts SQLITE_DONE and SQLITE_ROW as success as well as SQLITE_OK, so one check serves open,
// exec, prepare and step; any other code throws with the handle's current error message.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The demo database with its materials replaced by kMaterials generated ones.
struct Database {
    // The directory and the database file inside it are removed when this object is destroyed;
    // database() keeps it in a function-local static, so the file lasts until the process exits.
    QTemporaryDir dir;
    QString path;
    Database()
    {
        path = dir.filePath(QStringLiteral("materials.db"));
        // The demo database supplies every other table; only m_Material is replaced below.
        demo::MakeDemoDatabase(path, {10, QDate(2026, 12, 13)});
        sqlite3* db = nullptr;
        check(sqlite3_open(path.toUtf8().constData(), &db), db);
        // The deletion and all 100,000 inserts run in one transaction, committed after the loop;
        // without BEGIN SQLite would commit each insert on its own.
        check(sqlite3_exec(db, "BEGIN; DELETE FROM m_Material;", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* insert = nullptr;
        check(
            sqlite3_prepare_v2(db,
                               "INSERT INTO m_Material(Material_ID,Material_No,MatNoShow,MatNameShow,UnitCode,F1,F2,F3)"
                               " VALUES(?,?,?,?,?,?,?,?)",
                               -1, &insert, nullptr),
            db);
        // The class is picked by i % 12, so i = 13 gives ML02.
        const char* const classes[] = {"ML01", "ML02", "ML03", "LL01", "FL01", "FL02",
                                       "NK01", "NK02", "LS01", "LS02", "BZ01", "XL01"};
        const char* const colours[] = {"黑色", "白色", "红色", "藏青", "卡其", "浅蓝"};
        const char* const units[] = {"M", "KG", "PCS", "YD", "ROLL"};
        for (int i = 0; i < kMaterials; ++i) {
            const QByteArray classNo = classes[i % 12];
            // Built from the class and i + 1 padded to six digits: i = 13 gives ML02-000014.
            const QByteArray show = classNo + "-" + QByteArray::number(i + 1).rightJustified(6, '0');
            // The colour index (i % 6) and the number (i % 997) cycle independently; 6 and 997
            // share no factor, so a name repeats only every 5,982 rows.
            const QByteArray name = QByteArray(colours[i % 6]) + "物料" + QByteArray::number(i % 997);
            const QByteArray size = QByteArray::number(i % 40) + "#";
            const QByteArray length = QByteArray::number(10 + i % 70) + "cm";
            sqlite3_bind_int(insert, 1, 65401 + i);
            // SQLITE_TRANSIENT makes SQLite copy each text, which is needed because these byte
            // arrays are destroyed at the end of each iteration.
            sqlite3_bind_text(insert, 2, classNo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, show.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, units[i % 5], -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 6, colours[i % 6], -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 7, size.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 8, length.constData(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(insert), db);
            // The reset lets the one prepared statement run again; the next iteration's binds
            // replace these values.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

// The first call builds the database and every later call reuses it; main calls it before timing
// starts, so the generation is never measured.
Database& database()
{
    static Database db;
    return db;
}

// A picker after its first search, with `chosen` materials moved into the chosen list.
struct Picker {
    material::CtlMaterialVer control;
    // The first search is run here, before any timing.
    explicit Picker(int chosen)
    {
        control.SetConnection(ado::OpenConnection(QStringLiteral("sqlite:") + database().path));
        control.show();
        control.InitControls();
        if (chosen > 0) {
            auto* result = control.findChild<flexgrid::FlexGrid*>(QStringLiteral("vsgRes"));
            // Selects rows FixedRows to FixedRows + chosen - 1 of the first data column: with one
            // fixed row and chosen = 10,000 these are rows 1 to 10,000.
            result->Select(result->FixedRows(), result->FixedCols(), result->FixedRows() + chosen - 1,
                           result->FixedCols());
            control.findChild<QPushButton*>(QStringLiteral("cmdSelect(0)"))->click();
        }
        const auto* list = control.findChild<flexgrid::FlexGrid*>(QStringLiteral("vsgDes"));
        // Fails loudly if the click did not move exactly `chosen` rows, so the two benchmark cases
        // always differ only in what the search has to leave out.
        if (list->Rows() - list->FixedRows() != chosen)
            throw std::runtime_error("the chosen list was not filled");
    }
    // One search, as the Find button runs it.
    int search()
    {
        control.findChild<QPushButton*>(QStringLiteral("cmdFind"))->click();
        const auto* result = control.findChild<flexgrid::FlexGrid*>(QStringLiteral("vsgRes"));
        // Counts data rows only, leaving out the fixed header rows.
        return result->Rows() - result->FixedRows();
    }
};

void BM_MaterialSearch(benchmark::State& state)
{
    // The picker is built outside the timed loop, so only the searches are measured; the argument
    // is the number of chosen materials.
    Picker picker(int(state.range(0)));
    int rows = 0;
    for (auto _ : state)
        rows = picker.search();
    state.counters["listed"] = double(rows);
}
// Runs twice, once with nothing chosen and once with kChosen chosen, reported in milliseconds.
BENCHMARK(BM_MaterialSearch)->Arg(0)->Arg(kChosen)->Unit(benchmark::kMillisecond);

// Best of several searches: wall-clock and processor time, in milliseconds. The machine
// may be shared, so the processor time is the steadier figure.
struct Timing {
    // Both start very large, so the first std::min takes the first measured value.
    double wall = 1e300;
    double cpu = 1e300;
};

// Each minimum is taken on its own, so the best wall time and the best processor time can come
// from different searches.
Timing bestOf(Picker& picker)
{
    Timing best;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        const std::clock_t start = std::clock();
        timer.start();
        picker.search();
        best.wall = std::min(best.wall, timer.nsecsElapsed() / 1e6);
        best.cpu = std::min(best.cpu, double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is only a default; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication takes argc by reference and strips the Qt options it knows, so the benchmark
    // library sees only what is left.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    database(); // generate before timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Separate pickers, each with its own connection, built after the benchmark library has
    // finished.
    Picker none(0);
    Picker chosen(kChosen);
    const Timing plain = bestOf(none);
    const Timing withChosen = bestOf(chosen);
    // The two search() calls in the argument list run extra, untimed searches only to report how
    // many rows were listed.
    std::printf(
        "materials=%d  none chosen: %.1f ms wall, %.1f ms cpu (%d listed)  %d chosen: %.1f ms wall, %.1f ms cpu "
        "(%d listed)  ratio chosen/none: wall %.2f, cpu %.2f\n",
        kMaterials, plain.wall, plain.cpu, none.search(), kChosen, withChosen.wall, withChosen.cpu, chosen.search(),
        withChosen.wall / plain.wall, withChosen.cpu / plain.cpu);
    return 0;
}
