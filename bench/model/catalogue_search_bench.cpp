// The library search on a synthetic catalogue of 10,000 pictures: building the index once,
// and each keystroke's search as a player types a word, makes a slip, or finds nothing.
// Prints each keystroke's time against its goal: well inside one frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/catalogue_search.h"

namespace huebook {
namespace {

constexpr int kPictures = 10'000;

// A small random generator, the same catalogue on every run.
struct Random {
    // Any seed but zero works: the shifts and xors below would turn a zero state into zero for
    // good.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // A xorshift step, then the remainder, giving 0 to n - 1. n must not be zero. The slight bias
    // of the remainder does not matter for picking words.
    std::size_t below(std::size_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state % n);
    }
};

// The order of the draws is part of the result: adding a word to a list or moving a call to random
// changes the pictures that follow, and times are then no longer comparable with earlier runs.
// Some words carry accents so that plain queries such as "creme castle" have something to meet.
std::vector<JsonLevelDataRef> syntheticCatalogue() {
    const std::vector<std::string> adjectives = {
        "red",    "sleeping", "little", "happy", "ancient", "frozen",  "golden", "tiny",
        "wild",   "autumn",   "summer", "night", "crème",   "château", "blue",   "giant",
        "hidden", "quiet",    "windy",  "sunny", "old",     "young",   "brûlée", "lucky"};
    const std::vector<std::string> nouns = {
        "tiger",  "flower", "castle",    "engine", "garden",  "forest",  "river",  "boat",
        "rose",   "owl",    "mushroom",  "train",  "cake",    "bicycle", "dancer", "lighthouse",
        "island", "dragon", "butterfly", "market", "village", "balloon", "pizza",  "snowman"};
    const std::vector<std::string> categories = {"Animals", "Flowers",  "Food",    "Nature",
                                                 "Human",   "Vehicles", "Fantasy", "Places",
                                                 "Sea",     "Holidays", "Music",   "Sport"};
    std::vector<JsonLevelDataRef> entries;
    Random random;
    for (int i = 0; i < kPictures; ++i) {
        auto record = std::make_shared<JsonLevelData>();
        // The name is unique, while the number in the title repeats every 2000 pictures:
        // picture_17 and picture_2017 both have a title word ending in 17, and each such number is
        // shared by five pictures.
        record->name = "picture_" + std::to_string(i);
        record->category = categories[random.below(categories.size())];
        record->title = adjectives[random.below(adjectives.size())];
        record->title.append(" ").append(nouns[random.below(nouns.size())]);
        // A numbered word per picture too, as a large library has many distinct words.
        record->title.append(" ")
            .append(nouns[random.below(nouns.size())])
            .append(std::to_string(i % 2000));
        // Drawn from tag0 to tag399, so a tag falls on about 75 pictures (30,000 draws over 400).
        // The same tag can come twice on one picture.
        for (int t = 0; t < 3; ++t)
            record->tags.push_back("tag" + std::to_string(random.below(400)));
        entries.push_back(std::move(record));
    }
    return entries;
}

const std::vector<JsonLevelDataRef>& catalogue() {
    static const std::vector<JsonLevelDataRef> entries = syntheticCatalogue();
    return entries;
}

// Indexed on the first call. Keystroke fetches it before its loop, so the build does not count as
// search time.
const CatalogueSearch& searchIndex() {
    static const CatalogueSearch search = [] {
        CatalogueSearch s;
        s.index(catalogue());
        return s;
    }();
    return search;
}

// Starts from a new, empty index in each iteration, so the time covers filling it and freeing it
// again.
void IndexBuild(benchmark::State& state) {
    for (auto _ : state) {
        CatalogueSearch search;
        search.index(catalogue());
        benchmark::DoNotOptimize(search.size());
    }
}
BENCHMARK(IndexBuild)->Unit(benchmark::kMillisecond);

// What a keystroke searches for, from the first letter to a whole phrase.
const char* const kQueries[] = {"t",         "tig",          "tiger",       "tigre",
                                "red flowr", "creme castle", "kountrysyde", "animals tag12"};

// The benchmark's argument is an index into kQueries. Freeing the result is part of the time, as
// it happens inside the loop.
void Keystroke(benchmark::State& state) {
    const CatalogueSearch& search = searchIndex();
    const char* query = kQueries[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state) {
        auto result = search.find(query);
        found = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    // The label is more than decoration: FigureReporter keeps it and prints it as the name of the
    // keystroke.
    state.SetLabel(std::string("\"") + query + "\", " + std::to_string(found) + " found");
}
// DenseRange includes both ends, hence the minus one: eight queries give Keystroke/0 to
// Keystroke/7.
BENCHMARK(Keystroke)->DenseRange(0, std::size(kQueries) - 1)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's fastest repetition for the figures.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Leaves out failed runs and the mean, median and similar rows that repetitions add;
            // those are not measurements of their own.
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // Put together from function and argument, as in "Keystroke/3", which is the key
            // printFigures looks up.
            const std::string name = run.run_name.function_name +
                                     (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            // The adjusted time comes in the benchmark's own unit, so this division holds only
            // while each BENCHMARK above is registered in milliseconds.
            const double seconds = run.GetAdjustedRealTime() / 1000.0;  // reported in ms
            auto [it, fresh] = seconds_.try_emplace(name, seconds);
            if (!fresh && seconds < it->second)
                it->second = seconds;
            labels_[name] = run.report_label;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Each keystroke's search against its goal; false when one misses it or is missing.
    bool printFigures() const {
        constexpr double kGoalMs = 4.0;  // a quarter of a 60 Hz frame
        std::printf("\nlibrary search, %d synthetic pictures, fastest of the runs\n", kPictures);
        bool allMet = true;
        // A missing index build is passed over and does not affect the result; only the keystrokes
        // have a goal.
        if (auto build = seconds_.find("IndexBuild"); build != seconds_.end())
            std::printf("  %-44s %8.2f ms  (once per library, for information)\n", "index build",
                        build->second * 1000.0);
        // Goes by the queries rather than by what was recorded, so a keystroke left out by a
        // filter is listed as not measured and fails the run.
        for (std::size_t q = 0; q < std::size(kQueries); ++q) {
            const std::string name = "Keystroke/" + std::to_string(q);
            const auto found = seconds_.find(name);
            if (found == seconds_.end()) {
                std::printf("  %-44s not measured\n", name.c_str());
                allMet = false;
                continue;
            }
            const double ms = found->second * 1000.0;
            const bool met = ms <= kGoalMs;
            allMet = allMet && met;
            // at() finds its entry because ReportRuns writes a label for each name it gives a
            // time.
            const std::string what = "keystroke " + labels_.at(name);
            std::printf("  %-44s %8.2f ms  (target <= %.0f ms) %s\n", what.c_str(), ms, kGoalMs,
                        met ? "ok" : "MISSED");
        }
        return allMet;
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, std::string> labels_;
};

}  // namespace
}  // namespace huebook

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program here, before any time is spent measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    huebook::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The exit status carries the verdict, so a script can tell a missed goal without reading the
    // table.
    return reporter.printFigures() ? 0 : 1;
}
