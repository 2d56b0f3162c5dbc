#pragma once
// A console reporter that also prints, at the end, each benchmark's fastest
// repetition as a ratio to one baseline benchmark's, in main-thread CPU time
// (what a frame costs the phone's UI thread) and wall time (which adds the
// software GPU's drawing threads).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace huebook::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // baseline: the function name of the benchmark the others are divided by.
    explicit RatioReporter(std::string baseline, std::string title)
        : baseline_(std::move(baseline)), title_(std::move(title)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            const Times times{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            auto [it, fresh] = fastest_.try_emplace(name, times);
            if (!fresh) {
                it->second.wall = std::min(it->second.wall, times.wall);
                it->second.cpu = std::min(it->second.cpu, times.cpu);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        auto base = fastest_.find(baseline_);
        if (base == fastest_.end() || base->second.wall <= 0.0 || base->second.cpu <= 0.0)
            return;
        std::printf("\n%s, fastest of the runs:\n", title_.c_str());
        std::printf("  %-24s %14s %14s\n", "", "main-thread CPU", "wall (with GPU)");
        for (const auto& [name, t] : fastest_)
            std::printf("  %-24s %6.2fx %6.3fms %6.2fx %7.3fms\n", name.c_str(),
                        t.cpu / base->second.cpu, t.cpu, t.wall / base->second.wall, t.wall);
    }

private:
    struct Times {
        double wall = 0.0;
        double cpu = 0.0;
    };
    std::string baseline_;
    std::string title_;
    std::map<std::string, Times> fastest_;
};

}  // namespace huebook::bench
