#pragma once

// What every benchmark here shares: comparisons run interleaved in one process (one run of
// each contender per round, several rounds after a warm-up round), each time taken as CPU
// time of the process (the build machine is shared, so wall time mostly measures the
// neighbours) and as wall time, and printed as median with the spread (min–max).
// Lines "FIGURE key value" are what bench/run-benchmarks copies into bench/README.md.

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "ado/connection.h"
#include "billsearch/ctlbillmultiver.h"
#include "demodatabase.h"

class QDialog;
class QLineEdit;
struct sqlite3;

namespace flexgrid {
class FlexGrid;
}

namespace bench {

/// The kind-0 dialog's search control on a connection, as a host sets it up (sorted
/// descending, today 2026-12-13), every statement traced. With `whole` the date window is
/// cleared so every bill is shown.
class KindZeroControl {
public:
    KindZeroControl(const ado::ConnectionPtr& connection, bool whole);
    /// One keystroke "T" into txtFilter(0) after emptying it silently: exactly one search,
    /// until its whole result is in the grid.
    void Keystroke();
    /// Stops tracing (a host traces only when asked to) and ticks every row shown.
    void TickEveryRow();
    /// The last search statement traced.
    QString LastSearch() const;
    int SearchesTraced() const;

    ado::ConnectionPtr connection;
    billsearch::CtlBillMultiVer control;
    QLineEdit* text = nullptr;
    flexgrid::FlexGrid* grid = nullptr;
    QStringList trace;
};

struct Timing {
    double cpuMs = 0;
    double wallMs = 0;
};

/// One contender of a comparison: a name and what one run does. `prepare`, when set, runs
/// before each timed run, untimed (to put the state back).
struct Contender {
    std::string name;
    std::function<void()> run;
    std::function<void()> prepare;
    std::vector<Timing> times;
    /// When set: CPU milliseconds another process has used so far for this contender (a
    /// database server's process serving its connection), counted into its CPU time.
    std::function<double()> otherCpuMs = {};
};

/// Runs every contender once per round, in turn, for `rounds` rounds after one untimed
/// warm-up round, then prints each one's median and spread.
void Interleave(std::vector<Contender>& contenders, int rounds);

/// Times one call; `otherCpuMs` as in Contender.
Timing Measure(const std::function<void()>& run, const std::function<double()>& otherCpuMs = {});

double Median(std::vector<double> values);
std::vector<double> CpuMs(const Contender& contender);

/// Prints "name: median ms (min–max)" for CPU and wall time.
void Print(const Contender& contender);
/// The ratio a/b of the medians of CPU time, printed with the spread of the per-round ratios.
double Ratio(const Contender& a, const Contender& b, const std::string& label);
/// The same for wall time.
double WallRatio(const Contender& a, const Contender& b, const std::string& label);
std::vector<double> WallMs(const Contender& contender);
/// A figure for the README table.
void Figure(const std::string& key, double value, const char* format = "%.3f");

/// The value of "--name N" among the arguments, or the fallback.
/// The process's CPU time so far, in milliseconds.
double CpuNowMs();

int IntArgument(int argc, char** argv, const char* name, int fallback);

/// Sets a text box's text without its change signals (no search is asked for).
void SetSilently(QLineEdit* text, const QString& value);
/// One key typed into a text box, as the window system delivers it (press and release).
void TypeKey(QLineEdit* text, QChar ch);
// --- the dialogs of the kinds -------------------------------------------------------------

/// What a kind's dialog picks, for the tables ("" for a kind that opens none).
const char* KindName(int kind);
/// The kinds of "--kinds 0,5,37"; without it `fallback`, or every kind when that is empty.
std::vector<int> KindsArgument(int argc, char** argv, std::vector<int> fallback = {});
/// A dialog's first text box that searches (bills, material picker), visible and enabled.
QLineEdit* SearchText(QDialog& dialog);
/// A dialog's search grid (VSG, or the material picker's vsgRes).
flexgrid::FlexGrid* SearchGrid(QDialog& dialog);
/// Stops the grid's read and waits until its runner is idle.
void DropRead(flexgrid::FlexGrid* grid);
/// The statement of the search: the longest SELECT traced (the others a search may run are
/// short lookups, such as the material picker's captions).
QString SearchStatement(const QStringList& trace);
/// The process's anonymous resident memory (RssAnon), in MB.
double RssAnonMb();

/// Lets the event loop run until no search waits for its first screenful: a search returns
/// once its statement has started, and its first rows are bound from the event loop.
void AwaitFirstScreenful();

/// What every bench program reads from its command line: --rows N (100000), --rounds R,
/// --whole 0|1 (the whole table instead of the last month; default from a million rows on).
struct Options {
    Options(int argc, char** argv, int defaultRounds);
    int rows;
    int rounds;
    bool whole;
    QString database; // KindZeroDatabase(rows)
    /// "_ROWS", the end of every figure's key.
    std::string suffix;
};

/// A demo database written with `options` once and kept under BENCH_DATA (default:
/// bench-data in the working directory) as `fileName`.
QString KeptDemoDatabase(const QString& fileName, const demo::DemoOptions& options);
/// A demo database for the kind-0 benchmarks with `rows` production material returns (and
/// as many production orders; other document tables kept small), dated around the bench's
/// today, made once and kept under BENCH_DATA (default: bench-data in the working directory).
QString KindZeroDatabase(int rows);
/// The same data in the schema the demo database had before it was tuned: the tables of the
/// kind-0 statement as rowid tables with their keys in separate indexes, rows stored in the
/// order they were written, no statistics. Made once next to the tuned file.
QString UntunedCopy(const QString& tunedPath);

/// The settings the component's connection applies, one statement each: no memory map (a
/// file another program truncates must not kill the reader), a 64 MiB page cache, temporary
/// tables in memory.
inline constexpr const char* kConnectionSettings[] = {"PRAGMA mmap_size=0", "PRAGMA cache_size=-65536",
                                                      "PRAGMA temp_store=MEMORY"};
/// Opens a file through the bare SQLite API, with the settings the component's
/// connection applies (tuned) or SQLite's own defaults.
sqlite3* OpenBare(const QString& path, bool tuned);
/// Prepares, steps and reads every cell of a statement, as a fill does, keeping nothing.
qint64 RunBare(sqlite3* db, const QByteArray& sql);

} // namespace bench
