// The shipped picture library and the builder that makes it (the sealing check is
// picture_checks.h).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "model/level_file.h"
#include "model/picture_data.h"
#include "picture_checks.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;
using huebook::testing::expectSealedAndConnected;

const fs::path kAssets = HUEBOOK_TEST_ASSETS;
const fs::path kRoot = HUEBOOK_SOURCE_ROOT;
constexpr int kSize = 2048;

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> gunzip(const fs::path& file) {
    std::vector<std::uint8_t> out;
    gzFile gz = gzopen(file.c_str(), "rb");
    if (gz == nullptr)
        return out;
    std::uint8_t buffer[1 << 16];
    int n = 0;
    while ((n = gzread(gz, buffer, sizeof buffer)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    gzclose(gz);
    return out;
}

// The alpha channel of a PNG, top row first; empty when unreadable.
std::vector<std::uint8_t> readAlpha(const fs::path& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return {};
    image.format = PNG_FORMAT_GA;
    std::vector<std::uint8_t> ga(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, ga.data(), 0, nullptr))
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint8_t> alpha(ga.size() / 2);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = ga[2 * i + 1];
    return alpha;
}

// Runs a command line; returns its exit status.
int runCommand(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Manifest {
    nlohmann::json json;
    int minNumberSizeOf(const std::string& name) const {
        int size = json["defaults"].value("minNumberSize", 14);
        for (const auto& e : json["pictures"])
            if (e["name"] == name && e.contains("settings"))
                size = e["settings"].value("minNumberSize", size);
        return size;
    }
};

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
    std::int32_t global = 0;
    for (std::size_t c = 0; c < picture.ColorDatas.size(); ++c) {
        const ColorData& color = picture.ColorDatas[c];
        EXPECT_LE(color.Regions.size(), 256u);
        EXPECT_FALSE(color.Regions.empty());
        for (std::size_t i = 0; i < color.Regions.size(); ++i, ++global) {
            const Region& region = color.Regions[i];
            ASSERT_EQ(picture.AllRegions[global], &region);
            EXPECT_EQ(region.GlobalIndex, global);
            EXPECT_EQ(region.ColorIndex, static_cast<std::int32_t>(c));
            EXPECT_EQ(region.Index, static_cast<std::int32_t>(i));
            EXPECT_GE(region.NumberSize, minNumberSize);
        }
    }
    EXPECT_EQ(picture.AllRegions.size(), static_cast<std::size_t>(global));

    int width = 0, height = 0;
    std::vector<std::uint8_t> line =
        readAlpha(kAssets / "ContentStore" / "Lines" / (name + "_line.png"), width, height);
    ASSERT_EQ(width, kSize);
    ASSERT_EQ(height, kSize);
    expectSealedAndConnected(bytes, line);
}

TEST(PictureLibrary, EveryShippedPictureLoadsAndHasSealedReadableRegions) {
    Manifest manifest = loadManifest();
    std::set<std::string> names;
    for (const auto& entry :
         fs::recursive_directory_iterator(kAssets / "ContentStore" / "Pictures")) {
        if (entry.path().extension() != ".txt")
            continue;
        std::string name = entry.path().stem().string();
        names.insert(name);
        checkPicture(name, gunzip(entry.path()), manifest);
    }
    EXPECT_GE(names.size(), 48u);
    // Built-in pictures are the same pictures, stored raw.
    std::size_t builtIn = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Data")) {
        std::string name = entry.path().filename().string();
        if (name == "daily.txt")
            continue;
        ++builtIn;
        ASSERT_TRUE(names.count(name)) << name << " is built in but not in the content store";
        std::vector<std::uint8_t> raw = readBytes(entry.path());
        fs::path packed;
        for (const auto& e :
             fs::recursive_directory_iterator(kAssets / "ContentStore" / "Pictures"))
            if (e.path().filename() == name + ".txt")
                packed = e.path();
        EXPECT_EQ(raw, gunzip(packed)) << name;
        EXPECT_TRUE(fs::exists(kAssets / "Thumbnail" / (name + ".png"))) << name;
    }
    EXPECT_GT(builtIn, 0u);
}

// Writes a 2048 x 2048 RGB PNG: white, a red square near the top-left corner and a blue one
// near the bottom-right, as seen in an image viewer.
void writeAsymmetricPng(const fs::path& file) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kSize) * kSize * 3, 255);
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
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr));
}

class PictureBuilderTest : public ::testing::Test {
protected:
    PictureBuilderTest()
        : folder_(fs::temp_directory_path() / ("huebook-pictures-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
    }
    ~PictureBuilderTest() override { fs::remove_all(folder_); }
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
    ASSERT_EQ(picture.AllRegions.size(), 2u);
    // Image row r is picture row 2047 - r.
    Region* red = picture.GetRegion(450, kSize - 1 - 300);
    Region* blue = picture.GetRegion(1600, kSize - 1 - 1700);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(picture.ColorDatas[red->ColorIndex].Color.r, 220);
    EXPECT_EQ(picture.ColorDatas[blue->ColorIndex].Color.b, 220);
    EXPECT_GT(red->Bounds.y, 1500.0f);
    EXPECT_LT(blue->Bounds.y + blue->Bounds.height, 600.0f);
    EXPECT_EQ(picture.GetRegion(450, 300), nullptr);
    // The line image stays top-down: the red square's top edge is outlined near image row 100.
    int width = 0, height = 0;
    std::vector<std::uint8_t> line = readAlpha(folder_ / "rows_line.png", width, height);
    ASSERT_EQ(height, kSize);
    EXPECT_EQ(line[static_cast<std::size_t>(100) * kSize + 450], 255);
    EXPECT_EQ(line[static_cast<std::size_t>(kSize - 1 - 100) * kSize + 450], 0);
}

TEST_F(PictureBuilderTest, BrokenArtFailsWithAMessageAndNoFiles) {
    std::ofstream(folder_ / "broken.svg") << "<svg xmlns='http://www.w3.org/2000/svg'><path d=";
    std::ofstream(folder_ / "broken.png") << "not a png";
    std::string out = (folder_ / "messages.txt").string();
    EXPECT_EQ(std::system((build(folder_ / "broken.svg", "a") + " 2>" + out).c_str()) == 0, false);
    std::ifstream messages(out);
    std::string text((std::istreambuf_iterator<char>(messages)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cannot read SVG"), std::string::npos) << text;
    EXPECT_EQ(runCommand(build(folder_ / "broken.png", "b")), 1);
    EXPECT_EQ(runCommand(build(folder_ / "art.gif", "c")), 1);
    EXPECT_EQ(runCommand(build(folder_ / "art.png", "bad/name")), 2);
    EXPECT_FALSE(fs::exists(folder_ / "a.txt"));
    EXPECT_FALSE(fs::exists(folder_ / "b.txt"));
}

// A PNG whose header declares width x height over one tiny, broken image chunk: what a file
// of a few dozen bytes can claim.
void writePngHeaderOnly(const fs::path& file, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto chunk = [&](const char* type, std::vector<std::uint8_t> data) {
        const auto put32 = [&](std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        put32(static_cast<std::uint32_t>(data.size()));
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
    writePngHeaderOnly(folder_ / "wide.png", 8193, 4);
    const std::string out = (folder_ / "wide.txt").string();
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
    const nlohmann::json* chosen = nullptr;
    for (const auto& e : manifest.json["pictures"])
        if (e.value("rebuildTest", false))
            chosen = &e;
    ASSERT_NE(chosen, nullptr) << "mark one manifest entry with \"rebuildTest\": true";
    const nlohmann::json& e = *chosen;
    const std::string name = e["name"];
    nlohmann::json settings = manifest.json["defaults"];
    if (e.contains("settings"))
        settings.update(e["settings"]);
    const std::pair<const char*, const char*> flags[] = {{"margin", "--margin"},
                                                         {"maxColors", "--max-colors"},
                                                         {"minNumberSize", "--min-number-size"},
                                                         {"seed", "--seed"},
                                                         {"darkThreshold", "--dark-threshold"},
                                                         {"thickDarkRadius", "--thick-dark-radius"},
                                                         {"mergeDistance", "--merge-distance"}};
    std::string extra;
    for (auto [key, flag] : flags)
        if (settings.contains(key))
            extra += std::string(" ") + flag + " " + settings[key].dump();
    if (settings.value("recolor", false))
        extra += " --recolor";
    ASSERT_EQ(runCommand(build(kRoot / e["source"].get<std::string>(), name, extra)), 0);
    std::string category = e["category"];
    std::erase(category, ' ');
    const fs::path store = kAssets / "ContentStore";
    EXPECT_EQ(readBytes(folder_ / (name + ".txt")),
              readBytes(store / "Pictures" / category / (name + ".txt")));
    EXPECT_EQ(readBytes(folder_ / (name + "_thumb.png")),
              readBytes(store / "Pictures" / category / (name + "_thumb.png")));
    EXPECT_EQ(readBytes(folder_ / (name + "_line.png")),
              readBytes(store / "Lines" / (name + "_line.png")));
    if (e.value("builtIn", false)) {
        EXPECT_EQ(readBytes(folder_ / (name + ".level")), readBytes(kAssets / "Data" / name));
    }
}

}  // namespace
