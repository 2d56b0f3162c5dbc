/*
 * Exercises an account service that keeps its players in a local data folder and reads title data
 * and content from an assets folder. The fixture gives each test an empty temporary folder, an
 * engine and a service built on it. A call only queues work: its success or failure callback runs
 * during a later engine step, so the tests call, step once, then look at what an Answer caught.
 * Most player calls need a login first, and the files on disk are checked or damaged directly
 * between calls.
 */
#include "services/local_account_service.h"

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook::services;
using Op = LocalAccountService::Operation;

// A fresh folder, removed when the test ends (after the engine is gone).
struct TempFolder {
    // mkdtemp replaces the trailing XXXXXX in the buffer it is given, so it needs a writable
    // string, and it creates the folder under that unique name.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "huebook-services-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// What one call answered.
template <class Result>
struct Answer {
    // Both stay empty until a callback runs, which lets a test tell "not answered yet" from either
    // outcome.
    std::optional<Result> result;
    std::optional<std::string> error;
    // The callback holds a pointer to this Answer, so the Answer must stay alive and in place
    // until the engine step that delivers the result.
    ResultCallback<Result> ok() {
        return [this](const Result& r) { result = r; };
    }
    ErrorCallback failed() {
        return [this](const AccountError& e) { error = e.GenerateErrorReport(); };
    }
    bool answered() const { return result || error; }
};

// Replaces what the file held before. The stream is a temporary that closes at the end of its
// statement, so the text can be read back as soon as this returns.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class LocalAccountServiceTest : public ::testing::Test {
protected:
    fs::path data() const { return temp_.path / "data"; }
    fs::path assets() const { return temp_.path / "assets"; }

    // Gives the player id, or an empty string if the login failed. The step comes before the
    // return because the callbacks point at the local answer.
    std::string loginWithFacebook(LocalAccountService& service, const std::string& token) {
        Answer<LoginResult> login;
        service.LoginWithFacebook({.AccessToken = token}, login.ok(), login.failed());
        engine_.step();
        return login.result ? login.result->PlayFabId : std::string();
    }
    // Writes through the fixture's own service and gives the new data version. A failure is
    // reported with its error text and gives 0, a number no successful update in these tests
    // expects.
    std::uint32_t update(const std::map<std::string, std::string>& records) {
        Answer<UpdateUserDataResult> answer;
        service_.UpdateUserData({.Data = records}, answer.ok(), answer.failed());
        engine_.step();
        EXPECT_TRUE(answer.result) << answer.error.value_or("");
        return answer.result ? answer.result->DataVersion : 0;
    }

    // The order of these three matters: the engine's settings call data() and assets(), which read
    // temp_, and the service needs the engine. Destruction runs backwards, so the folder goes
    // last.
    TempFolder temp_;
    engine::Engine engine_{{.dataFolder = data(), .assetsFolder = assets()}};
    LocalAccountService service_{engine_};
};

TEST_F(LocalAccountServiceTest, LoginsAnswerOnALaterFrameWithIdsStableForTheSameSecret) {
    Answer<LoginResult> device;
    service_.LoginWithAndroidDeviceID({.AndroidDeviceId = "device-1"}, device.ok(),
                                      device.failed());
    EXPECT_FALSE(device.answered()) << "never answered inside the call";
    // The session begins with the answer, not with the call, so nobody is logged in before the
    // step.
    EXPECT_FALSE(service_.IsClientLoggedIn());
    engine_.step();
    ASSERT_TRUE(device.result);
    // Fixed by the hash's definition, so the same on every run and build.
    EXPECT_EQ(device.result->PlayFabId, "D507291686549FBD");
    EXPECT_TRUE(service_.IsClientLoggedIn());
    EXPECT_TRUE(fs::exists(data() / "account" / "D507291686549FBD.json"))
        << "the account is created on first use";

    std::string facebook = loginWithFacebook(service_, "token-a");
    EXPECT_EQ(facebook, loginWithFacebook(service_, "token-a"));
    EXPECT_NE(facebook, loginWithFacebook(service_, "token-b"));
    EXPECT_NE(facebook, LocalAccountService::derivePlayerId("Google", "token-a"))
        << "providers do not share ids";
    // The session follows the latest successful login, which was the one with token-b just above.
    EXPECT_EQ(service_.playerId(), LocalAccountService::derivePlayerId("Facebook", "token-b"));
}

// Each request here must end in the failure callback and leave the service logged out. An empty
// request stands for a missing device id or token.
TEST_F(LocalAccountServiceTest, ALoginWithoutTokenOrWithAnUnknownAccountFails) {
    struct Case {
        const char* name;
        std::function<void(ResultCallback<LoginResult>, ErrorCallback)> call;
    };
    const Case cases[] = {
        {"device",
         [&](auto ok, auto failed) { service_.LoginWithAndroidDeviceID({}, ok, failed); }},
        {"Facebook", [&](auto ok, auto failed) { service_.LoginWithFacebook({}, ok, failed); }},
        {"Google", [&](auto ok, auto failed) { service_.LoginWithGoogleAccount({}, ok, failed); }},
        {"Apple", [&](auto ok, auto failed) { service_.LoginWithApple({}, ok, failed); }},
        {"no account to sign in to",
         [&](auto ok, auto failed) {
             // The token is filled in, so what fails is the missing account: with CreateAccount
             // off, an id that has no account yet is not given one.
             service_.LoginWithApple({.IdentityToken = "t", .CreateAccount = false}, ok, failed);
         }},
    };
    for (const auto& c : cases) {
        Answer<LoginResult> answer;
        c.call(answer.ok(), answer.failed());
        engine_.step();
        EXPECT_TRUE(answer.error) << c.name;
        EXPECT_FALSE(service_.IsClientLoggedIn()) << c.name;
    }
}

TEST_F(LocalAccountServiceTest, TokensAreNeitherLoggedNorStored) {
    // Capturing starts before the logins, so the lines they write are among those searched.
    engine::log::Capture log;
    const std::string token = "very-secret-token-4711";
    ASSERT_FALSE(loginWithFacebook(service_, token).empty());
    Answer<LoginResult> google;
    service_.LoginWithGoogleAccount({.ServerAuthCode = token}, google.ok(), google.failed());
    engine_.step();
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    // Searches every regular file under the data folder, whatever its name, so a token written
    // anywhere there would be found.
    for (const auto& entry : fs::recursive_directory_iterator(data())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(engine::files::readText(entry.path())->find(token), std::string::npos);
        }
    }
}

TEST_F(LocalAccountServiceTest, PlayerDataKeepsRecordsAndItsVersionGrowsByOneAcrossRestarts) {
    loginWithFacebook(service_, "token");
    Answer<GetUserDataResult> fresh;
    service_.GetUserData({}, fresh.ok(), fresh.failed());
    engine_.step();
    ASSERT_TRUE(fresh.result);
    // A player who has stored nothing gets a successful answer with version 0 and no records, not
    // an error.
    EXPECT_EQ(fresh.result->DataVersion, 0u);
    EXPECT_TRUE(fresh.result->Data.empty());

    // The version counts updates, not records: two records in one call move it from 0 to 1, and
    // one changed record moves it to 2.
    EXPECT_EQ(update({{"a", "1"}, {"b", "2"}}), 1u);
    EXPECT_EQ(update({{"b", "3"}}), 2u);

    // Another run: a new service on the same data folder.
    LocalAccountService again(engine_);
    // The same token derives the same player id, which leads the new service to the file the first
    // one wrote.
    loginWithFacebook(again, "token");
    Answer<GetUserDataResult> some;
    // Asking for keys narrows the answer to those that exist. The unknown key is left out, so one
    // record comes back and the call still succeeds.
    again.GetUserData({.Keys = {"b", "missing"}}, some.ok(), some.failed());
    engine_.step();
    ASSERT_TRUE(some.result);
    EXPECT_EQ(some.result->DataVersion, 2u);
    ASSERT_EQ(some.result->Data.size(), 1u);
    EXPECT_EQ(some.result->Data.at("b").Value, "3");
}

TEST_F(LocalAccountServiceTest, AnUnreadablePlayerFileIsSetAsideAndThePlayerStartsAfresh) {
    std::string id = loginWithFacebook(service_, "token");
    fs::path file = data() / "account" / (id + ".json");
    // Each text breaks a different rule: JSON cut short, a version one above the 32-bit maximum of
    // 4294967295, a negative version, a fractional one, and a record whose value is a number
    // instead of a string.
    const std::string broken[] = {
        "{\"DataVersion\":",
        R"({"DataVersion":4294967296,"Data":{}})",  // past what the version holds
        R"({"DataVersion":-1,"Data":{}})",
        R"({"DataVersion":1.5,"Data":{}})",
        R"({"DataVersion":1,"Data":{"a":1}})",
    };
    for (std::size_t i = 0; i < std::size(broken); ++i) {
        // Overwrites the good file left by the previous round while the player stays logged in, so
        // the damage is noticed only because the service goes back to the file.
        write(file, broken[i]);
        engine::log::Capture log;
        // The count restarts: the last text claims version 1, and going on from it would give 2.
        EXPECT_EQ(update({{"a", "1"}}), 1u) << broken[i];
        EXPECT_EQ(log.count("[LocalAccountService]"), 1) << broken[i];
        // The broken file is kept beside the ones set aside before.
        const std::string aside =
            file.string() + ".corrupt" + (i > 0 ? "." + std::to_string(i) : "");
        // The first broken file gets the plain suffix and later ones a number, so round 0 ends in
        // ".corrupt" and round 2 in ".corrupt.2". Nothing set aside earlier is overwritten.
        EXPECT_EQ(engine::files::readText(aside).value_or("<none>"), broken[i]);
        // Later calls go on from the fresh record.
        Answer<GetUserDataResult> records;
        service_.GetUserData({}, records.ok(), records.failed());
        engine_.step();
        ASSERT_TRUE(records.result) << broken[i];
        EXPECT_EQ(records.result->DataVersion, 1u);
        EXPECT_EQ(records.result->Data.at("a").Value, "1");
    }
}

TEST_F(LocalAccountServiceTest, EveryOperationCanBeSwitchedToFailAndIsRecorded) {
    loginWithFacebook(service_, "token");
    write(assets() / "ContentStore" / "a.txt", "content");
    // Drops the login made above from the record, so that entry i of calls() belongs to case i
    // below.
    service_.clearCalls();
    struct Case {
        Op operation;
        std::function<void(ErrorCallback)> call;
    };
    // The success callbacks are left empty, since only the failure is expected to run.
    const Case cases[] = {
        {Op::LoginWithAndroidDeviceID,
         [&](auto failed) { service_.LoginWithAndroidDeviceID({"d"}, {}, failed); }},
        {Op::LoginWithFacebook,
         [&](auto failed) { service_.LoginWithFacebook({"t"}, {}, failed); }},
        {Op::LoginWithGoogleAccount,
         [&](auto failed) { service_.LoginWithGoogleAccount({"t"}, {}, failed); }},
        {Op::LoginWithApple, [&](auto failed) { service_.LoginWithApple({"t"}, {}, failed); }},
        {Op::GetTitleData, [&](auto failed) { service_.GetTitleData({}, {}, failed); }},
        {Op::GetUserData, [&](auto failed) { service_.GetUserData({{"k"}}, {}, failed); }},
        {Op::UpdateUserData,
         [&](auto failed) {
             // From the outside in, the braces are the request, its Data map and one key-value
             // entry.
             service_.UpdateUserData({{{"k", "v"}}}, {}, failed);
         }},
        {Op::GetContentDownloadUrl,
         [&](auto failed) { service_.GetContentDownloadUrl({"a.txt"}, {}, failed); }},
    };
    for (const auto& c : cases) {
        // Switched on before the call and off again after the answer, so each case fails by its
        // own switch alone.
        service_.setFailing(c.operation);
        std::optional<std::string> report;
        c.call([&](const AccountError& e) { report = e.GenerateErrorReport(); });
        engine_.step();
        EXPECT_TRUE(report && !report->empty()) << static_cast<int>(c.operation);
        // Stops the test here because back() on an empty list is undefined.
        ASSERT_FALSE(service_.calls().empty());
        EXPECT_EQ(service_.calls().back().operation, c.operation);
        service_.setFailing(c.operation, false);
    }
    // Entry 5 is GetUserData, counting the cases from 0; the keys asked for are recorded even
    // though the call failed.
    EXPECT_EQ(service_.calls()[5].keys, std::vector<std::string>{"k"});
    EXPECT_EQ(service_.playerId(), LocalAccountService::derivePlayerId("Facebook", "token"))
        << "failed logins keep the session";
}

TEST_F(LocalAccountServiceTest, CallsForAPlayerNeedALogin) {
    // The title data exists, so its failure comes from the missing login and not from a missing
    // file.
    write(assets() / "Service" / "TitleData.json", "{}");
    Answer<GetTitleDataResult> title;
    Answer<GetUserDataResult> get;
    Answer<UpdateUserDataResult> set;
    Answer<GetContentDownloadUrlResult> url;
    service_.GetTitleData({}, title.ok(), title.failed());
    service_.GetUserData({}, get.ok(), get.failed());
    service_.UpdateUserData({.Data = {{"a", "1"}}}, set.ok(), set.failed());
    service_.GetContentDownloadUrl({.Key = "a.txt"}, url.ok(), url.failed());
    engine_.step();
    EXPECT_TRUE(title.error && get.error && set.error && url.error);
    // The refused update must leave no trace on disk, not even the folder.
    EXPECT_FALSE(fs::exists(data() / "account"));
}

TEST_F(LocalAccountServiceTest, TitleDataKeepsTheFileOrderAndSkipsValuesThatAreNotStrings) {
    loginWithFacebook(service_, "token");
    write(assets() / "Service" / "TitleData.json", R"({"b":"2","a":"1","n":3})");
    engine::log::Capture log;
    Answer<GetTitleDataResult> answer;
    service_.GetTitleData({}, answer.ok(), answer.failed());
    engine_.step();
    ASSERT_TRUE(answer.result);
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // Compared as a list of pairs, so order counts: b precedes a as in the file, where a sorted
    // map would turn them round.
    EXPECT_EQ(answer.result->Data, (Entries{{"b", "2"}, {"a", "1"}}));
    EXPECT_TRUE(log.contains("\"n\" is not a string"));

    // One bad value is only skipped with a log line, but a document that is not an object fails
    // the whole call.
    write(assets() / "Service" / "TitleData.json", "[\"not an object\"]");
    Answer<GetTitleDataResult> broken;
    service_.GetTitleData({}, broken.ok(), broken.failed());
    engine_.step();
    EXPECT_TRUE(broken.error);
}

TEST_F(LocalAccountServiceTest, ContentUrlsPointIntoTheStoreAndUnsafeKeysAreRefused) {
    loginWithFacebook(service_, "token");
    write(assets() / "ContentStore" / "Pictures" / "Animals" / "cat one.txt", "gz");
    // This file really exists, so keys that climb to it must be refused for their form and not
    // because nothing is there.
    write(assets() / "secret.txt", "outside the store");
    Answer<GetContentDownloadUrlResult> answer;
    service_.GetContentDownloadUrl({.Key = "Pictures/Animals/cat one.txt"}, answer.ok(),
                                   answer.failed());
    engine_.step();
    ASSERT_TRUE(answer.result);
    // The space becomes %20 while the slashes between folders stay as they are.
    const std::string expected = "file://" + fs::absolute(assets()).string() +
                                 "/ContentStore/Pictures/Animals/cat%20one.txt";
    EXPECT_EQ(answer.result->URL, expected);

    // "Pictures/../../secret.txt" goes down one folder and up two, ending beside the store. The
    // last key is well formed but names no file, and it must fail as well.
    for (const char* key : {"../secret.txt", "Pictures/../../secret.txt", "/etc/passwd",
                            "Pictures\\..\\..\\secret.txt", "", "Pictures/missing.txt"}) {
        Answer<GetContentDownloadUrlResult> refused;
        service_.GetContentDownloadUrl({.Key = key}, refused.ok(), refused.failed());
        engine_.step();
        EXPECT_TRUE(refused.error) << key;
    }
}

TEST_F(LocalAccountServiceTest, ACallbackThatThrowsDoesNotHoldBackTheOtherAnswers) {
    loginWithFacebook(service_, "token");
    engine::log::Capture log;
    Answer<GetUserDataResult> second;
    // Both calls are queued before the single step, so the throwing callback runs in the same step
    // that owes the second answer.
    service_.GetUserData(
        {}, [](const GetUserDataResult&) { throw std::runtime_error("caller bug"); }, {});
    service_.GetUserData({}, second.ok(), second.failed());
    engine_.step();
    EXPECT_TRUE(second.result);
    EXPECT_TRUE(log.contains("caller bug"));
}

// The id becomes part of a file name, so separators, dots, spaces and the empty string are all
// turned down.
TEST(LocalAccountService, OnlyPlainIdsCanNameAPlayerFile) {
    EXPECT_TRUE(LocalAccountService::isSafePlayerId("D507291686549FBD"));
    for (const char* id : {"", "..", "../x", "a/b", "a\\b", "a.json", "a b"})
        EXPECT_FALSE(LocalAccountService::isSafePlayerId(id)) << id;
}

// The service skips values that are not strings, so a wrong type in the shipped file would
// otherwise show up only as a missing entry and a log line.
TEST(LocalAccountService, ShippedTitleDataIsAnObjectOfStrings) {
    auto text =
        engine::files::readText(fs::path(HUEBOOK_SOURCE_ASSETS) / "Service" / "TitleData.json");
    ASSERT_TRUE(text);
    auto parsed = engine::json::parse(*text, "test");
    ASSERT_TRUE(parsed && parsed->is_object());
    for (const auto& [key, value] : parsed->items())
        EXPECT_TRUE(value.is_string()) << key;
}

}  // namespace
