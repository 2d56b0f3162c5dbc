// Loading and point lookups of a large synthetic picture, each fast path next to the literal
// algorithm it replaces. Prints the ratios at the end.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "lookup_reference.h"
#include "model/level_file.h"
#include "model/picture_data.h"
#include "plain_decode.h"
#include "synthetic_picture.h"
#include "widen_reference.h"

namespace huebook {
namespace {

using bench::decodeOnly;

// The picture, its file, and the pixels looked up, made once.
struct Fixture {
    // The encoded file, kept after the first load because the load and decode benchmarks read it
    // again in each iteration.
    std::vector<std::uint8_t> bytes;
    PictureData picture;
    // xs, ys and colors run in parallel: entry i of each makes up lookup i.
    std::vector<std::int32_t> xs;
    std::vector<std::int32_t> ys;
    std::vector<std::int32_t> colors;
    std::size_t runs = 0;
    std::size_t indexBytes = 0;
    // Empty while all is well. Holds either the load error or the first lookup that differed, and
    // the lookup benchmarks skip with it as their reason.
    std::string mismatch;

    Fixture() {
        bytes = synthetic::levelFileBytes(synthetic::makePicture({}));
        BinaryReader reader(bytes);
        PictureReadResult loaded = PictureData::Deserialize(reader);
        if (!loaded.ok()) {
            mismatch = loaded.error;
            return;
        }
        picture = std::move(*loaded.picture);
        for (const Region* region : picture.AllRegions) {
            runs += region->Ranges.size();
        }
        // A separate index, built only to learn its size for the line printed below; it is gone
        // when the constructor ends.
        RegionIndex index;
        index.build(picture.AllRegions, picture.Width, picture.Height);
        indexBytes = index.memoryBytes();
        // The fixed seed gives the same pixels on every run, so times of two runs can be compared.
        synthetic::Random random(42);
        for (int i = 0; i < 1'000'000; ++i) {
            // Coordinates are drawn below the picture's width and height, and the colour is an
            // index below the size of ColorDatas. Colour and pixel are drawn independently, so a
            // colour lookup often asks for a colour that is not at that pixel.
            xs.push_back(random.below(picture.Width));
            ys.push_back(random.below(picture.Height));
            colors.push_back(random.below(static_cast<std::int32_t>(picture.ColorDatas.size())));
        }
        std::printf(
            "synthetic picture: %d x %d, %zu colours, %zu regions, %zu runs, %zu bytes; "
            "lookup index %zu bytes\n",
            picture.Width, picture.Height, picture.ColorDatas.size(), picture.AllRegions.size(),
            runs, bytes.size(), indexBytes);
    }

    // The indexed answers must be the literal ones; checked once, outside the timed loops.
    const std::string& checkLookups() {
        // Shared by all callers, so only the first lookup benchmark pays for the comparison. It
        // also makes the first lookups on the picture, so the index that waits for them is built
        // before any lookup is timed.
        static bool checked = false;
        if (!checked && mismatch.empty()) {
            checked = true;
            // Stops at the first difference, whose pixel goes into the message. The comparison is
            // between pointers: both ways must return the same Region object, not just an equal
            // one. The colour form is compared for the first 100,000 pixels, the ones its
            // benchmarks use.
            for (std::size_t i = 0; i < xs.size() && mismatch.empty(); ++i) {
                if (picture.GetRegion(xs[i], ys[i]) != reference::regionAt(picture, xs[i], ys[i]) ||
                    (i < kColorLookups &&
                     picture.GetRegion(xs[i], ys[i], colors[i]) !=
                         reference::regionOfColorAt(picture, xs[i], ys[i], colors[i]))) {
                    mismatch = "lookups differ at pixel " + std::to_string(xs[i]) + ", " +
                               std::to_string(ys[i]);
                }
            }
        }
        return mismatch;
    }

    // The colour form scans every run of a colour; fewer pixels keep its literal run short.
    static constexpr std::size_t kColorLookups = 100'000;
};

// Built on first use. main calls it before the benchmarks, so making the picture is not timed and
// its summary line stands above the table.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// The load as a whole. A new reader is made in each iteration because reading uses it up, and
// freeing the loaded picture counts in the time.
void LoadWithFastWidening(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        BinaryReader reader(f.bytes);
        PictureReadResult loaded = PictureData::Deserialize(reader);
        benchmark::DoNotOptimize(loaded.picture);
    }
    state.SetLabel("Deserialize: checks, widening (the index waits for the first lookup)");
}

// The slow side of the first ratio: the same bytes, but widened by the reference algorithm after a
// plain decode. indexRegions comes before the widening here and in WideningOnly, so both start
// from a picture prepared the same way.
void LoadWithLiteralWidening(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        PictureData picture = decodeOnly(f.bytes);
        picture.indexRegions();
        reference::widen(picture);
        benchmark::DoNotOptimize(picture);
    }
    state.SetLabel("decode, pairwise-scan widening");
}

// The parts of a load on their own, on a decoded picture made outside the timed part.
void WideningOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // ExpandRanges changes the picture in place, so each iteration needs a fresh one, decoded
        // while the clock is stopped. The picture is freed at the end of the iteration with the
        // clock running, so that cost stays in the figure.
        state.PauseTiming();
        PictureData picture = decodeOnly(f.bytes);
        picture.indexRegions();
        state.ResumeTiming();
        PictureData::ExpandRanges(picture);
        benchmark::DoNotOptimize(picture);
    }
    state.SetLabel("ExpandRanges");
}

void IndexBuildOnly(benchmark::State& state) {
    Fixture& f = fixture();
    // Declared outside the loop, so one object is rebuilt again and again and its own construction
    // and destruction are not timed.
    RegionIndex index;
    for (auto _ : state) {
        index.build(f.picture.AllRegions, f.picture.Width, f.picture.Height);
        benchmark::DoNotOptimize(index);
    }
    state.SetLabel("RegionIndex::build");
}

// The floor that a load is measured against: the bytes turned into runs, with no widening.
// printRatios uses it as the denominator for the synthetic picture.
void DecodeOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        PictureData picture = decodeOnly(f.bytes);
        benchmark::DoNotOptimize(picture);
    }
    state.SetLabel("bytes to runs only");
}

// Runs lookups 0 to count - 1 in each iteration. The lookup is a template parameter, so the
// compiler can inline the lambda and the loop adds little to what is measured.
template <typename Lookup>
void lookupLoop(benchmark::State& state, std::size_t count, Lookup lookup) {
    Fixture& f = fixture();
    // A fast lookup that gives wrong answers has no meaningful time, so a mismatch, or a picture
    // that failed to load, skips the benchmark.
    if (const std::string& mismatch = f.checkLookups(); !mismatch.empty()) {
        state.SkipWithError(mismatch.c_str());
        return;
    }
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Adding up the returned pointers makes each result count, so the compiler cannot drop
            // a lookup. A null result adds nothing.
            sum += reinterpret_cast<std::uintptr_t>(lookup(f, i));
        }
        benchmark::DoNotOptimize(sum);
    }
    // Lets the table show lookups per second: 3 iterations of 1,000,000 pixels count as 3,000,000
    // items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

// Goes over the same pixels in the same order as GetRegionScan, so the ratio of their times is the
// ratio per lookup.
void GetRegionIndexed(benchmark::State& state) {
    lookupLoop(state, fixture().xs.size(),
               [](Fixture& f, std::size_t i) { return f.picture.GetRegion(f.xs[i], f.ys[i]); });
}

void GetRegionScan(benchmark::State& state) {
    lookupLoop(state, fixture().xs.size(), [](Fixture& f, std::size_t i) {
        return reference::regionAt(f.picture, f.xs[i], f.ys[i]);
    });
}

// Both colour benchmarks stop at kColorLookups; a different count on one side would falsify their
// ratio.
void GetRegionOfColorIndexed(benchmark::State& state) {
    lookupLoop(state, Fixture::kColorLookups, [](Fixture& f, std::size_t i) {
        return f.picture.GetRegion(f.xs[i], f.ys[i], f.colors[i]);
    });
}

void GetRegionOfColorScan(benchmark::State& state) {
    lookupLoop(state, Fixture::kColorLookups, [](Fixture& f, std::size_t i) {
        return reference::regionOfColorAt(f.picture, f.xs[i], f.ys[i], f.colors[i]);
    });
}

// The same load and plain decode of the pictures the play benchmarks play: /0 the synthetic
// picture of 600 regions in 30 colours, /1 the largest shipped picture (its level file as
// the game parses it, after gunzip).
std::vector<std::vector<std::uint8_t>>& playedPictures() {
    static std::vector<std::vector<std::uint8_t>> list = [] {
        // The synthetic picture always takes place 0. If no shipped picture can be read the list
        // has one entry, and the /1 benchmarks find nothing at their index.
        std::vector<std::vector<std::uint8_t>> made{bench::syntheticLevelBytes()};
        // The environment variable takes precedence over the path compiled in. It is read once,
        // when the list is first made.
        const char* assets = std::getenv("HUEBOOK_ASSETS_DIR");
        if (auto largest = bench::largestShippedPicture(assets ? assets : HUEBOOK_BENCH_ASSETS)) {
            if (auto bytes = bench::levelBytes(*largest)) {
                std::printf("largest shipped picture: %s, %zu regions\n", largest->name.c_str(),
                            largest->regions);
                made.push_back(std::move(*bytes));
            }
        }
        return made;
    }();
    return list;
}

void LoadPlayed(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    // Skipping keeps the other benchmarks running, but the /1 pair then has no time, so
    // printRatios calls it not measured and the program ends with status 1.
    if (index >= playedPictures().size()) {
        state.SkipWithError("no shipped picture read");
        return;
    }
    const std::vector<std::uint8_t>& bytes = playedPictures()[index];
    for (auto _ : state) {
        BinaryReader reader(bytes);
        PictureReadResult loaded = PictureData::Deserialize(reader);
        benchmark::DoNotOptimize(loaded.picture);
    }
}

// The counterpart of LoadPlayed on the same bytes, so their ratio shows what the checks and the
// widening add to decoding.
void DecodePlayed(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= playedPictures().size()) {
        state.SkipWithError("no shipped picture read");
        return;
    }
    const std::vector<std::uint8_t>& bytes = playedPictures()[index];
    for (auto _ : state) {
        PictureData picture = decodeOnly(bytes);
        benchmark::DoNotOptimize(picture);
    }
}

BENCHMARK(LoadWithFastWidening)->Unit(benchmark::kMillisecond);
// Each Arg becomes part of the name, as in "LoadPlayed/0". printRatios looks benchmarks up by
// these names, so an argument changed here must be changed there too.
BENCHMARK(LoadPlayed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePlayed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadWithLiteralWidening)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(WideningOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexBuildOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(GetRegionIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(GetRegionScan)->Unit(benchmark::kMillisecond);
BENCHMARK(GetRegionOfColorIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(GetRegionOfColorScan)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, the fastest one: the least disturbed by other work on the machine.
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                const std::string name = run.run_name.function_name +
                                         (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                // The value is in the benchmark's own unit, milliseconds for those registered
                // above. Only ratios are made from it, so the unit cancels out as long as both
                // sides of a pair share it.
                const double seconds = run.GetAdjustedRealTime();
                const auto known = seconds_.find(name);
                if (known == seconds_.end() || seconds < known->second) {
                    seconds_[name] = seconds;
                }
            }
        }
        // The base class still gets all runs, the skipped and aggregate ones included, so the
        // printed table is complete.
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints slow / fast (fastest repetitions) with its target; false when a pair is missing or
    // misses its target.
    bool printRatios() const {
        struct Pair {
            const char* what;
            const char* numerator;
            const char* denominator;
            double target;
            // The direction of the target. True asks for a speed-up of at least the target, false
            // for a cost of at most the target.
            bool atLeast;
        };
        // For example, 800 ms literal against 20 ms fast is 40x and meets the first target of 20,
        // while a load of 7 ms over a decode of 2 ms is 3.5x and misses a limit of 3.
        const Pair pairs[] = {
            {"literal / fast widening load", "LoadWithLiteralWidening", "LoadWithFastWidening", 20,
             true},
            {"fast load / plain decode", "LoadWithFastWidening", "DecodeOnly", 3, false},
            {"load / plain decode, 600-region synthetic", "LoadPlayed/0", "DecodePlayed/0", 3,
             false},
            {"load / plain decode, largest shipped", "LoadPlayed/1", "DecodePlayed/1", 3, false},
            {"literal / indexed GetRegion(x, y)", "GetRegionScan", "GetRegionIndexed", 50, true},
            {"literal / indexed GetRegion(x, y, colour)", "GetRegionOfColorScan",
             "GetRegionOfColorIndexed", 50, true},
        };
        bool allMet = true;
        std::printf("\nratios\n");
        for (const Pair& pair : pairs) {
            const auto n = seconds_.find(pair.numerator);
            const auto d = seconds_.find(pair.denominator);
            // The last test also keeps a time of zero from becoming a divisor. A pair without both
            // times counts as a miss, so a filtered run cannot report success.
            if (n == seconds_.end() || d == seconds_.end() || d->second <= 0) {
                std::printf("  %-44s not measured\n", pair.what);
                allMet = false;
                continue;
            }
            const double ratio = n->second / d->second;
            const bool met = pair.atLeast ? ratio >= pair.target : ratio <= pair.target;
            allMet = allMet && met;
            std::printf("  %-44s %8.1fx  (target %s %.0fx) %s\n", pair.what, ratio,
                        pair.atLeast ? ">=" : "<=", pair.target, met ? "ok" : "MISSED");
        }
        // The first lookup builds the index, outside the load; with it the load compares as:
        const auto load = seconds_.find("LoadWithFastWidening");
        const auto index = seconds_.find("IndexBuildOnly");
        const auto decode = seconds_.find("DecodeOnly");
        // Printed only when all three times are there, and without effect on the result. A load of
        // 20 ms and an index of 10 ms over a decode of 10 ms show as 3.0x.
        if (load != seconds_.end() && index != seconds_.end() && decode != seconds_.end()) {
            std::printf("  %-44s %8.1fx  (for information)\n", "load and index build / decode",
                        (load->second + index->second) / decode->second);
        }
        return allMet;
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace huebook

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Called for its effect: the picture is made and checked for loading now instead of inside
    // whichever benchmark runs first.
    huebook::fixture();
    huebook::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Status 0 needs each ratio both measured and within its target.
    return reporter.printRatios() ? 0 : 1;
}
