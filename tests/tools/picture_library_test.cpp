// The shipped picture library and the builder that makes it (the sealing check is
// picture_checks.h).
//
// What a player sees is held too: palette colours they can tell apart, numbers that read on
// their swatches, dark strokes drawn as lines rather than left as thin regions to paint, and
// the art filling its frame, centred.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "model/backdrop.h"
#include "model/level_file.h"
#include "model/picture_data.h"
#include "model/segmentation.h"
#include "picture_checks.h"
#include "screens/ui_theme.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;
using huebook::testing::expectSealedAndConnected;

const fs::path kAssets = HUEBOOK_TEST_ASSETS;
const fs::path kRoot = HUEBOOK_SOURCE_ROOT;
// The side of a shipped picture and of its line image. Pixel maps here are flat, with column x of
// row y at y * kSize + x.
constexpr int kSize = 2048;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unpacks a gzip file whole. One that cannot be opened gives an empty vector, and zlib hands over
// a file without a gzip header unchanged.
std::vector<std::uint8_t> gunzip(const fs::path& file) {
    std::vector<std::uint8_t> out;
    gzFile gz = gzopen(file.c_str(), "rb");
    if (gz == nullptr)
        return out;
    std::uint8_t buffer[1 << 16];
    int n = 0;
    // gzread returns 0 at the end and a negative number on an error. Both end the loop, and what
    // was read so far is kept.
    while ((n = gzread(gz, buffer, sizeof buffer)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    gzclose(gz);
    return out;
}

// The alpha channel of a PNG, top row first; empty when unreadable.
std::vector<std::uint8_t> readAlpha(const fs::path& file, int& width, int& height) {
    png_image image{};
    // libpng's simplified reader wants the struct zeroed and its version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return {};
    // Asks for grey and alpha at 8 bits each, whatever the file holds; a PNG without transparency
    // reads as 255 throughout. PNG_IMAGE_SIZE depends on the format, so this has to come before
    // the buffer is sized.
    image.format = PNG_FORMAT_GA;
    std::vector<std::uint8_t> ga(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, ga.data(), 0, nullptr))
        return {};
    // The sizes are written only after a full read. A failed one leaves the caller's zeros, which
    // the callers' size checks then catch.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint8_t> alpha(ga.size() / 2);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = ga[2 * i + 1];
    return alpha;
}

// Runs a command line; returns its exit status.
int runCommand(const std::string& command) {
    // std::system gives a wait status, not an exit code, so the code has to be taken out with the
    // macros. A shell that did not exit normally gives -1, which no expected code matches.
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Manifest {
    nlohmann::json json;
    // A picture's setting: its own, else the manifest's default, else the builder's.
    template <typename T>
    T settingOf(const std::string& name, const char* key, T fallback) const {
        // Each layer is the fallback of the next. With a fallback of 14, a default of 12 and a
        // picture's own 10, the value goes 14, 12, 10. The lookup is const and cannot add keys, so
        // "defaults" and "pictures" must be in the manifest.
        T value = json["defaults"].value(key, fallback);
        for (const auto& e : json["pictures"])
            if (e["name"] == name && e.contains("settings"))
                value = e["settings"].value(key, value);
        return value;
    }
    int minNumberSizeOf(const std::string& name) const {
        return settingOf(name, "minNumberSize", 14);
    }
};

// Largest square of one owner's pixels per owner, on a picture-sized owner map.
std::vector<int> widestSquares(const std::vector<std::int32_t>& owner, std::size_t owners) {
    // side[i] is the largest one-owner square with pixel i as its bottom-right corner. The map
    // must hold kSize * kSize entries, and every owner number must be below owners.
    std::vector<int> widest(owners, 0), side(owner.size(), 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int i = y * kSize + x;
            const std::int32_t o = owner[i];
            // A negative number marks a pixel without an owner. Its side stays 0, and it must not
            // reach widest as an index.
            if (o < 0)
                continue;
            int s = 1;
            // A square grows only if the left, upper and upper-left pixels share the owner, and
            // then by the smallest of their three squares. The last corner of a 3 x 3 block gets 1
            // + min(2, 2, 2) = 3. The first row and column have no such neighbours and stay at 1.
            if (x > 0 && y > 0 && owner[i - 1] == o && owner[i - kSize] == o &&
                owner[i - kSize - 1] == o)
                s = 1 + std::min({side[i - 1], side[i - kSize], side[i - kSize - 1]});
            side[i] = s;
            widest[o] = std::max(widest[o], s);
        }
    return widest;
}

// A manifest that is missing or malformed makes the parser throw, which fails the test that asked
// for it.
Manifest loadManifest() {
    std::ifstream in(kAssets / "pictures_manifest.json");
    return {nlohmann::json::parse(in)};
}

// Checks one shipped level file against everything the game relies on.
void checkPicture(const std::string& name, const std::vector<std::uint8_t>& bytes,
                  const Manifest& manifest) {
    SCOPED_TRACE(name);
    BinaryReader reader(bytes);
    PictureReadResult read = PictureData::Deserialize(reader);
    ASSERT_TRUE(read.ok()) << read.error;
    PictureData& picture = *read.picture;
    EXPECT_EQ(picture.Width, kSize);
    EXPECT_EQ(picture.Height, kSize);
    ASSERT_LE(picture.ColorDatas.size(), 255u);
    const int minNumberSize = manifest.minNumberSizeOf(name);
    // Counts on across colours while i starts again for each. If the first colour has 3 regions,
    // the second colour's region 0 has global index 3.
    std::int32_t global = 0;
    for (std::size_t c = 0; c < picture.ColorDatas.size(); ++c) {
        const ColorData& color = picture.ColorDatas[c];
        EXPECT_LE(color.Regions.size(), 256u);
        EXPECT_FALSE(color.Regions.empty());
        for (std::size_t i = 0; i < color.Regions.size(); ++i, ++global) {
            const Region& region = color.Regions[i];
            // Addresses are compared, not contents: AllRegions has to point at the very regions
            // held by ColorDatas, in colour order.
            ASSERT_EQ(picture.AllRegions[global], &region);
            EXPECT_EQ(region.GlobalIndex, global);
            EXPECT_EQ(region.ColorIndex, static_cast<std::int32_t>(c));
            EXPECT_EQ(region.Index, static_cast<std::int32_t>(i));
            EXPECT_GE(region.NumberSize, minNumberSize);
        }
    }
    // The loop checks the entries it walks over; this one catches extra entries after them.
    EXPECT_EQ(picture.AllRegions.size(), static_cast<std::size_t>(global));

    // Colours a player tells apart, each with a number that reads on its swatch.
    const SegmentationSettings builder;
    const double minDistance =
        manifest.settingOf(name, "minColorDistance", builder.minColorDistance);
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (const ColorData& color : picture.ColorDatas)
        palette.push_back({color.Color.r, color.Color.g, color.Color.b});
    for (std::size_t a = 0; a < palette.size(); ++a) {
        const theme::Rgba8 swatch{palette[a][0], palette[a][1], palette[a][2], 255};
        EXPECT_GE(theme::contrastRatio(theme::numberColourOn(swatch), swatch), 4.5)
            << "colour " << a + 1;
        // Starting after a compares each pair once and no colour with itself. The messages count
        // colours from 1, the indices from 0.
        for (std::size_t b = a + 1; b < palette.size(); ++b)
            EXPECT_GE(colorDistance(palette[a], palette[b]), minDistance)
                << "colours " << a + 1 << " and " << b + 1;
    }

    int width = 0, height = 0;
    std::vector<std::uint8_t> line =
        readAlpha(kAssets / "ContentStore" / "Lines" / (name + "_line.png"), width, height);
    // An unreadable line image leaves both sizes at 0 and stops here, before the checks below
    // index into its pixels.
    ASSERT_EQ(width, kSize);
    ASSERT_EQ(height, kSize);
    expectSealedAndConnected(bytes, line);
    const std::vector<std::vector<Range>> runs = huebook::testing::storedRuns(bytes);
    // Owner numbers are positions in runs, and the loop below uses the same number for AllRegions,
    // so the two must list the regions in the same order.
    const std::vector<std::int32_t> owner = huebook::testing::pixelOwners(runs);
    auto covered = [&](std::int32_t i) { return huebook::testing::lineCovers(line, i); };

    // Near-black regions are areas the art fills, never strokes: each holds a square as wide
    // as the strokes.
    const int strokeWidth =
        2 * manifest.settingOf(name, "thickDarkRadius", builder.thickDarkRadius) + 1;
    std::vector<int> widest = widestSquares(owner, runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Color32 c = picture.ColorDatas[picture.AllRegions[r]->ColorIndex].Color;
        // Only near-black regions are held to the stroke width; a narrow region in another colour
        // is allowed.
        if (lightnessOf({c.r, c.g, c.b}) < kNearBlackLightness) {
            EXPECT_GE(widest[r], strokeWidth) << "near-black region " << r << " is a stroke";
        }
    }

    // The art (its regions and lines) fills at least 80% of the side and sits in the middle.
    int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
    // The bounds start inside out, so the first pixel found sets all four. Index 4100 is column 4
    // of row 2.
    for (std::int32_t i = 0; i < kSize * kSize; ++i)
        if (owner[i] >= 0 || covered(i)) {
            x0 = std::min(x0, i % kSize);
            x1 = std::max(x1, i % kSize);
            y0 = std::min(y0, i / kSize);
            y1 = std::max(y1, i / kSize);
        }
    // Both ends are part of the art, hence the 1 added. The longer side alone counts, and the
    // limit is 2048 * 8 / 10 = 1638 pixels.
    EXPECT_GE(std::max(x1 - x0, y1 - y0) + 1, kSize * 8 / 10) << "the art is small in its frame";
    // Centred art gives 0: columns 205 to 1842 make 205 + 1842 + 1 - 2048. The sum counts a shift
    // twice, so the limit of 122 allows the centre to be 61 pixels off.
    EXPECT_LE(std::abs(x0 + x1 + 1 - kSize), kSize * 6 / 100) << "the art is off-centre";
    EXPECT_LE(std::abs(y0 + y1 + 1 - kSize), kSize * 6 / 100) << "the art is off-centre";
}

TEST(PictureLibrary, EveryShippedPictureLoadsAndHasSealedReadableRegions) {
    Manifest manifest = loadManifest();
    std::set<std::string> names;
    for (const auto& entry :
         fs::recursive_directory_iterator(kAssets / "ContentStore" / "Pictures")) {
        // Thumbnails are stored beside the level files as PNGs and are passed over.
        if (entry.path().extension() != ".txt")
            continue;
        std::string name = entry.path().stem().string();
        names.insert(name);
        checkPicture(name, gunzip(entry.path()), manifest);
    }
    EXPECT_GE(names.size(), 160u);
    // Built-in pictures are the same pictures, stored raw.
    std::size_t builtIn = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Data")) {
        std::string name = entry.path().filename().string();
        // daily.txt shares the folder with the built-in pictures but is not checked as one.
        if (name == "daily.txt")
            continue;
        ++builtIn;
        ASSERT_TRUE(names.count(name)) << name << " is built in but not in the content store";
        std::vector<std::uint8_t> raw = readBytes(entry.path());
        fs::path packed;
        // The store sorts pictures into category folders and a built-in name does not tell its
        // category, so the whole tree is searched. The check on names above makes sure there is a
        // match.
        for (const auto& e :
             fs::recursive_directory_iterator(kAssets / "ContentStore" / "Pictures"))
            if (e.path().filename() == name + ".txt")
                packed = e.path();
        // The built-in copy is raw and the store's is packed, so the store's is unpacked before
        // the two are compared.
        EXPECT_EQ(raw, gunzip(packed)) << name;
        EXPECT_TRUE(fs::exists(kAssets / "Thumbnail" / (name + ".png"))) << name;
    }
    // An empty folder would pass the loop without checking anything.
    EXPECT_GT(builtIn, 0u);
}

// The catalogue the game starts with: every story banner's collection has pictures, about
// one category picture in five is premium, spread over the categories, and the daily
// pictures run for weeks around the release.
TEST(PictureLibrary, TheCatalogueFillsEveryStoryCollectionWithPremiumPicturesAmongThem) {
    std::ifstream in(kAssets / "Service" / "TitleData.json");
    nlohmann::json title = nlohmann::json::parse(in);
    // The categories are a string that itself holds JSON, so they are parsed a second time.
    nlohmann::json artwork = nlohmann::json::parse(title["artwork_categories"].get<std::string>());
    std::map<std::string, int> pictures, premium;
    for (const auto& item : artwork["Data"]) {
        ++pictures[item["category"].get<std::string>()];
        // Adding 0 for a free picture still creates the category's entry, so both maps end up with
        // the same keys.
        premium[item["category"].get<std::string>()] += item["premium"].get<bool>() ? 1 : 0;
    }
    // Has to come before the story lookups: operator[] on the map adds a missing story with a
    // count of 0, which would raise the size.
    EXPECT_GE(pictures.size(), 10u);
    for (const char* story : {"Green Revolution", "Tomorrow Land", "Forest Calling", "Zombie Land"})
        EXPECT_GE(pictures[story], 5) << story;
    int all = 0, premiumAll = 0, categoriesWithPremium = 0;
    for (const auto& [category, count] : pictures) {
        all += count;
        premiumAll += premium[category];
        categoriesWithPremium += premium[category] > 0 ? 1 : 0;
    }
    EXPECT_GE(all, 120);
    // The premium share may lie between 0.17 and 0.23. Of 120 pictures that is 21 to 27.
    EXPECT_NEAR(static_cast<double>(premiumAll) / all, 0.2, 0.03);
    // An even share overall could still leave a category without premium pictures, so each one has
    // to have some.
    EXPECT_EQ(categoriesWithPremium, static_cast<int>(pictures.size()));
    nlohmann::json daily = nlohmann::json::parse(title["artwork_daily"].get<std::string>());
    EXPECT_GE(daily["Data"].size(), 40u);
}

// Writes a 2048 x 2048 RGB PNG: white, a red square near the top-left corner and a blue one
// near the bottom-right, as seen in an image viewer.
void writeAsymmetricPng(const fs::path& file) {
    // Three bytes per pixel, all 255, so what fill does not touch stays white. The cast comes
    // first so that the product is worked out in size_t.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSize) * kSize * 3, 255);
    // The right and bottom limits are left out: 200 to 700 paints the columns 200 to 699.
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * kSize + x) * 3;
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
    };
    fill(200, 100, 700, 500, 220, 30, 30);      // red: top-left
    fill(1300, 1500, 1900, 1900, 30, 30, 220);  // blue: bottom-right
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without gaps, here 2048 * 3 = 6144
    // bytes each.
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr));
}

// Gives a test a scratch folder for its art and for what the builder writes. The name holds the
// process id alone, so tests of one run share it in turn, and the destructor empties it between
// them.
class PictureBuilderTest : public ::testing::Test {
protected:
    PictureBuilderTest()
        : folder_(fs::temp_directory_path() / ("huebook-pictures-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
    }
    ~PictureBuilderTest() override { fs::remove_all(folder_); }
    // Makes the command line but does not run it, so a test can add its own redirection. extra
    // goes last and must carry complete flags.
    std::string build(const fs::path& input, const std::string& name,
                      const std::string& extra = "") {
        return std::string(PICTURE_BUILDER) + " build --input " + input.string() + " --name " +
               name + " --out " + folder_.string() + " " + extra;
    }
    fs::path folder_;
};

TEST_F(PictureBuilderTest, PictureRowsCountUpFromTheBottomWhileImageRowsCountDown) {
    writeAsymmetricPng(folder_ / "art.png");
    ASSERT_EQ(runCommand(build(folder_ / "art.png", "rows")), 0);
    std::vector<std::uint8_t> bytes = readBytes(folder_ / "rows.level");
    BinaryReader reader(bytes);
    PictureReadResult read = PictureData::Deserialize(reader);
    ASSERT_TRUE(read.ok()) << read.error;
    PictureData& picture = *read.picture;
    // Just the two squares count; the white page around them is no region.
    ASSERT_EQ(picture.AllRegions.size(), 2u);
    // Image row r is picture row 2047 - r.
    Region* red = picture.GetRegion(450, kSize - 1 - 300);
    Region* blue = picture.GetRegion(1600, kSize - 1 - 1700);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(picture.ColorDatas[red->ColorIndex].Color.r, 220);
    EXPECT_EQ(picture.ColorDatas[blue->ColorIndex].Color.b, 220);
    // Red fills the image rows 100 to 499, which are the picture rows 1548 to 1947. Blue fills
    // 1500 to 1899, which are 148 to 547, so both limits leave some room.
    EXPECT_GT(red->Bounds.y, 1500.0f);
    EXPECT_LT(blue->Bounds.y + blue->Bounds.height, 600.0f);
    // Without the flip this point would hit the red square; with it, the point is image row 1747,
    // where column 450 is bare page.
    EXPECT_EQ(picture.GetRegion(450, 300), nullptr);
    // The line image stays top-down: the red square's top edge is outlined near image row 100.
    int width = 0, height = 0;
    std::vector<std::uint8_t> line = readAlpha(folder_ / "rows_line.png", width, height);
    ASSERT_EQ(height, kSize);
    EXPECT_EQ(line[static_cast<std::size_t>(100) * kSize + 450], 255);
    // The mirrored row, 1947, has to be clear, or the line image would have been flipped like the
    // picture.
    EXPECT_EQ(line[static_cast<std::size_t>(kSize - 1 - 100) * kSize + 450], 0);
}

// Art of 1000 x 1000 units inside a black frame, plus a white speck far outside it that a
// measure of the drawing's shapes would count but nobody sees.
constexpr const char* kProbeArt =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">
  <rect x="-3000" y="-3000" width="10" height="10" fill="#ffffff"/>
  <rect x="5" y="5" width="990" height="990" fill="none" stroke="#000000" stroke-width="10"/>
  <rect x="100" y="100" width="300" height="300" fill="none" stroke="#000000" stroke-width="5"/>
  <rect x="120" y="120" width="120" height="260" fill="#d02020"/>
  <rect x="260" y="120" width="120" height="260" fill="#f02828"/>
  <rect x="100" y="450" width="300" height="40" fill="#101010"/>
  <circle cx="250" cy="700" r="120" fill="#101010"/>
  <rect x="100" y="880" width="300" height="4" fill="#202020"/>
  <path d="M500 100h400v400h-400z M600 200v200h200v-200z" fill="#3060c0" fill-rule="evenodd"
        stroke="#000000" stroke-width="5"/>
  <circle cx="700" cy="750" r="120" fill="#ffffff" stroke="#000000" stroke-width="5"/>
</svg>)";

// What the picture holds at a point of the art, in its units.
struct ArtProbe {
    const char* what;
    double x, y;
    bool region;
    // Compared only when a region is found, so it plays no part in probes that expect none.
    bool nearBlack;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in ArtProbe's namespace.
// Without it, failures would print the struct's raw bytes.
void PrintTo(const ArtProbe& p, std::ostream* os) {
    *os << p.what;
}

class PictureBuilderArtTest : public ::testing::TestWithParam<ArtProbe> {
protected:
    // Runs once for the whole suite, so the builder is started once and the probes share its
    // picture. Being static, it can reach only static members.
    static void SetUpTestSuite() {
        folder_ = fs::temp_directory_path() / ("huebook-art-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "art.svg") << kProbeArt;
        // The art is drawn at 1.92 pixels a unit, and a radius of 10 makes strokes 21 pixels wide.
        // The bar 4 units high becomes about 8 pixels and counts as a stroke; the one 40 units
        // high becomes about 77 and stays a fill.
        const std::string command = std::string(PICTURE_BUILDER) + " build --input " +
                                    (folder_ / "art.svg").string() + " --name art --out " +
                                    folder_.string() + " --thick-dark-radius 10";
        // A failure here or below leaves picture_ null, which is why the tests check it before
        // use.
        ASSERT_EQ(runCommand(command), 0);
        std::vector<std::uint8_t> bytes = readBytes(folder_ / "art.level");
        BinaryReader reader(bytes);
        PictureReadResult read = PictureData::Deserialize(reader);
        ASSERT_TRUE(read.ok()) << read.error;
        // The result is local to this function, so the picture is moved out to outlive it.
        picture_ = std::make_unique<PictureData>(std::move(*read.picture));
    }
    static void TearDownTestSuite() {
        // Frees the picture now instead of when the program ends, so a later suite with this
        // fixture starts from nothing.
        picture_.reset();
        fs::remove_all(folder_);
    }
    // The region whose pixels hold a point of the art: its frame (10 units wide, centred on the
    // edge) is what is drawn, fitted into the 64 pixel margin.
    static Region* regionAt(double x, double y) {
        // The 64 pixel margin is taken off both sides: (2048 - 128) / 1000 = 1.92. The art point
        // (180, 250) becomes pixel (409, 544), which is picture row 2047 - 544 = 1503.
        const double scale = (kSize - 128) / 1000.0;
        const int px = static_cast<int>(64 + x * scale), py = static_cast<int>(64 + y * scale);
        // Asks for each colour in turn, and the first one with a region at that point wins. Null
        // means that no colour has one there.
        for (std::size_t c = 0; c < picture_->ColorDatas.size(); ++c)
            if (Region* region =
                    picture_->GetRegion(px, kSize - 1 - py, static_cast<std::int32_t>(c)))
                return region;
        return nullptr;
    }
    // Shared by the tests of a suite, which read the picture and must not change it, or the result
    // would depend on their order.
    static inline fs::path folder_;
    static inline std::unique_ptr<PictureData> picture_;
};

TEST_P(PictureBuilderArtTest, HoldsARegionOnlyWhereTheArtFillsAnArea) {
    ASSERT_NE(picture_, nullptr);
    const ArtProbe& probe = GetParam();
    Region* region = regionAt(probe.x, probe.y);
    // Stops on a mismatch either way, so the colour below is read only where a region was both
    // expected and found.
    ASSERT_EQ(region != nullptr, probe.region);
    if (region != nullptr) {
        const Color32 c = picture_->ColorDatas[region->ColorIndex].Color;
        EXPECT_EQ(lightnessOf({c.r, c.g, c.b}) < kNearBlackLightness, probe.nearBlack);
    }
}

// The points are in the art's units. The blue ring fills from 500 to 600 on its left and is open
// from 600 to 800, so 550 hits it and 700 falls through to the page. A white disc with an outline
// counts as a region, while the equally white page does not.
INSTANTIATE_TEST_SUITE_P(
    Probes, PictureBuilderArtTest,
    ::testing::Values(ArtProbe{"red fill", 180, 250, true, false},
                      ArtProbe{"black bar, a fill", 250, 470, true, true},
                      ArtProbe{"black disc, a fill", 250, 700, true, true},
                      ArtProbe{"thin dark bar, a stroke", 250, 882, false, false},
                      ArtProbe{"blue ring", 550, 300, true, false},
                      ArtProbe{"page inside the ring", 700, 300, false, false},
                      ArtProbe{"white fill", 700, 750, true, false},
                      ArtProbe{"page around the art", 450, 600, false, false}));

using PictureBuilderArtColours = PictureBuilderArtTest;
// The alias makes this a suite of its own, so the suite setup builds the art again. It is a plain
// TEST_F and has no parameter, so GetParam must not be called here.
TEST_F(PictureBuilderArtColours, ColoursTooCloseToTellApartShareOneNumber) {
    ASSERT_NE(picture_, nullptr);
    Region* left = regionAt(180, 250);
    Region* right = regionAt(320, 250);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The two bars are 20 units apart and stay separate regions; only their reds, d0 and f0 in the
    // first channel, come to share a palette entry.
    EXPECT_NE(left, right);
    EXPECT_EQ(left->ColorIndex, right->ColorIndex);
}

// A red disc in a black ring, alone in the middle of an empty page.
constexpr const char* kLoneDisc = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <circle cx="50" cy="50" r="40" fill="#d02020" stroke="#000000" stroke-width="3"/>
</svg>)";

// Null stands for a level file that does not parse. The picture is moved out because the read
// result ends with this function.
std::unique_ptr<PictureData> loadLevel(const fs::path& file) {
    std::vector<std::uint8_t> bytes = readBytes(file);
    BinaryReader reader(bytes);
    PictureReadResult read = PictureData::Deserialize(reader);
    if (!read.ok())
        return nullptr;
    return std::make_unique<PictureData>(std::move(*read.picture));
}

TEST_F(PictureBuilderTest, ABackdropTurnsThePageAroundTheArtIntoRegionsOfItsTheme) {
    std::ofstream(folder_ / "disc.svg") << kLoneDisc;
    // A margin of 400 leaves 2048 - 800 = 1248 pixels for the art and a wide band of page around
    // it. Both builds use the same art and margin, so the backdrop makes the difference.
    ASSERT_EQ(runCommand(build(folder_ / "disc.svg", "page", "--margin 400")), 0);
    ASSERT_EQ(runCommand(build(folder_ / "disc.svg", "ground",
                               "--margin 400 --backdrop mosaic --backdrop-theme meadow "
                               "--target-regions 60")),
              0);
    std::unique_ptr<PictureData> page = loadLevel(folder_ / "page.level");
    std::unique_ptr<PictureData> ground = loadLevel(folder_ / "ground.level");
    ASSERT_TRUE(page && ground);
    EXPECT_LE(page->AllRegions.size(), 3u);
    // About the regions asked for: besides the art's, cells in every one of the theme's tones.
    EXPECT_GE(ground->AllRegions.size(), 45u);
    EXPECT_LE(ground->AllRegions.size(), 90u);
    const huebook::authoring::BackdropTheme* meadow =
        huebook::authoring::backdropThemeNamed("meadow");
    ASSERT_NE(meadow, nullptr);
    int tones = 0;
    for (const ColorData& colour : ground->ColorDatas) {
        const std::array<std::uint8_t, 3> rgb{colour.Color.r, colour.Color.g, colour.Color.b};
        // Starts above any real distance, so the first tone always replaces it.
        double nearest = 1e9;
        for (const auto& tone : meadow->tones)
            nearest = std::min(nearest, colorDistance(rgb, tone));
        // A palette colour less than 2 from its nearest tone counts as that tone, which leaves
        // room for small rounding but not for a different colour.
        tones += nearest < 2 ? 1 : 0;
        EXPECT_LT(lightnessOf(rgb), 97.0) << "a white region to paint";
    }
    EXPECT_EQ(tones, static_cast<int>(meadow->tones.size()));
    // Together with the count above, this shows that the backdrop adds its tones and nothing else,
    // and that none of them was merged with a colour of the art.
    EXPECT_EQ(ground->ColorDatas.size(), page->ColorDatas.size() + meadow->tones.size());
    // The page by the frame was nobody's; now it is a cell. The disc is red in both.
    for (auto [x, y] : {std::pair{80, 80}, {1968, 80}, {80, 1968}, {1968, 1968}}) {
        // The four points lie 80 pixels in from the frame, well inside the 400 pixel margin, so
        // the art cannot reach them.
        EXPECT_EQ(page->GetRegion(x, y), nullptr);
        EXPECT_NE(ground->GetRegion(x, y), nullptr) << x << "," << y;
    }
    for (PictureData* picture : {page.get(), ground.get()}) {
        // The disc is centred, so the middle of the picture hits it whichever way the rows run.
        Region* disc = picture->GetRegion(1024, 1024);
        ASSERT_NE(disc, nullptr);
        // 208 is d0, the red part of the disc's fill, so the backdrop has left the art's colour
        // alone.
        EXPECT_EQ(picture->ColorDatas[disc->ColorIndex].Color.r, 208);
    }
    // Exit code 2 answers a bad argument, here an unknown backdrop and then an unknown theme; art
    // that cannot be read gives 1, as the next test shows.
    EXPECT_EQ(runCommand(build(folder_ / "disc.svg", "x", "--backdrop stripes")), 2);
    EXPECT_EQ(runCommand(build(folder_ / "disc.svg", "y", "--backdrop auto --backdrop-theme x")),
              2);
}

TEST_F(PictureBuilderTest, BrokenArtFailsWithAMessageAndNoFiles) {
    std::ofstream(folder_ / "broken.svg") << "<svg xmlns='http://www.w3.org/2000/svg'><path d=";
    std::ofstream(folder_ / "broken.png") << "not a png";
    std::string out = (folder_ / "messages.txt").string();
    // Standard error goes to a file because runCommand would discard the message. Any failing
    // status will do here; the text is what is checked.
    EXPECT_EQ(std::system((build(folder_ / "broken.svg", "a") + " 2>" + out).c_str()) == 0, false);
    std::ifstream messages(out);
    std::string text((std::istreambuf_iterator<char>(messages)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cannot read SVG"), std::string::npos) << text;
    EXPECT_EQ(runCommand(build(folder_ / "broken.png", "b")), 1);
    // This test writes no art.gif, so this is a failure of the input. art.png is not written
    // either, yet the next line expects 2: a bad name has to be refused before the art is looked
    // at.
    EXPECT_EQ(runCommand(build(folder_ / "art.gif", "c")), 1);
    EXPECT_EQ(runCommand(build(folder_ / "art.png", "bad/name")), 2);
    EXPECT_FALSE(fs::exists(folder_ / "a.txt"));
    EXPECT_FALSE(fs::exists(folder_ / "b.txt"));
}

// A PNG whose header declares width x height over one tiny, broken image chunk: what a file
// of a few dozen bytes can claim.
void writePngHeaderOnly(const fs::path& file, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG chunk is the length of its data, a four-letter type, the data and a checksum. The
    // length leaves out the type, while the checksum covers type and data but not the length.
    const auto chunk = [&](const char* type, std::vector<std::uint8_t> data) {
        // PNG numbers are big-endian, so the top byte goes first: 8193 becomes 00 00 20 01.
        const auto put32 = [&](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        put32(static_cast<std::uint32_t>(data.size()));
        // Takes the four letters and leaves out the string's closing zero.
        std::vector<std::uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        bytes.insert(bytes.end(), typed.begin(), typed.end());
        put32(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
    };
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<std::uint8_t>(v >> shift));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9c, 0x03, 0x00});
    chunk("IEND", {});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PictureBuilderTest, ArtDeclaringAHugeSizeIsRefusedBeforeItsPixelsAreRead) {
    // One pixel over the limit of 8192 on one side. The height of 4 keeps the total at 32772
    // pixels, so the side alone has to cause the refusal.
    writePngHeaderOnly(folder_ / "wide.png", 8193, 4);
    const std::string out = (folder_ / "wide.txt").string();
    // Run directly and not through runCommand, because the exit code and the message are both
    // needed.
    const int status = std::system((build(folder_ / "wide.png", "wide") + " 2>" + out).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ifstream messages(out);
    std::string text((std::istreambuf_iterator<char>(messages)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("is 8193 x 4; art may be at most 8192 pixels a side"), std::string::npos)
        << text;
    EXPECT_FALSE(fs::exists(folder_ / "wide.level"));
}

TEST_F(PictureBuilderTest, RebuildingAShippedPictureReproducesItsFilesByteForByte) {
    Manifest manifest = loadManifest();
    // Points into manifest.json, so the manifest must stay alive and unchanged while it is used.
    // If several entries are marked, the last one is taken.
    const nlohmann::json* chosen = nullptr;
    for (const auto& e : manifest.json["pictures"])
        if (e.value("rebuildTest", false))
            chosen = &e;
    ASSERT_NE(chosen, nullptr) << "mark one manifest entry with \"rebuildTest\": true";
    const nlohmann::json& e = *chosen;
    const std::string name = e["name"];
    // A copy, built up in layers where the later one wins: the defaults, then the theme of the
    // picture's category, then the picture's own settings. Another order would give different
    // flags and so different files.
    nlohmann::json settings = manifest.json["defaults"];
    if (manifest.json.contains("backdropThemes") &&
        manifest.json["backdropThemes"].contains(e["category"].get<std::string>()))
        settings["backdropTheme"] =
            manifest.json["backdropThemes"][e["category"].get<std::string>()];
    if (e.contains("settings"))
        settings.update(e["settings"]);
    // Pairs each manifest key with the builder's flag. A setting without a row here is not passed
    // on, and the rebuild would then differ from the shipped files.
    const std::pair<const char*, const char*> flags[] = {
        {"margin", "--margin"},
        {"maxColors", "--max-colors"},
        {"minNumberSize", "--min-number-size"},
        {"seed", "--seed"},
        {"darkThreshold", "--dark-threshold"},
        {"thickDarkRadius", "--thick-dark-radius"},
        {"mergeDistance", "--merge-distance"},
        {"minColorDistance", "--min-color-distance"},
        {"maxShadesPerHue", "--max-shades-per-hue"},
        {"backdrop", "--backdrop"},
        {"backdropTheme", "--backdrop-theme"},
        {"targetRegions", "--target-regions"}};
    std::string extra;
    // Strings are added as they are, since dump would put quotes around them; numbers are written
    // by dump, so 14 becomes 14.
    for (auto [key, flag] : flags)
        if (settings.contains(key))
            extra += std::string(" ") + flag + " " +
                     (settings[key].is_string() ? settings[key].get<std::string>()
                                                : settings[key].dump());
    // Kept out of the table because this flag takes no value: it is either there or not.
    if (settings.value("recolor", false))
        extra += " --recolor";
    ASSERT_EQ(runCommand(build(kRoot / e["source"].get<std::string>(), name, extra)), 0);
    std::string category = e["category"];
    // The store's folders are named without spaces, so "Green Revolution" is looked up as
    // GreenRevolution.
    std::erase(category, ' ');
    const fs::path store = kAssets / "ContentStore";
    // The packed bytes are compared, not the unpacked level, so the gzip wrapping has to come out
    // the same as well.
    EXPECT_EQ(readBytes(folder_ / (name + ".txt")),
              readBytes(store / "Pictures" / category / (name + ".txt")));
    EXPECT_EQ(readBytes(folder_ / (name + "_thumb.png")),
              readBytes(store / "Pictures" / category / (name + "_thumb.png")));
    EXPECT_EQ(readBytes(folder_ / (name + "_line.png")),
              readBytes(store / "Lines" / (name + "_line.png")));
    // Only built-in pictures have a raw copy under Data, stored without an extension; it has to
    // equal the builder's .level file.
    if (e.value("builtIn", false)) {
        EXPECT_EQ(readBytes(folder_ / (name + ".level")), readBytes(kAssets / "Data" / name));
    }
}

}  // namespace
