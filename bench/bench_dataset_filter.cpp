// A report that narrows a client dataset to one chamber per page, as the cold-chamber report's page
// header does (filtering off, the chamber's expression, filtering on), and reads a page of rows,
// against the floor of reading every row once. Rows come in runs of one chamber, as the carcass
// statement orders them; a page holds 50 rows. The ratio stays the same from 10,000 to 100,000 rows
// when narrowing costs what the page shows rather than the whole dataset.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/dataset/FakeChain.h"

namespace {

using namespace r08;
using dataset::testing::FakeChain;

constexpr int kChambers = 8;
constexpr int kRowsPerPage = 50;

std::unique_ptr<FakeChain> carcasses(int rows) {
    std::vector<dataset::testing::Row> data;
    data.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        data.push_back({dataset::testing::integer(1 + i * kChambers / rows), dataset::testing::integer(i),
                        dataset::testing::text(i % 2 ? "A" : "B")});
    auto chain = std::make_unique<FakeChain>(
        std::vector<db::ColumnDescription>{dataset::testing::column("ID_CAMARA", db::DataType::dtInt32),
                                           dataset::testing::column("SEQUENCIA_ABATE", db::DataType::dtInt32),
                                           dataset::testing::column("BANDA", db::DataType::dtWideString)},
        std::move(data));
    chain->cds.open();
    return chain;
}

void readEveryRow(benchmark::State &state) {
    const auto chain = carcasses(static_cast<int>(state.range(0)));
    dataset::ClientDataSet &cds = chain->cds;
    for (auto _ : state) {
        double sum = 0;
        for (cds.first(); !cds.eof(); cds.next())
            sum += cds.fieldByName("SEQUENCIA_ABATE").asFloat();
        benchmark::DoNotOptimize(sum);
    }
}

// Each page narrows the dataset to its chamber with "ID_CAMARA = n" and `more`, then reads its rows.
void pagesOfEachChamber(benchmark::State &state, const std::string &more) {
    const int rows = static_cast<int>(state.range(0));
    const auto chain = carcasses(rows);
    dataset::ClientDataSet &cds = chain->cds;
    const int pagesPerChamber = rows / kChambers / kRowsPerPage;
    for (auto _ : state) {
        double sum = 0;
        for (int chamber = 1; chamber <= kChambers; ++chamber)
            for (int page = 0; page < pagesPerChamber; ++page) {
                cds.setFiltered(false);
                cds.setFilter("ID_CAMARA = " + std::to_string(chamber) + more);
                cds.setFiltered(true);
                cds.setRecNo(page * kRowsPerPage + 1);
                for (int row = 0; row < kRowsPerPage && !cds.eof(); ++row, cds.next())
                    sum += cds.fieldByName("SEQUENCIA_ABATE").asFloat();
            }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["pages"] = pagesPerChamber * kChambers;
}

void chamberPerPage(benchmark::State &state) {
    pagesOfEachChamber(state, "");
}

// A filter that no index answers: each chamber's list is made once, then reused.
void chamberPerPageCompound(benchmark::State &state) {
    pagesOfEachChamber(state, " AND BANDA <> 'X'");
}

// A group per size, so that each size has its own floor.
[[maybe_unused]] const bool registered = [] {
    for (const int rows : {10000, 100000}) {
        const std::string group = "DatasetFilter" + std::to_string(rows / 1000) + "k_";
        benchmark::RegisterBenchmark((group + "Floor_ReadEveryRow").c_str(), readEveryRow)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "ChamberPerPage").c_str(), chamberPerPage)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "ChamberPerPageCompound").c_str(), chamberPerPageCompound)
            ->Arg(rows)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
