// Collects the median wall time of every case as Google Benchmark reports it, and prints the
// one results table: per case its median, output megapixels per second and its ratios to the
// anchors, then the cost-growth table and the targets with whether each is met.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_registry.h"

namespace pqbench {

class ResultsTable : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // Markdown tables, so that a run can be pasted into the results file as it stands.
    void print(std::ostream& out) const;

private:
    std::optional<double> medianMs(const std::string& name) const;
    std::optional<double> find(CaseKind kind, Depth depth, int threads, TilingMode mode = 0,
                               double blend = 0, int border = -1, bool baseline = false) const;
    bool hasBaseline() const;
    void printMainTable(std::ostream& out) const;
    void printGrowthTable(std::ostream& out) const;
    void printTargets(std::ostream& out) const;
    std::optional<double> nsPerPixel(const CaseInfo& info) const;
    // The case of the same series (mode, blend, depth, threads) with the smallest output.
    const CaseInfo* smallestOfSeries(const CaseInfo& info) const;

    std::map<std::string, double> medianMs_;
    std::map<std::string, std::string> errors_;
    int repetitions_ = 0;
};

}  // namespace pqbench
