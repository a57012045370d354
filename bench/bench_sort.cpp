// Ordering a bound grid by a header click at a million rows: from the click until the rows
// are shown in the new order, against a std::stable_sort of the same keys with the same
// comparison (numbers by value, dates by their text, texts by QCollator for zh_CN), keys read
// out beforehand and not counted; and the longest stretch the GUI thread gave no turn to its
// event loop meanwhile (a 1 ms timer's longest gap between two handled timeouts).
//
//   bench_sort [--rows 1000000] [--rounds 3] [--only 0|1|2|3]

#include "benchsupport.h"

#include "flexgrid/flexgrid.h"
#include "flexgrid/rowsorter.h"

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// IsSelected, Num (double), Day (date text), Name (Chinese names, many repeated), Code
// (distinct bill numbers).
ado::RecordsetPtr makeRecordset(int rows)
{
    // Each name is one surname character followed by two given-name characters, all drawn at
    // random from these two short pools, so the million names repeat often and many keys tie.
    const QString surnames = QStringLiteral(
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢");
    const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红鹏飞婷雪琳晨阳春");
    // A fixed seed makes every run build the same rows, so rounds and runs compare the same data.
    QRandomGenerator random(20261213);
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("Num"), ado::FieldType::Double);
    rs->AppendField(QStringLiteral("Day"), ado::FieldType::Date);
    rs->AppendField(QStringLiteral("Name"), ado::FieldType::Text, 10);
    rs->AppendField(QStringLiteral("Code"), ado::FieldType::Text, 20);
    rs->Open();
    const QDate first(2024, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const QString name = QString(surnames[random.bounded(surnames.size())]) + given[random.bounded(given.size())]
                             + given[random.bounded(given.size())];
        rs->PutInteger(0);
        // Every 50th row from row 7 (7, 57, 107, ...) gets a null Num, so the number sort must
        // place blanks.
        if (i % 50 == 7)
            rs->PutNull();
        else
            rs->PutDouble(double(random.bounded(1000000)) / 100.0);
        // Days fall within 1000 days of the first; ISO text (yyyy-MM-dd) orders the same way as
        // the dates, which is why dates compare as text.
        rs->PutText(first.addDays(random.bounded(1000)).toString(Qt::ISODate));
        // Every 40th name from row 3 is empty and is treated as a blank by the comparison below.
        rs->PutText(i % 40 == 3 ? QString() : name);
        // Zero-padding to 10 digits gives every code the same length, so comparing code units
        // orders them like their numbers.
        rs->PutText(QStringLiteral("TL%1").arg(random.bounded(1000000000), 10, 10, QLatin1Char('0')));
    }
    rs->FinishFill();
    return rs;
}

// Pairs the label used in output and figure names with the grid column to sort.
struct Column {
    const char* name;
    int col; // grid column
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = bench::IntArgument(argc, argv, "--rows", 1000000);
    const int rounds = bench::IntArgument(argc, argv, "--rounds", 3);
    // The default -1 runs all four columns; 2, for example, runs only the texts.
    const int only = bench::IntArgument(argc, argv, "--only", -1); // one column: 0 numbers ... 3 codes
    // For example "_1000000", appended to every figure name so sizes are kept apart.
    const std::string suffix = "_" + std::to_string(rows);
    const ado::RecordsetPtr rs = makeRecordset(rows);

    flexgrid::FlexGrid grid;
    grid.resize(900, 600);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid))
        qWarning("bench_sort: the grid was not shown; the gaps are measured without its paint");
    grid.SetDataSource(rs);
    // Lets the binding's pending events run before any round starts timing.
    QApplication::processEvents();

    const Column columns[] = {{"numbers", 2}, {"dates", 3}, {"texts", 4}, {"codes", 5}};
    for (const Column& column : columns) {
        // The pointer difference is the column's index in columns[].
        if (only >= 0 && &column - columns != only)
            continue;
        // This RowSorter, with a no-op callback, is only asked for the column's kind, which picks
        // the baseline's key type and comparison.
        const flexgrid::RowSorter::Kind kind =
            flexgrid::RowSorter(grid.Model(), [](std::vector<int>, std::vector<int>) {}).KindOf(column.col);
        std::vector<double> gridMs;
        std::vector<double> baseMs;
        std::vector<double> gapMs;
        // Runs rounds+1 times: round 0 is the warm-up. Odd rounds sort descending and even rounds
        // ascending.
        for (int round = 0; round <= rounds; ++round) {
            const Qt::SortOrder order = round % 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
            const bool descending = order == Qt::DescendingOrder;
            // Every round starts from the statement's order. Stable sorts keep tied keys in that
            // order, which the order check further down relies on.
            grid.SortBy(-1, Qt::AscendingOrder); // the statement's order
            QApplication::processEvents();

            // The same keys, read out first, through std::stable_sort with the same comparison.
            std::vector<double> numbers;
            std::vector<bool> blank;
            std::vector<QString> texts;
            // Data rows start at 1, so place p stands for grid row p+1.
            for (int row = 1; row < grid.Rows(); ++row) {
                if (kind == flexgrid::RowSorter::Kind::Number) {
                    const std::optional<double> n = grid.Model()->CellNumber(row, column.col);
                    // A null is stored as 0 and flagged in blank, so it is told apart from a real
                    // zero.
                    numbers.push_back(n.value_or(0));
                    blank.push_back(!n);
                } else {
                    texts.push_back(grid.TextMatrix(row, column.col).trimmed());
                }
            }
            std::vector<int> places(size_t(grid.Rows() - 1));
            std::iota(places.begin(), places.end(), 0);
            // The collator is built before the timer starts, so only comparisons are timed.
            QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
            QElapsedTimer base;
            base.start();
            if (kind == flexgrid::RowSorter::Kind::Number)
                std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
                    // Blanks go last in both directions. A non-blank before a blank is true, and
                    // two blanks compare equal and keep their order.
                    if (blank[size_t(a)] || blank[size_t(b)])
                        return !blank[size_t(a)] && blank[size_t(b)];
                    return descending ? numbers[size_t(a)] > numbers[size_t(b)]
                                      : numbers[size_t(a)] < numbers[size_t(b)];
                });
            else
                std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
                    const QString& x = texts[size_t(a)];
                    const QString& y = texts[size_t(b)];
                    if (x.isEmpty() || y.isEmpty())
                        return !x.isEmpty() && y.isEmpty();
                    // Only Kind::Text uses the zh_CN collator. Dates and codes compare code unit
                    // by code unit.
                    const int c = kind == flexgrid::RowSorter::Kind::Text ? collator.compare(x, y) : x.compare(y);
                    // Descending flips the test instead of reversing the result, so ties keep the
                    // statement's order in both directions.
                    return descending ? c > 0 : c < 0;
                });
            const double baseline = double(base.nsecsElapsed()) / 1e6;

            // The grid: from the header's indicator (a click's effect) to the rows shown ordered.
            QElapsedTimer clock;
            QElapsedTimer sinceTick;
            double longest = 0;
            QTimer ticks;
            ticks.setTimerType(Qt::PreciseTimer);
            // Each timeout records the time since the previous one. A GUI thread busy for 40 ms
            // shows as a gap of about 40.
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
                sinceTick.restart();
            });
            ticks.start(1);
            clock.start();
            sinceTick.start();
            grid.SortBy(column.col, order);
            // The sort finishes through events, so the loop waits for them until the state leaves
            // Sorting.
            while (grid.GetSortState() == flexgrid::FlexGrid::SortState::Sorting)
                QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            const double elapsed = double(clock.nsecsElapsed()) / 1e6;
            // Counts the stretch after the last handled tick as a gap too.
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            ticks.stop();

            // Both give the same order (the ids of a bound grid are the statement's places).
            if (grid.Model()->RowOrder() != places) {
                std::printf("%s: the grid's order differs from std::stable_sort's\n", column.name);
                return 1;
            }
            // The warm-up round is checked for order but not recorded.
            if (round == 0)
                continue; // warm-up
            gridMs.push_back(elapsed);
            baseMs.push_back(baseline);
            gapMs.push_back(longest);
            std::printf("%s round %d (%s): grid %.1f ms, std::stable_sort %.1f ms, longest gap %.1f ms\n", column.name,
                        round, descending ? "descending" : "ascending", elapsed, baseline, longest);
        }
        std::vector<double> ratios;
        // Ratios are taken per round, not from the medians. For example, 300 ms against 100 ms
        // gives 3.0.
        for (size_t i = 0; i < gridMs.size(); ++i)
            ratios.push_back(gridMs[i] / baseMs[i]);
        // Reports the worst gap over all timed rounds.
        const double maxGap = *std::max_element(gapMs.begin(), gapMs.end());
        std::printf(
            "%s: grid %.1f ms, std::stable_sort %.1f ms (medians), ratio %.2f (%.2f-%.2f), longest gap %.1f ms\n",
            column.name, bench::Median(gridMs), bench::Median(baseMs), bench::Median(ratios),
            *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()), maxGap);
        // Gives names such as sort_numbers_ms_1000000.
        bench::Figure(std::string("sort_") + column.name + "_ms" + suffix, bench::Median(gridMs), "%.0f");
        bench::Figure(std::string("sort_") + column.name + "_stable_ms" + suffix, bench::Median(baseMs), "%.0f");
        bench::Figure(std::string("sort_") + column.name + "_ratio" + suffix, bench::Median(ratios), "%.2f");
        bench::Figure(std::string("sort_") + column.name + "_gap_ms" + suffix, maxGap, "%.1f");
    }
    return 0;
}
