// The selection grid on the real kind-0 result (14 fields, the whole table of production
// material returns): memory of the bound recordset per row, steady and at its peak while it
// fills, against the raw UTF-8 of its cells; then binding, painting one page, select-all and
// scrolling, interleaved.
//
//   bench_grid [--rows 100000] [--rounds 7]

#include "benchsupport.h"

#include "billsearch/catalogue/catalogue.h"
#include "common/gridprocedures.h"
#include "flexgrid/flexgrid.h"

#include <QApplication>
#include <QImage>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>

// Every operator new of the process is counted (live and peak bytes): the recordset keeps
// its cells in memory it gets this way.
namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void* counted(std::size_t size)
{
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    const long long live = g_live += (long long)malloc_usable_size(memory);
    long long peak = g_peak;
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return memory;
}

void released(void* memory)
{
    if (!memory)
        return;
    g_live -= (long long)malloc_usable_size(memory);
    std::free(memory);
}
} // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* memory) noexcept { released(memory); }
void operator delete[](void* memory) noexcept { released(memory); }
void operator delete(void* memory, std::size_t) noexcept { released(memory); }
void operator delete[](void* memory, std::size_t) noexcept { released(memory); }

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options options(argc, argv, 7);
    const QString path = options.database;
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + path);
    const billsearch::CatalogueEntry* entry = billsearch::FindCatalogueEntry(gBillTypeBack);
    const QString statement = billsearch::CatalogueStatement(*entry, QString(), QString(), true);

    // Memory: the live bytes after the fill, and the most held at once while it ran.
    const long long before = g_live;
    g_peak = before;
    ado::RecordsetPtr result = connection->Execute(statement);
    const double count = result->RecordCount();
    const double steady = double(g_live - before) / count;
    const double peak = double(g_peak - before) / count;
    double raw = 0;
    for (int row = 0; row < result->RowCount(); ++row)
        for (int field = 0; field < result->FieldCount(); ++field)
            raw += result->IsNull(row, field) ? 0 : double(result->Text(row, field).toUtf8().size());
    raw /= count;
    std::printf("rows %.0f, fields %d\nbound result: %.1f B/row steady, %.1f B/row peak (%.3f× steady); "
                "raw UTF-8 of the cells %.1f B/row; Recordset::MemoryBytes %.1f B/row\n",
                count, result->FieldCount(), steady, peak, peak / steady, raw, double(result->MemoryBytes()) / count);

    flexgrid::FlexGrid grid;
    grid.resize(1000, 700);
    grid.show();
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    const int tick = 1;
    bool value = true;
    std::vector<bench::Contender> contenders{
        {"bind and paint the first page",
         [&] {
             grid.SetDataSource(result);
             grid.render(&image);
         },
         [&] { grid.Clear(); },
         {}},
        {"select-all (tick every row)",
         [&] {
             common::ToggleGridSelection(grid, tick, true, value);
             value = !value;
         },
         {},
         {}},
        {"paint a page in the middle", [&] { grid.render(&image); }, [&] { grid.SetTopRow(grid.Rows() / 2); }, {}},
        {"ten pages down",
         [&] {
             for (int page = 0; page < 10; ++page) {
                 grid.SetTopRow(std::min(grid.Rows() - 1, grid.TopRow() + 30));
                 grid.render(&image);
             }
         },
         [&] { grid.SetTopRow(1); },
         {}},
    };
    bench::Interleave(contenders, options.rounds);

    const std::string& suffix = options.suffix;
    bench::Figure("grid_fields" + suffix, result->FieldCount(), "%.0f");
    bench::Figure("bound_bytes_per_row" + suffix, steady, "%.1f");
    bench::Figure("bound_peak_bytes_per_row" + suffix, peak, "%.1f");
    bench::Figure("bound_peak_over_steady" + suffix, peak / steady);
    bench::Figure("raw_bytes_per_row" + suffix, raw, "%.1f");
    bench::Figure("grid_bind_ms" + suffix, bench::Median(bench::CpuMs(contenders[0])), "%.1f");
    bench::Figure("grid_select_all_ms" + suffix, bench::Median(bench::CpuMs(contenders[1])), "%.1f");
    bench::Figure("grid_paint_ms" + suffix, bench::Median(bench::CpuMs(contenders[2])), "%.2f");
    return 0;
}
