// The memory a player's own image takes to become a picture, each case in a process of its own
// so its peak is its own: a drawing of a normal size, a large photo-sized image, and hostile
// files (a header that claims 30,000 x 30,000 pixels, a truncated file). Prints the peak
// resident memory above the process's start for each, and the hostile cases against the goal:
// under 100 MB more than the normal drawing. Not a test: figures are printed, not asserted.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/image_io.h"
#include "model/picture_import.h"
#include "png_header_probe.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook::authoring;

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Line art of stripes and boxes over the whole image, with a colour in every box.
Image art(int width, int height) {
    Image image(width, height, 3, 255);
    const int cell = std::max(width, height) / 12;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            const bool line = x % cell < 5 || y % cell < 5;
            const int box = (x / cell) * 7 + (y / cell) * 3;
            p[0] = line ? 0 : static_cast<std::uint8_t>(80 + box * 37 % 170);
            p[1] = line ? 0 : static_cast<std::uint8_t>(80 + box * 53 % 170);
            p[2] = line ? 0 : static_cast<std::uint8_t>(80 + box * 71 % 170);
        }
    return image;
}

struct Figure {
    long kilobytes = -1;
    double seconds = 0.0;
    bool made = false;
};

// Imports the file in a child process; its peak memory above its start and the time taken.
Figure measure(const fs::path& file) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const long before = peakKilobytes();
        const auto start = std::chrono::steady_clock::now();
        const ImportedPicture picture = importPicture(file, kDefaultDetail);
        Figure figure{
            peakKilobytes() - before,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            picture.ok()};
        [[maybe_unused]] const auto written = write(pipeFds[1], &figure, sizeof figure);
        _exit(0);
    }
    close(pipeFds[1]);
    Figure figure;
    [[maybe_unused]] const auto got = read(pipeFds[0], &figure, sizeof figure);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return figure;
}

}  // namespace

int main() {
    const fs::path folder =
        fs::temp_directory_path() / ("huebook_import_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    writePng(folder / "drawing.png", art(1600, 1200));
    writePng(folder / "large.png", art(6000, 4000));
    std::ofstream(folder / "huge.png", std::ios::binary)
        << huebook::testing::pngHeaderOnly(30000, 30000);
    {
        std::ifstream in(folder / "drawing.png", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream(folder / "truncated.png", std::ios::binary)
            << bytes.substr(0, bytes.size() / 2);
    }
    std::printf("Import of a player's own image: peak resident memory above the start\n");
    const Figure normal = measure(folder / "drawing.png");
    std::printf("  %-34s %7.1f MB  %5.2f s  %s\n", "drawing 1600 x 1200 (the reference)",
                normal.kilobytes / 1024.0, normal.seconds, normal.made ? "made" : "REFUSED");
    int status = 0;
    const struct {
        const char* name;
        const char* file;
        bool hostile;
    } cases[] = {{"large image 6000 x 4000", "large.png", false},
                 {"header claiming 30000 x 30000", "huge.png", true},
                 {"truncated PNG", "truncated.png", true}};
    for (const auto& c : cases) {
        const Figure figure = measure(folder / c.file);
        const double above = (figure.kilobytes - normal.kilobytes) / 1024.0;
        const bool ok = !c.hostile || (above < 100.0 && !figure.made);
        std::printf("  %-34s %7.1f MB  %5.2f s  %s  %+.1f MB against the drawing%s\n", c.name,
                    figure.kilobytes / 1024.0, figure.seconds, figure.made ? "made" : "refused",
                    above, c.hostile ? (ok ? "  goal < +100 MB and refused: ok" : "  MISSED") : "");
        if (!ok)
            status = 1;
    }
    fs::remove_all(folder);
    return status;
}
