/*
 * Runs the content store against real files, an embedded account service and a real web client,
 * and checks what reaches the disk and what callers are told. A download goes from a content key
 * to an address, then through the web client and a check of the bytes, into the data folder.
 * Answers arrive while the engine is stepped, so tests start a request and then step frames until
 * a condition holds. The fixture owns the engine, web client and store, which depend on each other
 * and must be built and torn down in order.
 */
#include "game/content_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "engine/net/web_client.h"
#include "game/tesmar_playfab.h"
#include "game_scene.h"
#include "hostile_level_files.h"
#include "loaded_level.h"
#include "model/gzip.h"
#include "model/json_save_file.h"
#include "services/local_account_service.h"
#include "tests/support/gl_fixture.h"

namespace {

namespace fs = std::filesystem;
using huebook::ContentKind;
using huebook::ContentStore;
using huebook::JsonLevelData;
using huebook::services::LocalAccountService;

// Copies the characters alone, with no terminating zero, so the file on disk holds exactly the
// text.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The size serves as a mark: tests read the width of a loaded image to tell which source it came
// from.
std::vector<std::uint8_t> pngOf(int size) {
    return engine::gfx::encodePng(engine::gfx::Bitmap::filled(size, size, {0, 0, 255, 255}));
}

// A small picture's level file, as a download brings it after unpacking.
const std::vector<std::uint8_t>& levelBytes() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and comparisons use identical bytes.
    static const std::vector<std::uint8_t> bytes = [] {
        huebook::BinaryWriter writer;
        huebook::test::twoColourPicture().Serialize(writer);
        return writer.bytes();
    }();
    return bytes;
}

// The same file packed and cut short: it starts like gzip, but does not unpack.
std::vector<std::uint8_t> truncatedPicture() {
    std::vector<std::uint8_t> packed = huebook::gzipBytes(levelBytes());
    // A gzip stream ends with its checksum and length, so dropping the second half removes both
    // along with part of the data.
    packed.resize(packed.size() / 2);
    return packed;
}

// The embedded service, except that content addresses can be sent one file
// further, to where nothing is: the download then fails as an HTTP error would.
class MovedContentService final : public huebook::services::AccountService {
    // These aliases shorten the signatures below, where the success callback differs by result
    // type and the failure callback does not.
    template <class T>
    using Answer = huebook::services::ResultCallback<T>;
    using Failed = huebook::services::ErrorCallback;

public:
    explicit MovedContentService(engine::Engine& engine) : local(engine) {}
    // Public, because the fixture reaches through it to count calls and to make single operations
    // fail.
    LocalAccountService local;
    // Looked at when an address arrives, not when it is asked for, so it applies to requests
    // already under way.
    bool moved = false;

    // This and the other overrides hand their arguments on unchanged, so the sign-in state and the
    // list of calls live in local. GetContentDownloadUrl alone alters an answer.
    const std::string& titleId() const override { return local.titleId(); }
    void setTitleId(std::string titleId) override { local.setTitleId(std::move(titleId)); }
    bool IsClientLoggedIn() const override { return local.IsClientLoggedIn(); }
    void LoginWithAndroidDeviceID(const huebook::services::LoginWithAndroidDeviceIDRequest& r,
                                  Answer<huebook::services::LoginResult> ok, Failed no) override {
        local.LoginWithAndroidDeviceID(r, std::move(ok), std::move(no));
    }
    void LoginWithFacebook(const huebook::services::LoginWithFacebookRequest& r,
                           Answer<huebook::services::LoginResult> ok, Failed no) override {
        local.LoginWithFacebook(r, std::move(ok), std::move(no));
    }
    void LoginWithGoogleAccount(const huebook::services::LoginWithGoogleAccountRequest& r,
                                Answer<huebook::services::LoginResult> ok, Failed no) override {
        local.LoginWithGoogleAccount(r, std::move(ok), std::move(no));
    }
    void LoginWithApple(const huebook::services::LoginWithAppleRequest& r,
                        Answer<huebook::services::LoginResult> ok, Failed no) override {
        local.LoginWithApple(r, std::move(ok), std::move(no));
    }
    void LoginWithEmailAddress(const huebook::services::LoginWithEmailAddressRequest& r,
                               Answer<huebook::services::LoginResult> ok, Failed no) override {
        local.LoginWithEmailAddress(r, std::move(ok), std::move(no));
    }
    void RegisterPlayFabUser(const huebook::services::RegisterPlayFabUserRequest& r,
                             Answer<huebook::services::LoginResult> ok, Failed no) override {
        local.RegisterPlayFabUser(r, std::move(ok), std::move(no));
    }
    void ForgetAllCredentials() override { local.ForgetAllCredentials(); }
    void GetTitleData(const huebook::services::GetTitleDataRequest& r,
                      Answer<huebook::services::GetTitleDataResult> ok, Failed no) override {
        local.GetTitleData(r, std::move(ok), std::move(no));
    }
    void GetUserData(const huebook::services::GetUserDataRequest& r,
                     Answer<huebook::services::GetUserDataResult> ok, Failed no) override {
        local.GetUserData(r, std::move(ok), std::move(no));
    }
    void UpdateUserData(const huebook::services::UpdateUserDataRequest& r,
                        Answer<huebook::services::UpdateUserDataResult> ok, Failed no) override {
        local.UpdateUserData(r, std::move(ok), std::move(no));
    }
    void GetContentDownloadUrl(const huebook::services::GetContentDownloadUrlRequest& r,
                               Answer<huebook::services::GetContentDownloadUrlResult> ok,
                               Failed no) override {
        // The request itself goes through as it came, so the embedded service records it and may
        // still fail it. Just the successful answer is wrapped, and errors go straight to the
        // caller.
        local.GetContentDownloadUrl(
            r,
            [this, ok = std::move(ok)](const huebook::services::GetContentDownloadUrlResult& got) {
                // The answer is const, so the address is changed in a copy.
                huebook::services::GetContentDownloadUrlResult sent = got;
                // An address ending in cat.txt then ends in cat.txt.moved, where no file exists.
                // The service has still answered with success, so the failure falls in the
                // transfer.
                if (moved)
                    sent.URL += ".moved";
                ok(sent);
            },
            std::move(no));
    }
};

// A store on an engine of its own: a fresh data folder, an assets folder whose
// content store holds a good picture "cat" (gzip data, PNG thumbnail and line
// image), a broken one "page" (an error page for each), one whose data is cut
// short ("cut") and one whose data unpacks to a file the reader refuses
// ("tall"), the embedded
// account service signed in, and a web client.
class ContentStoreTest : public gfxtest::GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // A fatal failure inside the base SetUp ends only that function, so it has to be tested
        // here before anything that needs its setup is built.
        if (HasFatalFailure())
            return;
        root_ = huebook::test::freshFolder("content-store");
        const fs::path assets = root_ / "assets";
        const fs::path pictures = assets / "ContentStore" / "Pictures" / "Animals";
        const fs::path lines = assets / "ContentStore" / "Lines";
        // The value of line_public_url is itself JSON held in a string, hence the escaped quotes
        // inside the raw literal.
        ASSERT_TRUE(engine::files::writeTextAtomically(
            assets / "Service" / "TitleData.json",
            R"({"line_public_url":"{\"baseUrl\":\"assets://ContentStore/Lines\"}"})"));
        const auto errorPage = bytesOf("<html>Not found</html>");
        // The folders match the content keys: the key Pictures/Animals/cat.txt is the path below
        // ContentStore. "cut" and "tall" get data only, as no test asks for their images. All of
        // it is on disk before the engine starts.
        for (auto [path, bytes] : std::vector<std::pair<fs::path, std::vector<std::uint8_t>>>{
                 {pictures / "cat.txt", huebook::gzipBytes(levelBytes())},
                 {pictures / "cat_thumb.png", pngOf(2)},
                 {lines / "cat_line.png", pngOf(2)},
                 {pictures / "page.txt", errorPage},
                 {pictures / "cut.txt", truncatedPicture()},
                 {pictures / "tall.txt", huebook::gzipBytes(huebook::test::tallLevelFile())},
                 {pictures / "page_thumb.png", errorPage},
                 {lines / "page_line.png", errorPage}})
            ASSERT_TRUE(engine::files::writeAtomically(path, bytes));

        // Comes before the web client and the service, which both take a reference to it.
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineDesc{.dataFolder = data(), .assetsFolder = assets});
        web_ = std::make_unique<engine::WebClient>(*engine_);
        engine::Node& operations = engine_->createNode("TesmarApp");
        operations.keepAcrossReloads();
        // The component belongs to its node, so client_ is a borrowed pointer that is good for as
        // long as the engine lives.
        client_ = &operations.addComponent<huebook::TesmarPlayfab>();
        auto moved = std::make_unique<MovedContentService>(*engine_);
        // Both raw pointers are taken before the service is moved into the client. The object
        // itself stays where it is, so they remain valid until the client gets another service.
        moving_ = moved.get();
        service_ = &moved->local;
        client_->setService(std::move(moved));
        client_->StartPlayfab();
        // Signing in ends on a later frame. Without this wait, content requests would be made with
        // no player signed in.
        ASSERT_TRUE(stepUntil([this] { return client_->IsActive(); }));
        // Drops the calls made while signing in, so counts start at zero and calls()[0] is the
        // first request a test causes.
        service_->clearCalls();
        store_ = std::make_unique<ContentStore>();
    }

    void TearDown() override {
        // The reverse of the order in SetUp: the store goes first, and the engine outlives the web
        // client that refers to it. gtest calls this even when SetUp failed early, and resetting
        // an empty pointer does nothing.
        store_.reset();
        web_.reset();
        engine_.reset();
        std::error_code error;
        // Runs once nothing uses the folder any more. The overload with an error code does not
        // throw if the removal fails.
        fs::remove_all(root_, error);
        GfxTest::TearDown();
    }

    fs::path data() const { return root_ / "data"; }
    // Each frame advances the engine by a fixed 0.1, so engine time does not depend on how fast
    // the machine runs.
    void frames(int n) { engine_->step(n, 0.1); }
    // Steps until done holds, at most 3000 frames; the short sleep lets the
    // web client's worker get on.
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            // Tested before the frame, so a condition that already holds costs no step.
            if (done())
                return true;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more look after the last frame, which may have been the one that fulfilled the
        // condition. By then the sleeps alone add up to at least six seconds.
        return done();
    }
    // Fills just the two fields that these tests use for locating content; the rest keep their
    // defaults.
    static JsonLevelData entry(const std::string& category, const std::string& name) {
        JsonLevelData record;
        record.category = category;
        record.name = name;
        return record;
    }
    int contentRequests() const {
        int count = 0;
        // Adds 1 for a match and 0 otherwise. It reads through service_, so a test that swaps the
        // service must point service_ at the new one for the count to mean anything.
        for (const auto& call : service_->calls())
            count += call.operation == LocalAccountService::Operation::GetContentDownloadUrl;
        return count;
    }

    fs::path root_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::WebClient> web_;
    huebook::TesmarPlayfab* client_ = nullptr;
    // Points into the object behind moving_, so the two must be changed together.
    LocalAccountService* service_ = nullptr;
    MovedContentService* moving_ = nullptr;
    std::unique_ptr<ContentStore> store_;
};

// --- Names and paths -------------------------------------------------------------------------

struct KindCase {
    ContentKind kind;
    const char* file;  // where the picture "cat" lives, under the data folder
};
// The stored names are not those of the content store: a thumbnail downloaded as cat_thumb.png is
// kept as cat.png, while a line image keeps its _line ending.
constexpr KindCase kKinds[] = {{ContentKind::PictureData, "pictures/cat.txt"},
                               {ContentKind::LineImage, "lines/cat_line.png"},
                               {ContentKind::Thumbnail, "thumbnails/cat.png"}};

TEST_F(ContentStoreTest, EveryKindOfPathIsBuiltUnderTheDataFolder) {
    for (const KindCase& c : kKinds) {
        EXPECT_EQ(ContentStore::dataPath(c.kind, "cat"), data() / c.file) << c.file;
        EXPECT_EQ(ContentStore::pathIn("/elsewhere", c.kind, "cat"),
                  fs::path("/elsewhere") / c.file);
        // Joining onto an empty folder would give the relative path pictures/cat.txt, which would
        // resolve against the working directory.
        EXPECT_EQ(ContentStore::pathIn("", c.kind, "cat"), fs::path()) << "no folder, no path";
    }
}

TEST_F(ContentStoreTest, EveryUnsafeNameIsRefusedForEveryKindAndLogged) {
    // Covers empty and dot names, both kinds of separator, absolute paths and a length one past
    // the limit. The embedded zero needs an explicit length of 3, since otherwise the string would
    // end after "a" and be a good name.
    const std::string unsafe[] = {"",
                                  ".",
                                  "..",
                                  "../escape",
                                  "a/b",
                                  "a\\b",
                                  "/etc/passwd",
                                  "C:\\x",
                                  std::string("a\0b", 3),
                                  std::string(huebook::kMaxPictureNameLength + 1, 'n')};
    for (const KindCase& c : kKinds) {
        for (const std::string& name : unsafe) {
            // A new capture for each name, so a message logged for an earlier one cannot satisfy
            // the check.
            engine::log::Capture log;
            EXPECT_EQ(ContentStore::dataPath(c.kind, name), fs::path()) << c.file << " " << name;
            EXPECT_TRUE(log.contains("[ContentStore] The picture name")) << name;
        }
    }
    for (const std::string& name : unsafe) {
        // The queries and the address builder answer a refused name with false or empty text, so
        // callers need no separate check.
        EXPECT_FALSE(ContentStore::hasPictureData(name)) << name;
        EXPECT_FALSE(ContentStore::hasLineImage(name)) << name;
        EXPECT_EQ(ContentStore::lineImageUrl("https://cdn.example", name), "") << name;
    }
    // The limit itself is allowed; the list above holds the first length that is not.
    EXPECT_TRUE(ContentStore::isSafeName(std::string(huebook::kMaxPictureNameLength, 'n')));
    EXPECT_FALSE(fs::exists(root_ / "escape"));
}

TEST_F(ContentStoreTest, PictureDataPathIsWhereTheLevelLoaderReads) {
    const fs::path path = ContentStore::dataPath(ContentKind::PictureData, "fresh");
    ASSERT_TRUE(engine::files::writeAtomically(path, huebook::gzipBytes(levelBytes())));
    EXPECT_TRUE(ContentStore::hasPictureData("fresh"));
    // The file is written packed and must come back unpacked, which ties the store's path to the
    // one that the level loader reads from.
    EXPECT_EQ(huebook::JsonSaveFile::LoadPicture("fresh"), levelBytes());
}

TEST_F(ContentStoreTest, SavedImagesLandWhereTheyAreLookedFor) {
    // Creating a texture needs the GL context that the base fixture sets up.
    auto texture = engine::gfx::Texture::fromBitmap(engine::gfx::Bitmap::filled(5, 5));
    ASSERT_TRUE(texture);
    // The path returned tells where the image went, and an empty path, as for "../cat" below,
    // means nothing was saved.
    EXPECT_EQ(ContentStore::saveLineImage(*texture, "cat"), data() / "lines/cat_line.png");
    EXPECT_TRUE(ContentStore::hasLineImage("cat"));
    ASSERT_TRUE(ContentStore::loadLineImage("cat"));
    EXPECT_EQ(ContentStore::loadLineImage("cat")->width(), 5);
    EXPECT_EQ(ContentStore::saveThumbnail(*texture, "cat"), data() / "thumbnails/cat.png");
    ASSERT_TRUE(ContentStore::loadThumbnailFile("cat"));
    EXPECT_EQ(ContentStore::saveThumbnail(*texture, "../cat"), fs::path());
    // This is where thumbnails/../cat.png would end up if the name were joined on unchecked.
    EXPECT_FALSE(fs::exists(data() / "cat.png"));
}

// --- Addresses -------------------------------------------------------------------------------

TEST(ContentStoreAddresses, ContentKeyDropsTheBlanksOfTheCategory) {
    struct Case {
        const char* category;
        const char* extension;
        const char* key;
    };
    // Blanks go from the ends and from the middle, tabs included: " Tomorrow  Land\t" becomes
    // TomorrowLand. An empty category still keeps its place in the key, giving two slashes in a
    // row.
    for (Case c : {Case{"Animals", ".txt", "Pictures/Animals/cat.txt"},
                   Case{"Green Revolution", "_thumb.png", "Pictures/GreenRevolution/cat_thumb.png"},
                   Case{" Tomorrow  Land\t", ".txt", "Pictures/TomorrowLand/cat.txt"},
                   Case{"", ".txt", "Pictures//cat.txt"}}) {
        JsonLevelData data;
        data.category = c.category;
        data.name = "cat";
        EXPECT_EQ(ContentStore::contentKey(data, c.extension), c.key) << c.category;
    }
}

TEST_F(ContentStoreTest, LineImageAddressResolvesTheAssetsSchemeAndRefusesEscapes) {
    // With or without a slash at the end of the base, exactly one separates it from the file name.
    EXPECT_EQ(ContentStore::lineImageUrl("https://cdn.example/lines/", "cat"),
              "https://cdn.example/lines/cat_line.png");
    // A blank is allowed in a name, but it has to be percent-encoded in an address.
    EXPECT_EQ(ContentStore::lineImageUrl("https://cdn.example", "a b"),
              "https://cdn.example/a%20b_line.png");
    // The assets scheme stands for the engine's resource folder and turns into a file address, so
    // the web client can fetch shipped files like remote ones.
    EXPECT_EQ(ContentStore::lineImageUrl("assets://ContentStore/Lines", "cat"),
              engine::fileUrl(engine_->resources().folder() / "ContentStore/Lines/cat_line.png"));
    // Climbing out of the resource folder gives an empty address, the same answer as an empty base
    // or a refused name.
    EXPECT_EQ(ContentStore::lineImageUrl("assets://../secrets", "cat"), "");
    EXPECT_EQ(ContentStore::lineImageUrl("", "cat"), "");
    EXPECT_EQ(ContentStore::lineImageUrl("https://cdn.example", "a/b"), "");
}

// --- The downloads of an opening -------------------------------------------------------------

struct DataCase {
    const char* what;
    const char* category;
    const char* name;
    // The service then gives no address, so no transfer can start.
    bool serviceFails;
    // The service answers, but its address leads to no file.
    bool addressMoved;
    // Stands for both the answer given to the callback and the presence of the file afterwards.
    bool ok;
};

class ContentStoreDataTest : public ContentStoreTest,
                             public ::testing::WithParamInterface<DataCase> {};

TEST_P(ContentStoreDataTest, DataDownloadKeepsOnlyAFileThatLoadsAndSaysWhetherItCame) {
    // Both kinds of failure are arranged before the fetch, as the request goes out within that
    // call.
    if (GetParam().serviceFails)
        service_->setFailing(LocalAccountService::Operation::GetContentDownloadUrl);
    moving_->moved = GetParam().addressMoved;
    // Empty until the callback runs, which keeps "not answered yet" apart from "answered false".
    std::optional<bool> result;
    store_->fetchPictureData(entry(GetParam().category, GetParam().name),
                             [&](bool ok) { result = ok; });
    EXPECT_FALSE(result) << "answered later";
    ASSERT_TRUE(stepUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, GetParam().ok);
    const fs::path file = ContentStore::dataPath(ContentKind::PictureData, GetParam().name);
    EXPECT_EQ(fs::exists(file), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(huebook::JsonSaveFile::LoadPicture(GetParam().name), levelBytes());
    }
    // Holds for the failing cases too: a failed download is not tried again by itself.
    EXPECT_EQ(contentRequests(), 1);
    // The key is put together from the plain category, which works because no category in the
    // table contains blanks.
    EXPECT_EQ(service_->calls()[0].keys,
              std::vector<std::string>{std::string("Pictures/") + GetParam().category + "/" +
                                       GetParam().name + ".txt"});
    // Nothing half-written stays beside it.
    std::error_code error;
    // The folder may not exist after a failed download. The error code then yields an end iterator
    // and the loop does not run.
    for (const auto& left : fs::directory_iterator(data() / "pictures", error)) {
        // In a failing case the file itself is absent, as checked above, so anything found here is
        // a leftover and fails the test.
        EXPECT_EQ(left.path(), file) << left.path();
    }
}

// The cases fail at different stages. NoAddress fails in the service, HttpError in the transfer,
// and ErrorPage, CutShort and RefusedByTheReader when the received bytes are checked. The names
// form part of the test names, so gtest allows no blanks in them.
INSTANTIATE_TEST_SUITE_P(
    Downloads, ContentStoreDataTest,
    ::testing::Values(DataCase{"Gzip", "Animals", "cat", false, false, true},
                      DataCase{"ErrorPage", "Animals", "page", false, false, false},
                      DataCase{"CutShort", "Animals", "cut", false, false, false},
                      DataCase{"RefusedByTheReader", "Animals", "tall", false, false, false},
                      DataCase{"HttpError", "Animals", "cat", false, true, false},
                      DataCase{"NoContent", "Nowhere", "cat", false, false, false},
                      DataCase{"NoAddress", "Animals", "cat", true, false, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ContentStoreTest, ABrokenDownloadSaysWhyAndLeavesTheStoredCopyAsItWas) {
    const fs::path stored = ContentStore::dataPath(ContentKind::PictureData, "cut");
    // A good copy is stored under the very name whose download is cut short, so an overwrite would
    // show.
    ASSERT_TRUE(engine::files::writeAtomically(stored, huebook::gzipBytes(levelBytes())));
    engine::log::Capture log;
    std::optional<bool> result;
    store_->fetchPictureData(entry("Animals", "cut"), [&](bool ok) { result = ok; });
    ASSERT_TRUE(stepUntil([&] { return result.has_value(); }));
    // An empty optional does not equal false, so this also demands that an answer came.
    EXPECT_EQ(result, false);
    EXPECT_TRUE(log.contains(
        "[ContentStore] The data of \"cut\" is no picture file: it ends before its gzip stream "
        "does"));
    // Compares the packed bytes, which relies on gzipBytes giving the same output for the same
    // input.
    EXPECT_EQ(engine::files::readBytes(stored), huebook::gzipBytes(levelBytes()));
}

TEST_F(ContentStoreTest, StoredDataThatDoesNotLoadIsSetAsideAndKeptNeverDeleted) {
    const fs::path stored = ContentStore::dataPath(ContentKind::PictureData, "cat");
    EXPECT_FALSE(ContentStore::setAsidePictureData("cat")) << "nothing stored yet";
    // Each round breaks the stored file again, so the second and third meet the copies set aside
    // earlier and must find a free name.
    for (int round = 1; round <= 3; ++round) {
        const std::vector<std::uint8_t> broken = truncatedPicture();
        ASSERT_TRUE(engine::files::writeAtomically(stored, broken));
        // Takes a path instead of a picture name and returns the reason as text, which is empty
        // when the file loads.
        EXPECT_EQ(ContentStore::pictureDataProblem(stored), "it ends before its gzip stream does");
        EXPECT_TRUE(ContentStore::setAsidePictureData("cat")) << round;
        EXPECT_FALSE(ContentStore::hasPictureData("cat")) << round;
    }
    // The first copy has no number and counting goes on from 2. Since all three are still there,
    // no round overwrote an earlier one.
    for (const char* aside : {"cat.txt.broken", "cat.txt.broken-2", "cat.txt.broken-3"})
        EXPECT_EQ(engine::files::readBytes(data() / "pictures" / aside), truncatedPicture())
            << aside;
    std::optional<bool> result;
    // Setting the file aside left the usual place free, so a download can fill it and the name
    // loads again.
    store_->fetchPictureData(entry("Animals", "cat"), [&](bool ok) { result = ok; });
    ASSERT_TRUE(stepUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, true) << "a fresh download takes the place";
    EXPECT_EQ(ContentStore::pictureDataProblem(stored), "");
    EXPECT_FALSE(ContentStore::setAsidePictureData("../cat"));
}

TEST_F(ContentStoreTest, WithoutAPlayerTheDataFailsAtOnceAndNoThumbnailIsFetched) {
    // This service has never been asked to sign in, which is what makes the client act as if there
    // were no player.
    auto signedOut = std::make_unique<MovedContentService>(*engine_);
    // Both pointers are redirected while the new service is still held here, as those to the
    // earlier one are of no use once the client replaces it.
    service_ = &signedOut->local;
    moving_ = signedOut.get();
    client_->setService(std::move(signedOut));
    std::optional<bool> result;
    store_->fetchPictureData(entry("Animals", "cat"), [&](bool ok) { result = ok; });
    // Answered within the call, without a frame, unlike the failures of a download that was
    // started.
    EXPECT_EQ(result, false);
    EXPECT_EQ(store_->loadThumbnail(entry("Animals", "cat")), nullptr);
    // Gives a request that was merely put off the chance to appear in the count.
    frames(10);
    EXPECT_EQ(contentRequests(), 0);
    EXPECT_FALSE(fs::exists(data() / "thumbnails" / "cat.png"));
}

struct LineCase {
    const char* what;
    const char* base;
    const char* name;
    // Whether the image must be on disk afterwards. The callback takes no argument, so the file is
    // the one sign of success.
    bool kept;
};

class ContentStoreLineTest : public ContentStoreTest,
                             public ::testing::WithParamInterface<LineCase> {};

TEST_P(ContentStoreLineTest, LineDownloadKeepsOnlyAPngAndAlwaysEndsOnALaterFrame) {
    int done = 0;
    // The callback reports the end and not the result, so a caller has to look for the file
    // afterwards.
    store_->fetchLineImage(GetParam().base, GetParam().name, [&] { ++done; });
    EXPECT_EQ(done, 0) << "never within the call";
    ASSERT_TRUE(stepUntil([&] { return done > 0; }));
    // A second call of the callback would come in these extra frames and make the count 2.
    frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ContentStore::hasLineImage(GetParam().name), GetParam().kept);
}

// The base is given once with and once without its final slash. NoBase has nothing to download,
// yet its callback must still run once, on a later frame.
INSTANTIATE_TEST_SUITE_P(
    Lines, ContentStoreLineTest,
    ::testing::Values(LineCase{"Png", "assets://ContentStore/Lines/", "cat", true},
                      LineCase{"ErrorPage", "assets://ContentStore/Lines", "page", false},
                      LineCase{"HttpError", "assets://ContentStore/Nowhere", "cat", false},
                      LineCase{"NoBase", "", "cat", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ContentStoreTest, DownloadsOfAnEarlierOpeningFinishButReportNothing) {
    store_->beginOpening();
    int earlier = 0;
    store_->fetchPictureData(entry("Animals", "cat"), [&](bool) { ++earlier; });
    store_->fetchLineImage("assets://ContentStore/Lines", "cat", [&] { ++earlier; });
    // With no base there is no transfer, but the notice for a later frame is already waiting and
    // must be dropped as well.
    store_->fetchLineImage("", "page", [&] { ++earlier; });
    // Makes the three requests above outdated: their transfers go on, while their callbacks are no
    // longer called.
    store_->beginOpening();
    int latest = 0;
    // Asked for after the second beginOpening, so it is the one request here that must report.
    store_->fetchLineImage("", "other", [&] { ++latest; });
    // The files are kept.
    ASSERT_TRUE(stepUntil(
        [&] { return ContentStore::hasPictureData("cat") && ContentStore::hasLineImage("cat"); }));
    ASSERT_TRUE(stepUntil([&] { return latest > 0; }));
    // By now the files are there and the latest callback has run, so a late notice of the earlier
    // opening would show in these frames.
    frames(5);
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(latest, 1);
}

TEST_F(ContentStoreTest, AStoreThatIsGoneIsToldNothing) {
    int told = 0;
    store_->fetchPictureData(entry("Animals", "cat"), [&](bool) { ++told; });
    store_->fetchLineImage("assets://ContentStore/Lines", "cat", [&] { ++told; });
    store_->fetchLineImage("", "page", [&] { ++told; });
    // The result is ignored, since the call is made for the download it starts.
    store_->loadThumbnail(entry("Animals", "cat"));
    // Destroyed with three transfers running and one notice waiting. What is still to come must
    // not touch the store or call back through it.
    store_.reset();
    // The transfers still end and keep their files.
    ASSERT_TRUE(stepUntil([&] {
        return ContentStore::hasPictureData("cat") && ContentStore::hasLineImage("cat") &&
               fs::exists(data() / "thumbnails" / "cat.png");
    }));
    frames(5);
    EXPECT_EQ(told, 0);
}

// --- Thumbnails ------------------------------------------------------------------------------

TEST_F(ContentStoreTest, ThumbnailComesFromTheDataFolderThenTheGameThenADownload) {
    // Three pixels wide, while a shipped or downloaded thumbnail is 4 or 2 here, so the width
    // gives away the source.
    ASSERT_TRUE(engine::gfx::savePng(data() / "thumbnails" / "own.png",
                                     engine::gfx::Bitmap::filled(3, 3, {255, 0, 0, 255})));
    auto own = store_->loadThumbnail(entry("Vehicles", "own"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width(), 3) << "the player's coloured copy wins";
    // The same texture object, so the second call did not read the file again.
    EXPECT_EQ(store_->loadThumbnail(entry("Vehicles", "own")), own) << "cached";

    ASSERT_TRUE(
        engine::files::writeAtomically(root_ / "assets" / "Thumbnail" / "shipped", pngOf(4)));
    auto shipped = store_->loadThumbnail(entry("Flowers", "shipped"));
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->width(), 4);
    // Neither picture needed the service, as each was found in an earlier place.
    EXPECT_EQ(contentRequests(), 0);

    // A view that moved on to another picture is not told.
    engine::Node& view = engine_->createNode("View");
    engine::Node& recycled = engine_->createNode("Recycled");
    std::shared_ptr<engine::gfx::Texture> delivered;
    int wrongDeliveries = 0;
    store_->bindThumbnailView("cat", view, [&](const auto& texture) { delivered = texture; });
    store_->bindThumbnailView("cat", recycled, [&](const auto&) { ++wrongDeliveries; });
    // Binding the same view again replaces its link to "cat", so the download's arrival must not
    // reach it.
    store_->bindThumbnailView("shipped", recycled, [&](const auto&) { ++wrongDeliveries; });
    // Null means "not here yet": the call starts the download, and the bound views get the texture
    // later.
    EXPECT_EQ(store_->loadThumbnail(entry("Animals", "cat")), nullptr);
    // Asked again while the first download is running, which must join that one and not start a
    // second.
    EXPECT_EQ(store_->loadThumbnail(entry("Animals", "cat")), nullptr);
    ASSERT_TRUE(stepUntil([&] { return delivered != nullptr; }));
    EXPECT_EQ(wrongDeliveries, 0);
    EXPECT_EQ(contentRequests(), 1) << "one download however often it is asked";
    // After delivery the cache holds the same texture that the views were given.
    EXPECT_EQ(store_->loadThumbnail(entry("Animals", "cat")), delivered);
    EXPECT_TRUE(engine::gfx::loadPng(data() / "thumbnails" / "cat.png"));
}

TEST_F(ContentStoreTest, ThumbnailDownloadNeverOverwritesNorHidesThePlayersOwnColouring) {
    // Starts the download, but no frame is stepped before the player's copy is written below.
    EXPECT_EQ(store_->loadThumbnail(entry("Animals", "cat")), nullptr);
    // The player leaves the picture while the download runs.
    const fs::path own = ContentStore::dataPath(ContentKind::Thumbnail, "cat");
    ASSERT_TRUE(engine::gfx::savePng(own, engine::gfx::Bitmap::filled(3, 3)));
    std::shared_ptr<engine::gfx::Texture> delivered;
    engine::Node& view = engine_->createNode("View");
    // A view may be bound after the download began and is still told when it ends.
    store_->bindThumbnailView("cat", view, [&](const auto& texture) { delivered = texture; });
    ASSERT_TRUE(stepUntil([&] { return delivered != nullptr; }));
    std::optional<engine::gfx::Bitmap> kept = engine::gfx::loadPng(own);
    ASSERT_TRUE(kept);
    // The download is 2 pixels wide, so 3 shows that the file already in place was left alone.
    EXPECT_EQ(kept->width, 3);
    EXPECT_EQ(delivered->width(), 3) << "the views show the player's copy, not the download";
    EXPECT_EQ(store_->loadThumbnail(entry("Animals", "cat")), delivered);
}

TEST_F(ContentStoreTest, ThumbnailThatIsNoPngIsNeitherKeptNorShown) {
    // Starts before the download, so the message cannot be missed.
    engine::log::Capture log;
    int told = 0;
    engine::Node& view = engine_->createNode("View");
    store_->bindThumbnailView("page", view, [&](const auto&) { ++told; });
    EXPECT_EQ(store_->loadThumbnail(entry("Animals", "page")), nullptr);
    // The refusal is announced to nobody else, so the log line is the sign that the download has
    // ended.
    ASSERT_TRUE(stepUntil(
        [&] { return log.contains("[ContentStore] The thumbnail of \"page\" is no PNG"); }));
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(fs::exists(data() / "thumbnails" / "page.png"));
}

TEST_F(ContentStoreTest, ResetThumbnailReloadsThePlayersCopyAndTellsTheViews) {
    // Nothing is stored under this name yet, so the first look comes back empty. That miss must
    // not outlast the reset below.
    EXPECT_EQ(store_->loadThumbnail(entry("Vehicles", "mine")), nullptr);
    ASSERT_TRUE(engine::gfx::savePng(data() / "thumbnails" / "mine.png",
                                     engine::gfx::Bitmap::filled(6, 6)));
    std::shared_ptr<engine::gfx::Texture> delivered;
    engine::Node& view = engine_->createNode("View");
    store_->bindThumbnailView("mine", view, [&](const auto& texture) { delivered = texture; });
    // The views are told within this call: the next line expects the texture without a frame in
    // between.
    store_->resetThumbnail("mine");
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->width(), 6);
    // The reset also renews the cache, so later callers share the texture that the views received.
    EXPECT_EQ(store_->loadThumbnail(entry("Vehicles", "mine")), delivered);
}

}  // namespace
