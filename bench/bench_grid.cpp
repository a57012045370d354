// The selection grid at scale: binding, select-all and painting one page, at 10k, 100k
// and 1M rows. Filling the recordset is measured too, as the floor of a search that fills
// the grid (a real search also runs the statement).
#include "common/gridprocedures.h"
#include "flexgrid/flexgrid.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <map>

namespace {

ado::RecordsetPtr buildRecordset(int rows)
{
    auto rs = std::make_shared<ado::Recordset>();
    rs->AppendField(QStringLiteral("IsSelected"), ado::FieldType::Boolean);
    rs->AppendField(QStringLiteral("Ma_Stk_Chk_Data_No"), ado::FieldType::Text, 20);
    rs->AppendField(QStringLiteral("Store_ID"), ado::FieldType::Text, 10);
    rs->AppendField(QStringLiteral("Inpu_Date"), ado::FieldType::Text, 10);
    char text[32];
    for (int i = 0; i < rows; ++i) {
        rs->PutInteger(0);
        const int n = std::snprintf(text, sizeof text, "PD%010d", i);
        rs->PutText(text, n);
        rs->PutText("S01", 3);
        rs->PutText("2024-05-17", 10);
    }
    rs->FinishFill();
    return rs;
}

ado::RecordsetPtr recordset(int rows)
{
    static std::map<int, ado::RecordsetPtr> cache;
    auto& rs = cache[rows];
    if (!rs)
        rs = buildRecordset(rows);
    return rs;
}

void BM_FillRecordset(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(buildRecordset(int(state.range(0))));
    state.SetComplexityN(state.range(0));
}

void BM_Bind(benchmark::State& state)
{
    const auto rs = recordset(int(state.range(0)));
    flexgrid::FlexGrid grid;
    grid.resize(800, 600);
    for (auto _ : state) {
        grid.SetDataSource(rs);
        state.PauseTiming();
        grid.Clear();
        state.ResumeTiming();
    }
    grid.SetDataSource(rs);
    state.counters["recordset_MB"] = double(rs->MemoryBytes()) / 1e6;
    state.counters["grid_bound_KB"] = double(grid.Model()->MemoryBytes()) / 1e3;
    state.SetComplexityN(state.range(0));
}

void BM_SelectAll(benchmark::State& state)
{
    const auto rs = recordset(int(state.range(0)));
    flexgrid::FlexGrid grid;
    grid.resize(800, 600);
    grid.SetDataSource(rs);
    bool value = true;
    for (auto _ : state) {
        common::ToggleGridSelection(grid, 1, true, value);
        value = !value;
    }
    state.counters["grid_ticked_KB"] = double(grid.Model()->MemoryBytes()) / 1e3;
    state.SetComplexityN(state.range(0));
}

void BM_PaintPage(benchmark::State& state)
{
    const auto rs = recordset(int(state.range(0)));
    flexgrid::FlexGrid grid;
    grid.resize(800, 600);
    grid.SetDataSource(rs);
    common::ToggleGridSelection(grid, 1, true, true);
    grid.SetTopRow(grid.Rows() / 2);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        grid.render(&image);
    state.SetComplexityN(state.range(0));
}

constexpr int kSizes[] = {10000, 100000, 1000000};

void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : kSizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK(BM_FillRecordset)->Apply(sizes);
BENCHMARK(BM_Bind)->Apply(sizes);
BENCHMARK(BM_SelectAll)->Apply(sizes);
BENCHMARK(BM_PaintPage)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
