// The memory a hostile picture file can take: the peak resident memory of loading it as the
// game loads a download (unpack within the bound, then parse), against loading the largest
// shipped picture the same way. The probes are the small gzip that unpacks to millions of
// regions and the tiny file declaring a picture 8192 rows tall; both must be refused, and
// neither may take more than 100 MB beyond the normal picture.
//
// Each load runs in a child process of its own, so one case's freed heap cannot hide the
// next one's pages; the child reports its peak over its resident memory at the start.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "hostile_level_files.h"
#include "model/gzip.h"
#include "model/level_file.h"
#include "model/picture_data.h"

namespace {

using huebook::bench::mebibytes;

constexpr double kGoalMegabytesOverNormal = 100.0;

std::size_t residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            std::size_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

struct Load {
    bool loaded = false;
    std::size_t peakOverStart = 0;
    bool measured = false;
};

// Loads the packed bytes as a download is loaded, in a child process; what it took.
Load loadInChild(const std::vector<std::uint8_t>& packed) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        Load load;
        const std::size_t start = residentBytes();
        load.measured = huebook::bench::resetPeakResident() && start > 0;
        if (auto bytes = huebook::gunzip(packed, huebook::kMaxLevelFileBytes)) {
            huebook::BinaryReader reader(*bytes);
            huebook::PictureReadResult read = huebook::PictureData::Deserialize(reader);
            load.loaded = read.ok();
        }
        const std::size_t peak = huebook::bench::peakResidentBytes();
        load.peakOverStart = peak > start ? peak - start : 0;
        const auto written = ::write(pipeEnds[1], &load, sizeof load);
        ::_exit(written == sizeof load ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    Load load;
    const bool read = child > 0 && ::read(pipeEnds[0], &load, sizeof load) == sizeof load;
    ::close(pipeEnds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return read ? load : Load{};
}

}  // namespace

int main() {
    const std::optional<huebook::bench::PictureFile> largest =
        huebook::bench::largestShippedPicture(HUEBOOK_BENCH_ASSETS);
    std::optional<std::vector<std::uint8_t>> normalBytes =
        largest ? huebook::bench::levelBytes(*largest) : std::nullopt;
    if (!normalBytes) {
        std::printf("hostile files: no shipped picture to compare with\n");
        return 1;
    }
    const std::vector<std::uint8_t> normal = huebook::gzipBytes(*normalBytes);
    const std::vector<std::uint8_t> bomb = huebook::test::manyRegionsGzipBomb();
    const std::vector<std::uint8_t> tall = huebook::gzipBytes(huebook::test::tallLevelFile());

    const Load normalLoad = loadInChild(normal);
    std::printf("\nPeak resident memory of loading a picture file as a download is loaded:\n");
    std::printf("  %-44s %8.1f MiB (%s, %zu regions, loads: %s)\n", "normal: largest shipped",
                mebibytes(normalLoad.peakOverStart), largest->name.c_str(), largest->regions,
                normalLoad.loaded ? "yes" : "NO");
    bool ok = normalLoad.measured && normalLoad.loaded;
    struct Probe {
        const char* name;
        const std::vector<std::uint8_t>& packed;
    };
    for (const Probe& probe :
         {Probe{"8.3 million regions (gzip bomb)", bomb}, Probe{"a height of 8192", tall}}) {
        const Load load = loadInChild(probe.packed);
        const double over = mebibytes(load.peakOverStart) - mebibytes(normalLoad.peakOverStart);
        const bool probeOk = load.measured && !load.loaded && over < kGoalMegabytesOverNormal;
        ok = ok && probeOk;
        std::printf(
            "  %-44s %8.1f MiB, %+.1f MiB over normal (goal under %+.0f, %zu KB packed, "
            "refused: %s): %s\n",
            probe.name, mebibytes(load.peakOverStart), over, kGoalMegabytesOverNormal,
            probe.packed.size() / 1024, load.loaded ? "NO" : "yes", probeOk ? "ok" : "MISSED");
    }
    return ok ? 0 : 1;
}
