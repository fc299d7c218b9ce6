// One process, one run: every case side by side, so that the ratios hold on a noisy machine.
// Google Benchmark's own flags pass through (e.g. --benchmark_filter=effect/Repeat).
#include <benchmark/benchmark.h>

#include <iostream>
#include <vector>

#include "anchor_cases.h"
#include "effect_cases.h"
#include "growth_cases.h"
#include "host_floor_cases.h"
#include "results_table.h"

int main(int argc, char** argv) {
    // Defaults that keep a full run within minutes; later flags on the command line win.
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=7";
    char minTime[] = "--benchmark_min_time=0.1";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, minTime, aggregatesOnly});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    pqbench::registerAnchorCases();
    pqbench::registerHostFloorCases();
    pqbench::registerEffectCases();
    pqbench::registerGrowthCases();

    pqbench::ResultsTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    table.print(std::cout);
    benchmark::Shutdown();
    return 0;
}
