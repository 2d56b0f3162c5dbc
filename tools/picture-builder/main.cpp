// picture-builder: makes one picture of the library from line art, or draws a contact sheet.
//
//   picture-builder build --input ART.svg|ART.png --name NAME --out DIR [settings]
//   picture-builder contact-sheet --title TITLE --font FONT.ttf --list LIST.tsv --out SHEET.png
//
// build writes DIR/NAME.level (raw level file), NAME.txt (the same, gzip), NAME_line.png,
// NAME_thumb.png (uncoloured), NAME_color.png (finished) and NAME.json (figures), and prints one
// report line. Bad input exits with status 1 and a message on stderr; bad arguments with 2.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "contact_sheet.h"
#include "model/backdrop.h"
#include "model/image_io.h"
#include "model/picture_assembly.h"
#include "model/segmentation.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;
using namespace huebook::tools;
using namespace huebook::authoring;

// Side of the square the art is drawn and segmented on. The margin option is capped at a quarter
// of it, 512, which leaves at least 1024 pixels for the art.
constexpr int kPictureSize = 2048;

void usage() {
    std::fprintf(
        stderr,
        "usage: picture-builder build --input FILE --name NAME --out DIR\n"
        "         [--margin PX] [--max-colors N] [--min-number-size PX] [--seed N]\n"
        "         [--dark-threshold 0..255] [--thick-dark-radius PX]\n"
        "         [--merge-distance DE] [--min-color-distance DE2000]\n"
        "         [--max-shades-per-hue N] [--recolor]\n"
        "         [--backdrop auto|none|STYLE] [--backdrop-theme THEME] [--target-regions N]\n"
        "       picture-builder contact-sheet --title T --font TTF --list TSV --out PNG\n");
}

// Options as name -> value; flags get "1". Returns false on a stray argument.
bool parseOptions(int argc, char** argv, std::map<std::string, std::string>& options) {
    // Starts at 2 because argv[1] is the mode, which main reads itself.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0)
            return false;
        if (arg == "--recolor") {
            options[arg] = "1";
        } else if (i + 1 < argc) {
            // The next argument is taken as the value whatever it looks like, so "--seed -1" gets
            // as far as the range check in readInt. An option given twice keeps its last value.
            options[arg] = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

// The name becomes part of the output file names and is put into the JSON report without escaping.
// Refusing dots, slashes and quotes keeps the files in the output folder and the report well
// formed.
bool isFileSafe(const std::string& name) {
    if (name.empty())
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    return true;
}

// Reads an integer option within [low, high]; false when it is not one.
bool readInt(const std::map<std::string, std::string>& options, const std::string& key, int low,
             int high, int& value) {
    // A missing option counts as success and leaves value alone, so the caller's initial value is
    // the default.
    auto it = options.find(key);
    if (it == options.end())
        return true;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The first test catches text with no number, the second trailing text such as "12px". A
    // number too large for long comes back as the type's limit, which lies outside the ranges used
    // here and is refused as well.
    if (end == it->second.c_str() || *end != '\0' || v < low || v > high) {
        std::fprintf(stderr, "picture-builder: %s wants a whole number from %d to %d\n",
                     key.c_str(), low, high);
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// The box of every region and outline pixel; none when the picture has neither.
std::optional<PixelBox> extentOf(const Segmentation& segmentation) {
    // Starts inside out, so the first pixel found sets all four sides, and an x1 still at -1 means
    // that none was found.
    PixelBox box{segmentation.width, segmentation.height, -1, -1};
    for (int y = 0; y < segmentation.height; ++y)
        for (int x = 0; x < segmentation.width; ++x)
            if (segmentation.pixelRegion[static_cast<std::size_t>(y) * segmentation.width + x] !=
                kBackgroundPixel) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                // One past the pixel, since the box's ends are exclusive: a lone pixel at (5, 7)
                // gives 5, 7, 6, 8.
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    if (box.x1 < 0)
        return std::nullopt;
    return box;
}

// Whether a box is more than a few pixels away from filling the margin, centred.
bool needsRefit(const PixelBox& box, int size, int margin) {
    constexpr int kSlack = 8;
    // The longer side decides, because a wide or tall drawing fills the margin in one direction
    // only.
    const int side = std::max(box.x1 - box.x0, box.y1 - box.y0);
    // With size 2048 and margin 64, a side under 1904 is too short. The sum of two opposite edges
    // minus size is twice the distance from the centre, so a slack of 8 allows 4 pixels: a box
    // from 74 to 1984 is off by 10 and is placed again.
    return side < size - 2 * margin - 2 * kSlack || std::abs(box.x0 + box.x1 - size) > kSlack ||
           std::abs(box.y0 + box.y1 - size) > kSlack;
}

// FNV-1a of a name: what varies the backdrop from one picture to the next, the same on every
// run.
std::uint32_t hashOf(const std::string& text) {
    // The multiplication wraps at 32 bits, as the hash requires. Changing the constants or the
    // order of the steps would give existing names different backdrops.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

// What build collects from the backdrop options for segmentOnBackdrop. The target counts the art's
// own regions too, and the backdrop's cell size is filled in later, once the open page is known.
struct BackdropRequest {
    Backdrop backdrop;
    int targetRegions = 170;
};

// A finger-sized cell on the fitted phone view, and one small enough that a few always show.
constexpr double kSmallestCell = 100;
constexpr double kLargestCell = 460;

// Lays the art on the backdrop and cuts it, with cells sized so that the art's regions and
// the backdrop's come to about the target: the page the art leaves open is shared out among
// the cells it still needs. Up to two corrections follow when the count is well off (the art
// covers some cells and cuts others in two), within the cell sizes allowed.
Segmentation segmentOnBackdrop(const Image& art, const Segmentation& alone, BackdropRequest request,
                               SegmentationSettings settings) {
    const std::size_t n = alone.pixelRegion.size();
    const std::size_t open = static_cast<std::size_t>(
        std::count(alone.pixelRegion.begin(), alone.pixelRegion.end(), kBackgroundPixel));
    const int artRegions = static_cast<int>(alone.regionColor.size());
    // Line art is coloured from our own palette: its backdrop is line art too, white cells
    // that the palette colours with the rest.
    if (alone.recolored)
        request.backdrop.tones.assign(2, Tone{255, 255, 255});
    // With a target of 170, art of 120 regions leaves 50 for the backdrop. Art that is near or
    // past the target still gets 12, which also keeps the divisor below positive.
    const int wanted = std::max(request.targetRegions - artRegions, 12);
    // The side of a square cell when the open pixels are shared out evenly: 2097152 open pixels
    // over 50 cells give about 205. Counting at least a twentieth of the page as open keeps art
    // that covers nearly everything from driving the estimate to zero.
    double cell =
        std::clamp(std::sqrt(static_cast<double>(std::max<std::size_t>(open, n / 20)) / wanted),
                   kSmallestCell, kLargestCell);
    Segmentation result;
    for (int attempt = 0; attempt < 3; ++attempt) {
        request.backdrop.cellSize = cell;
        ImageResult ground = drawBackdrop(request.backdrop, art.width);
        if (!ground.ok()) {
            std::fprintf(stderr, "picture-builder: the backdrop did not draw: %s\n",
                         ground.error.c_str());
            // A backdrop that cannot be drawn does not fail the build: the picture goes on with
            // the art's own segmentation.
            return alone;
        }
        // Each attempt lays a fresh copy, so art stays free of the previous attempt's backdrop.
        Image laid = art;
        placeOnBackdrop(laid, ground.image);
        result = segment(laid, settings);
        // The whole change in the count is put down to the backdrop. It can be zero or negative
        // when the combined picture has no more regions than the art alone, hence the max with 1
        // in the correction below.
        const int got = static_cast<int>(result.regionColor.size()) - artRegions;
        // For 50 wanted, 45 to 65 is accepted. A cell size already at the limit in the needed
        // direction ends the search, since another pass would draw the same cells.
        const bool short_ = got < wanted * 9 / 10 && cell > kSmallestCell;
        const bool over = got > wanted * 13 / 10 && cell < kLargestCell;
        if (!short_ && !over)
            break;
        // The number of cells falls with the square of their side, so the correction is a square
        // root: twice the wanted count makes cells about 1.41 times as wide.
        cell = std::clamp(cell * std::sqrt(std::max(got, 1) / static_cast<double>(wanted)),
                          kSmallestCell, kLargestCell);
    }
    // After three attempts the last result is used even if its count is still off.
    return result;
}

// Checks the options before reading the art, then rasterises, segments, places an SVG again if
// needed, adds the backdrop, assembles and writes. Each stage uses the segmentation left by the
// one before, so a step that changes the art's pixels has to segment again before assembly.
// Returns the process's exit status.
int build(const std::map<std::string, std::string>& options) {
    static const std::string kKnownOptions[] = {"--input",
                                                "--name",
                                                "--out",
                                                "--margin",
                                                "--max-colors",
                                                "--min-number-size",
                                                "--seed",
                                                "--dark-threshold",
                                                "--thick-dark-radius",
                                                "--merge-distance",
                                                "--min-color-distance",
                                                "--max-shades-per-hue",
                                                "--recolor",
                                                "--backdrop",
                                                "--backdrop-theme",
                                                "--target-regions"};
    // parseOptions accepts any name beginning with two dashes, so a misspelt setting is caught
    // here instead of silently leaving its default in force.
    for (const auto& [key, value] : options)
        if (std::find(std::begin(kKnownOptions), std::end(kKnownOptions), key) ==
            std::end(kKnownOptions)) {
            std::fprintf(stderr, "picture-builder: unknown option %s\n", key.c_str());
            return 2;
        }
    if (!options.count("--input") || !options.count("--name") || !options.count("--out")) {
        usage();
        return 2;
    }
    const fs::path input = options.at("--input");
    const std::string name = options.at("--name");
    const fs::path outDir = options.at("--out");
    if (!isFileSafe(name)) {
        std::fprintf(stderr, "picture-builder: name \"%s\" must be letters, digits, _ or -\n",
                     name.c_str());
        return 2;
    }
    SegmentationSettings settings;
    int margin = 64, seed = 1;
    // The chain stops at the first bad value, so one message is printed. Options not given leave
    // the defaults of settings, margin and seed.
    if (!readInt(options, "--margin", 0, kPictureSize / 4, margin) ||
        !readInt(options, "--max-colors", 1, 255, settings.maxColors) ||
        !readInt(options, "--min-number-size", 1, 512, settings.minNumberSize) ||
        !readInt(options, "--seed", 0, 1 << 30, seed) ||
        !readInt(options, "--dark-threshold", 0, 255, settings.darkThreshold) ||
        !readInt(options, "--thick-dark-radius", 1, 64, settings.thickDarkRadius) ||
        !readInt(options, "--max-shades-per-hue", 1, 255, settings.maxShadesPerHue))
        return 2;
    // The range check has kept seed between 0 and 2^30, so the conversion loses nothing.
    settings.seed = static_cast<std::uint32_t>(seed);
    for (auto [key, value] : {std::pair{"--merge-distance", &settings.mergeDistance},
                              std::pair{"--min-color-distance", &settings.minColorDistance}}) {
        auto it = options.find(key);
        if (it == options.end())
            continue;
        char* end = nullptr;
        *value = std::strtod(it->second.c_str(), &end);
        // Written as a negated comparison so that "nan", which strtod accepts, is refused along
        // with negative numbers.
        if (end == it->second.c_str() || *end != '\0' || !(*value >= 0)) {
            std::fprintf(stderr, "picture-builder: %s wants a number >= 0\n", key);
            return 2;
        }
    }
    settings.recolor = options.count("--recolor") > 0;

    // Stays empty without the option or with "none"; the theme and target options are then not
    // looked at.
    std::optional<BackdropRequest> backdrop;
    if (auto it = options.find("--backdrop"); it != options.end() && it->second != "none") {
        BackdropRequest request;
        const std::string themeName =
            options.count("--backdrop-theme") ? options.at("--backdrop-theme") : "sunny";
        const BackdropTheme* theme = backdropThemeNamed(themeName);
        if (theme == nullptr) {
            std::fprintf(stderr, "picture-builder: no backdrop theme \"%s\"\n", themeName.c_str());
            return 2;
        }
        const std::uint32_t variation = hashOf(name);
        if (it->second == "auto") {
            // The name alone picks among the theme's styles, so a rebuild gets the same one: with
            // 3 styles, a hash of 7 picks index 1. The theme must list at least one style, or the
            // remainder would divide by zero.
            request.backdrop.style = theme->styles[variation % theme->styles.size()];
        } else if (std::optional<BackdropStyle> style = backdropStyleNamed(it->second)) {
            request.backdrop.style = *style;
        } else {
            std::fprintf(stderr, "picture-builder: no backdrop style \"%s\"\n", it->second.c_str());
            return 2;
        }
        request.backdrop.tones = theme->tones;
        // Mixing in the seed lets --seed vary the backdrop's drawing for a name, while the style
        // chosen by "auto" stays the same.
        request.backdrop.seed = variation ^ static_cast<std::uint32_t>(seed);
        if (!readInt(options, "--target-regions", 1, 4000, request.targetRegions))
            return 2;
        backdrop = request;
    }

    auto started = std::chrono::steady_clock::now();
    std::string extension = input.extension().string();
    // Lower-cased so that ART.SVG is taken like art.svg; the cast keeps tolower defined for bytes
    // above 127.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ImageResult art;
    if (extension == ".svg") {
        art = rasteriseSvg(input, kPictureSize, margin);
    } else if (extension == ".png") {
        art = readPngOnWhite(input, kPictureSize, margin);
    } else {
        std::fprintf(stderr, "picture-builder: %s: only .svg and .png art can be read\n",
                     input.c_str());
        return 1;
    }
    if (!art.ok()) {
        std::fprintf(stderr, "picture-builder: %s: %s\n", name.c_str(), art.error.c_str());
        return 1;
    }
    Segmentation segmentation = segment(art.image, settings);
    // What ends up as regions and lines is the art's true extent (faint shadows and pale
    // shapes may or may not become part of it): when that is off-centre or short of the
    // margin, the drawing is placed once more by it.
    if (extension == ".svg") {
        // Art with no regions or lines has no box, so it is not placed again and goes on to
        // assembly as it is.
        if (std::optional<PixelBox> box = extentOf(segmentation);
            box && needsRefit(*box, kPictureSize, margin)) {
            // Size and margin must be those of the first rendering, because the box is measured in
            // that rendering's pixels.
            ImageResult again = rasteriseSvg(input, kPictureSize, margin, box);
            // If the second rendering fails, the first one and its segmentation stay in use. The
            // new placement is not measured again, so there is at most one refit.
            if (again.ok()) {
                art = std::move(again);
                segmentation = segment(art.image, settings);
            }
        }
    }
    if (backdrop) {
        // The fourth channel is the art's coverage, which tells page from drawing. PNG art arrives
        // already composited to RGB, so it gets a message and is built without a backdrop.
        if (art.image.channels == 4)
            segmentation = segmentOnBackdrop(art.image, segmentation, *backdrop, settings);
        else
            std::fprintf(stderr, "picture-builder: %s: a backdrop needs art with a page (SVG)\n",
                         name.c_str());
    }
    AssembledPicture picture = assemblePicture(segmentation, settings.minNumberSize);
    if (!picture.error.empty()) {
        std::fprintf(stderr, "picture-builder: %s: %s\n", name.c_str(), picture.error.c_str());
        return 1;
    }
    std::error_code ec;
    // An existing folder is fine. A failure to create one is not reported here but shows up as the
    // error of the first write.
    fs::create_directories(outDir, ec);
    std::vector<std::uint8_t> packed = gzipBytes(picture.levelFile);
    std::string error = writeFile(outDir / (name + ".level"), picture.levelFile);
    // Each write runs only if those before it succeeded, so error keeps the first failure. Files
    // written before it stay in the folder.
    if (error.empty())
        error = writeFile(outDir / (name + ".txt"), packed);
    if (error.empty())
        error = writePng(outDir / (name + "_line.png"), picture.lineImage);
    if (error.empty())
        error = writePng(outDir / (name + "_thumb.png"), picture.lineThumbnail);
    if (error.empty())
        error = writePng(outDir / (name + "_color.png"), picture.coloredThumbnail);
    // Covers reading the art through writing the images, but not the report, which has to contain
    // the figure.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (error.empty()) {
        std::ofstream report(outDir / (name + ".json"));
        report << "{\"name\":\"" << name << "\",\"colors\":" << picture.colors
               << ",\"regions\":" << picture.regions
               << ",\"smallestNumberSize\":" << picture.smallestNumberSize
               << ",\"largestColorRegions\":" << picture.largestColorRegions
               << ",\"nearBlackRegions\":" << picture.nearBlackRegions
               << ",\"recolored\":" << (segmentation.recolored ? "true" : "false")
               << ",\"seconds\":" << seconds << "}\n";
        if (!report)
            error = "cannot write the report";
    }
    if (!error.empty()) {
        std::fprintf(stderr, "picture-builder: %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: %d colours, %d regions, smallest number %d px, %.2f s\n", name.c_str(),
                picture.colors, picture.regions, picture.smallestNumberSize, seconds);
    return 0;
}

int contactSheet(const std::map<std::string, std::string>& options) {
    // All four options are required, which makes the at() calls below certain to find their keys.
    for (const char* key : {"--title", "--font", "--list", "--out"})
        if (!options.count(key)) {
            usage();
            return 2;
        }
    std::ifstream list(options.at("--list"));
    if (!list) {
        std::fprintf(stderr, "picture-builder: cannot read %s\n", options.at("--list").c_str());
        return 1;
    }
    std::vector<ContactSheetEntry> entries;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        ContactSheetEntry e;
        std::string colors, regions, colored, uncolored;
        // Tab-separated order: name, colours, regions, coloured thumbnail, uncoloured thumbnail.
        // The last read has no tab delimiter and takes the rest of the line. A line with too few
        // fields, a blank one included, stops the run before anything is drawn.
        if (!std::getline(fields, e.name, '\t') || !std::getline(fields, colors, '\t') ||
            !std::getline(fields, regions, '\t') || !std::getline(fields, colored, '\t') ||
            !std::getline(fields, uncolored)) {
            std::fprintf(stderr, "picture-builder: bad list line: %s\n", line.c_str());
            return 1;
        }
        // The counts are only printed in the caption; text that is not a number becomes 0.
        e.colors = std::atoi(colors.c_str());
        e.regions = std::atoi(regions.c_str());
        e.coloredThumbnail = colored;
        e.lineThumbnail = uncolored;
        entries.push_back(std::move(e));
    }
    std::string error =
        drawContactSheet(options.at("--title"), entries, options.at("--font"), options.at("--out"));
    if (!error.empty()) {
        std::fprintf(stderr, "picture-builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    // The argument count is tested first, so argv[1] exists when the mode is read. A malformed
    // option ends the run with status 2 before the mode is looked at.
    if (argc < 2 || !parseOptions(argc, argv, options)) {
        usage();
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "build")
        return build(options);
    if (mode == "contact-sheet")
        return contactSheet(options);
    usage();
    return 2;
}
