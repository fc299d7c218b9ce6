// One process, one run: every case side by side, so that the ratios hold on a noisy machine.
// Google Benchmark's own flags pass through (e.g. --benchmark_filter=effect/Repeat).
#include <benchmark/benchmark.h>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "anchor_cases.h"
#include "effect_cases.h"
#include "growth_cases.h"
#include "host_floor_cases.h"
#include "opencl_cases.h"
#include "results_table.h"
#include "row_span_cases.h"

int main(int argc, char** argv) {
    // Defaults that keep a full run within minutes; later flags on the command line win. The
    // repetitions of all cases run in random order, so that a spell of a slow machine spreads
    // over every case instead of falling on a few, and the ratios between cases hold.
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=7";
    char minTime[] = "--benchmark_min_time=0.1";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.end(), {repetitions, minTime, aggregatesOnly, interleaving});
    // --baseline=PATH: another build of the module, whose times each effect case is set
    // against; every other flag is Google Benchmark's.
    const std::string_view baselineFlag = "--baseline=";
    std::optional<std::string> baselineModule;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, baselineFlag.size()) == baselineFlag) {
            baselineModule = std::string(arg.substr(baselineFlag.size()));
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    pqbench::registerAnchorCases();
    pqbench::registerHostFloorCases();
    pqbench::registerEffectCases(baselineModule);
    pqbench::registerGrowthCases();
    pqbench::registerRowSpanCases();
    pqbench::registerOpenClCases();

    std::cerr << "Running the cases' repetitions in random order; each median is reported as "
                 "its last repetition ends, the table after all of them.\n";
    pqbench::ResultsTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    table.print(std::cout);
    pqbench::releaseOpenClCases();
    benchmark::Shutdown();
    return 0;
}
