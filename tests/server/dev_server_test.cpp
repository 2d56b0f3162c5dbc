/*
 * Runs the development server and talks to it over real HTTP on the loopback address, covering
 * accounts, player data, title data, content files, device registration, analytics, feedback and
 * the remote configuration. The fixture starts a server inside the test process over a fresh data
 * folder; tests that act for a player register an account first and pass its session ticket in the
 * X-Authorization header. The last test starts the server as a separate process, kills it while
 * uploads run and starts it again on the same folder, to see that answered writes were kept.
 */
#include "server/dev_server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "server/account_store.h"

namespace {
namespace fs = std::filesystem;
using huebook::server::DevServer;
using huebook::server::DevServerOptions;
using nlohmann::json;

// A new folder with a unique name for each instance, removed with all its contents when the object
// goes.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "huebook-server-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and returns the same buffer, so the
        // pattern has to be a writable string.
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

const fs::path kAssets = HUEBOOK_TEST_ASSETS;

// The caller owns logLines, which has to outlive any server using these options; null drops the
// lines. The body limit of 64 KiB is low enough for a test to exceed with a record of 100 KiB.
DevServerOptions optionsFor(const fs::path& dataDir, std::vector<std::string>* logLines) {
    DevServerOptions options;
    options.dataDir = dataDir;
    options.titleDataFile = kAssets / "Service" / "TitleData.json";
    options.contentDir = kAssets / "ContentStore";
    options.serviceUser = "studio";
    options.servicePassword = "s3cret-basic";
    options.maxBodyBytes = 64 * 1024;
    // The server may log from several threads, and push_back on a shared vector needs a lock.
    // Being static, the mutex outlives this function and is usable in the lambda without a
    // capture.
    static std::mutex logMutex;
    options.log = [logLines](const std::string& line) {
        std::lock_guard lock(logMutex);
        if (logLines)
            logLines->push_back(line);
    };
    return options;
}

// One answer of the API: the HTTP status and the parsed body.
struct Answer {
    int status = 0;
    json body;
    // The body is const here, and a const lookup does not insert a missing key but requires it to
    // exist, so call this only on an answer that carries data.
    const json& data() const { return body["data"]; }
};

// Posts a JSON body and waits for the answer. An empty ticket sends no X-Authorization header at
// all, which is how tests act as a caller who is not signed in. If no response comes, the status
// is 0, which equals no HTTP status.
Answer call(httplib::Client& client, const std::string& path, const json& body,
            const std::string& ticket = {}) {
    httplib::Headers headers;
    if (!ticket.empty())
        headers.emplace("X-Authorization", ticket);
    auto res = client.Post(path.c_str(), headers, body.dump(), "application/json");
    if (!res)
        return {};
    // With exceptions turned off, a body that is not JSON becomes a discarded value, and the
    // status can still be checked.
    return {res->status, json::parse(res->body, nullptr, false)};
}

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<DevServer>(optionsFor(data_.path, &logLines_));
        ASSERT_TRUE(server_->start());
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", server_->port());
        c.set_read_timeout(10, 0);
        return c;
    }
    // A new email account's session ticket.
    std::string registered(const std::string& email, std::string* playerId = nullptr) {
        auto c = client();
        Answer a = call(c, "/Client/RegisterPlayFabUser",
                        {{"TitleId", "huebook"}, {"Email", email}, {"Password", "correct horse"}});
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a string.
        EXPECT_EQ(a.status, 200) << a.body.dump();
        if (playerId)
            *playerId = a.data()["PlayFabId"];
        return a.data()["SessionTicket"];
    }

    // Members are destroyed in reverse order, so the server goes first, while the folder and the
    // log lines it uses still exist. Keep server_ last.
    TempFolder data_;
    std::vector<std::string> logLines_;
    std::unique_ptr<DevServer> server_;
};

TEST_F(DevServerTest, EmailAccountsSignInWithTheirPasswordAndKeepTheirPlayerId) {
    std::string playerId;
    registered("ada@example.org", &playerId);
    ASSERT_EQ(playerId.size(), 16u);
    // The second case differs from the first only in the letter case of the address and must reach
    // the same player. The fifth relies on the registration above having taken the address.
    // Refusals share status 400 and are told apart by the error name.
    struct Case {
        const char* path;
        json body;
        int status;
        const char* error;
    } cases[] = {
        {"/Client/LoginWithEmailAddress",
         {{"Email", "ada@example.org"}, {"Password", "correct horse"}},
         200,
         ""},
        {"/Client/LoginWithEmailAddress",
         {{"Email", "ADA@example.org"}, {"Password", "correct horse"}},
         200,
         ""},
        {"/Client/LoginWithEmailAddress",
         {{"Email", "ada@example.org"}, {"Password", "wrong"}},
         400,
         "InvalidEmailOrPassword"},
        {"/Client/LoginWithEmailAddress",
         {{"Email", "bob@example.org"}, {"Password", "correct horse"}},
         400,
         "AccountNotFound"},
        {"/Client/RegisterPlayFabUser",
         {{"Email", "ada@example.org"}, {"Password", "another one"}},
         400,
         "EmailAddressNotAvailable"},
        {"/Client/RegisterPlayFabUser",
         {{"Email", "not an email"}, {"Password", "another one"}},
         400,
         "InvalidEmailAddress"},
        {"/Client/RegisterPlayFabUser",
         {{"Email", "cy@example.org"}, {"Password", "short"}},
         400,
         "InvalidPassword"},
    };
    auto c = client();
    for (const auto& test : cases) {
        Answer a = call(c, test.path, test.body);
        EXPECT_EQ(a.status, test.status) << test.body.dump();
        if (test.status == 200) {
            EXPECT_EQ(a.data()["PlayFabId"], playerId);
            EXPECT_FALSE(a.data()["SessionTicket"].get<std::string>().empty());
        } else {
            EXPECT_EQ(a.body["error"], test.error) << test.body.dump();
            EXPECT_FALSE(a.body["errorMessage"].get<std::string>().empty());
        }
    }
}

TEST_F(DevServerTest, ACustomIdMakesItsAccountOnlyWhenAskedAndThenAlwaysFindsIt) {
    auto c = client();
    Answer refused =
        call(c, "/Client/LoginWithCustomID", {{"CustomId", "device-1"}, {"CreateAccount", false}});
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body["error"], "AccountNotFound");
    Answer made =
        call(c, "/Client/LoginWithCustomID", {{"CustomId", "device-1"}, {"CreateAccount", true}});
    ASSERT_EQ(made.status, 200);
    // NewlyCreated also shows that the refused call before it left no account behind.
    EXPECT_TRUE(made.data()["NewlyCreated"].get<bool>());
    Answer again =
        call(c, "/Client/LoginWithCustomID", {{"CustomId", "device-1"}, {"CreateAccount", true}});
    EXPECT_FALSE(again.data()["NewlyCreated"].get<bool>());
    EXPECT_EQ(again.data()["PlayFabId"], made.data()["PlayFabId"]);
    // The player stays the same, but each sign-in hands out its own ticket.
    EXPECT_NE(again.data()["SessionTicket"], made.data()["SessionTicket"]);
}

TEST_F(DevServerTest, UserDataKeepsItsRecordsAndItsVersionGrowsWithEveryUpdate) {
    std::string ticket = registered("ada@example.org");
    auto c = client();
    Answer empty = call(c, "/Client/GetUserData", json::object(), ticket);
    ASSERT_EQ(empty.status, 200);
    EXPECT_EQ(empty.data()["DataVersion"], 0);
    EXPECT_TRUE(empty.data()["Data"].empty());
    // The version starts at 0 and rises by one with each accepted update, so it equals i here.
    for (int i = 1; i <= 3; ++i) {
        Answer update =
            call(c, "/Client/UpdateUserData",
                 {{"Data", {{"coins", std::to_string(i * 10)}, {"works", "[]"}}}}, ticket);
        ASSERT_EQ(update.status, 200);
        EXPECT_EQ(update.data()["DataVersion"], i);
    }
    // A braced list is read as an object only if every element is a pair led by a string, so
    // {"works"} becomes an array of one key. The removal counts as an update: three writes and
    // this one make version 4.
    call(c, "/Client/UpdateUserData", {{"KeysToRemove", {"works"}}}, ticket);
    // An empty list of keys selects all records, just as leaving Keys out does; a list with an
    // unknown key, further down, selects none and is no error.
    Answer read = call(c, "/Client/GetUserData", {{"Keys", json::array()}}, ticket);
    EXPECT_EQ(read.data()["DataVersion"], 4);
    EXPECT_EQ(read.data()["Data"]["coins"]["Value"], "30");
    EXPECT_FALSE(read.data()["Data"].contains("works"));
    Answer some = call(c, "/Client/GetUserData", {{"Keys", {"nothing"}}}, ticket);
    EXPECT_TRUE(some.data()["Data"].empty());
}

TEST_F(DevServerTest, CallsOfAPlayerNeedAValidTicketAndABodyThatIsAnObject) {
    std::string ticket = registered("ada@example.org");
    auto c = client();
    // Each path is tried without a ticket and then with a real ticket that has one character too
    // many, so a mere match of its beginning would not be enough.
    for (const char* path : {"/Client/GetUserData", "/Client/UpdateUserData",
                             "/Client/GetTitleData", "/Client/GetContentDownloadUrl"}) {
        EXPECT_EQ(call(c, path, json::object()).status, 401) << path;
        EXPECT_EQ(call(c, path, json::object(), ticket + "x").body["error"], "NotAuthenticated")
            << path;
    }
    // Posted directly, because call() serializes a json value and so could not send this truncated
    // text.
    auto garbage = c.Post("/Client/UpdateUserData", {{"X-Authorization", ticket}},
                          "{\"Data\":", "application/json");
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->status, 400);
    // The value is the number 5, while records hold strings.
    Answer wrongType = call(c, "/Client/UpdateUserData", {{"Data", {{"coins", 5}}}}, ticket);
    EXPECT_EQ(wrongType.body["error"], "InvalidParams");
    // Version 0 shows that neither refused update was counted or stored.
    EXPECT_EQ(call(c, "/Client/GetUserData", json::object(), ticket).data()["DataVersion"], 0);
}

TEST_F(DevServerTest, TitleDataIsTheShippedTitleData) {
    std::string ticket = registered("ada@example.org");
    auto c = client();
    std::ifstream in(kAssets / "Service" / "TitleData.json");
    json shipped = json::parse(in);
    Answer all = call(c, "/Client/GetTitleData", json::object(), ticket);
    ASSERT_EQ(all.status, 200);
    EXPECT_EQ(all.data()["Data"], shipped);
    // This json type sorts its keys, so begin() is the smallest key and not necessarily the first
    // in the file. The comparison above ignores the order for the same reason.
    std::string first = shipped.begin().key();
    Answer one = call(c, "/Client/GetTitleData", {{"Keys", {first}}}, ticket);
    EXPECT_EQ(one.data()["Data"].size(), 1u);
}

// Unpacks a whole gzip body in one call. It returns an empty string unless the end of the stream
// was reached, so a cut or damaged body cannot pass for a shorter file.
std::string gunzip(const std::string& in) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    inflateInit2(&z, 16 + MAX_WBITS);
    // The output has a fixed limit: 1000 bytes of input give room for 21024. A body that unpacks
    // to more does not reach the end of the stream and yields an empty string.
    std::string out(in.size() * 20 + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

TEST_F(DevServerTest, ContentIsServedFromTheStoreWithGzipWhenAskedAndNothingOutsideIt) {
    std::string ticket = registered("ada@example.org");
    auto c = client();
    const std::string key = "Pictures/GreenRevolution/cacuts_01.txt";
    Answer url =
        call(c, "/Client/GetContentDownloadUrl", {{"Key", key}, {"ThruCDN", true}}, ticket);
    ASSERT_EQ(url.status, 200);
    std::string address = url.data()["URL"];
    std::string prefix = "http://127.0.0.1:" + std::to_string(server_->port());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The rest of the address is the path requested below.
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    std::ifstream in(kAssets / "ContentStore" / key, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    httplib::Client raw("127.0.0.1", server_->port());
    // Otherwise the client would unpack the body itself, and the compressed bytes could not be
    // examined.
    raw.set_decompress(false);
    auto zipped = raw.Get(address.substr(prefix.size()).c_str(), {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->status, 200);
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(gunzip(zipped->body), file);
    auto plain = raw.Get(address.substr(prefix.size()).c_str());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->body, file);

    // Keys that climb out of the store, an absolute path and an empty key are refused before any
    // address is given out.
    for (const char* bad : {"../Service/TitleData.json", "/etc/passwd", "Pictures/../../x", ""})
        EXPECT_EQ(call(c, "/Client/GetContentDownloadUrl", {{"Key", bad}}, ticket).status, 400)
            << bad;
    // These requests skip the address call and go straight to the content path. %2F is an encoded
    // slash, so the first one climbs out of the store only once it is decoded; it gets the same
    // 404 as a file that does not exist.
    for (const char* bad :
         {"/Content/..%2FService%2FTitleData.json", "/Content/Pictures/none.txt"}) {
        auto res = raw.Get(bad);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << bad;
    }
}

TEST_F(DevServerTest, RegistrationNeedsTheBasicCredentialsAndGivesOneIdPerDevice) {
    auto c = client();
    json body{{"m_platform", 2},
              {"project_id", "huebook-development"},
              {"android_advertising_id", "ad-1"}};
    // No credentials, a wrong password, a wrong user, and the pair set in optionsFor; only the
    // last is let in.
    struct Case {
        const char* user;
        const char* password;
        int status;
    } cases[] = {{"", "", 401},
                 {"studio", "wrong", 401},
                 {"other", "s3cret-basic", 401},
                 {"studio", "s3cret-basic", 200}};
    std::set<std::string> ids;
    for (const auto& test : cases) {
        httplib::Client each("127.0.0.1", server_->port());
        // An empty user name means that no Authorization header is sent at all.
        if (*test.user)
            each.set_basic_auth(test.user, test.password);
        // Each case posts the same device twice. The set merges equal ids, so a size of 1 at the
        // end means both accepted posts got the same id.
        for (int i = 0; i < 2; ++i) {
            auto res = each.Post("/api/users", body.dump(), "application/json");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, test.status) << test.user << ":" << test.password;
            json answer = json::parse(res->body, nullptr, false);
            // The field is read for refusals as well, so these must also answer with a JSON
            // object.
            EXPECT_EQ(answer["success"], test.status == 200);
            if (test.status == 200)
                ids.insert(answer["result"]["tesmar_id"].get<std::string>());
        }
    }
    EXPECT_EQ(ids.size(), 1u);
}

TEST_F(DevServerTest, AnalyticsBatchesAreKeptAndOnlyBatchesAreTaken) {
    auto c = client();
    json batch{{"client_id", "c1"}, {"events", {{{"name", "Picture_Shared"}}}}};
    // Only the first case is complete. The others lack the measurement id, have a number where the
    // list of events belongs, or break off inside the JSON.
    struct Case {
        const char* path;
        std::string body;
        int status;
    } cases[] = {{"/mp/collect?measurement_id=G-1&api_secret=s", batch.dump(), 204},
                 {"/mp/collect?api_secret=s", batch.dump(), 400},
                 {"/mp/collect?measurement_id=G-1", "{\"events\":3}", 400},
                 {"/mp/collect?measurement_id=G-1", "{trunc", 400}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        auto res = c.Post(test.path, test.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, test.status);
    }
    // One of the four posts was accepted, so a refused one must not be stored either.
    EXPECT_EQ(server_->store().measurementCount(), 1);
}

TEST_F(DevServerTest, TheRemoteConfigurationIsServedFromTheDataFolderWhenItIsAJsonObject) {
    auto c = client();
    auto missing = c.Get("/remote_configs.json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    const fs::path file = data_.path / "remote_configs.json";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the request goes out. The server is already running and must pick up a file that appears
    // later.
    std::ofstream(file) << R"({"entries":{"show_ad":"true"}})";
    auto served = c.Get("/remote_configs.json");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(json::parse(served->body)["entries"]["show_ad"], "true");
    // Opening the file again empties it first, so the broken text replaces the valid object. The
    // answer is then 500 rather than 404: the file is there but cannot be used.
    std::ofstream(file) << "[not an object";
    auto broken = c.Get("/remote_configs.json");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 500);
}

TEST_F(DevServerTest, FeedbackIsKeptAndARequestAboveTheLimitIsRefused) {
    auto c = client();
    json feedback{{"email", "ada@example.org"}, {"feedback", "Lovely tigers"}, {"rating", 5}};
    auto ok = c.Post("/api/feedback", feedback.dump(), "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    // An array is valid JSON but not a feedback object; it is refused, and the count below stays
    // at 1.
    auto empty = c.Post("/api/feedback", "[]", "application/json");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 400);
    EXPECT_EQ(server_->store().feedbackCount(), 1);

    std::string ticket = registered("ada@example.org");
    // The record alone is 100 KiB, above the limit of 64 KiB for a whole body.
    json big{{"Data", {{"blob", std::string(100 * 1024, 'x')}}}};
    auto res = c.Post("/Client/UpdateUserData", {{"X-Authorization", ticket}}, big.dump(),
                      "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    // The refused upload must not have touched the account, so its version is still 0.
    EXPECT_EQ(call(c, "/Client/GetUserData", json::object(), ticket).data()["DataVersion"], 0);
}

TEST_F(DevServerTest, TwoClientsUpdatingOneAccountEachGetTheirOwnVersionAndNothingIsHalfWritten) {
    std::string playerId;
    std::string first = registered("ada@example.org", &playerId);
    auto c = client();
    // Signing in again gives a second ticket for the same account, and the first one stays in use
    // beside it.
    std::string second = call(c, "/Client/LoginWithEmailAddress",
                              {{"Email", "ada@example.org"}, {"Password", "correct horse"}})
                             .data()["SessionTicket"];
    constexpr int kEach = 25;
    std::mutex mutex;
    std::set<int> versions;
    std::atomic<int> failures = 0;
    // Ticket and name are taken by value, so each thread has its own copies. Failures are counted
    // rather than asserted, and the main thread checks the count after joining.
    auto writer = [&](std::string ticket, std::string name) {
        httplib::Client own("127.0.0.1", server_->port());
        for (int i = 0; i < kEach; ++i) {
            // Both records get the same text in one update, so a read that mixes two writes shows
            // up as unequal values.
            std::string v = name + std::to_string(i);
            Answer a =
                call(own, "/Client/UpdateUserData", {{"Data", {{"a", v}, {"b", v}}}}, ticket);
            if (a.status != 200) {
                ++failures;
                continue;
            }
            // Both threads insert into the one set, and std::set has no locking of its own.
            std::lock_guard lock(mutex);
            versions.insert(a.data()["DataVersion"].get<int>());
        }
    };
    std::thread one(writer, first, "one-");
    std::thread two(writer, second, "two-");
    // Reads in between always see both records of the same write.
    for (int i = 0; i < 40; ++i) {
        Answer read = call(c, "/Client/GetUserData", json::object(), first);
        // The first reads may come before any write, when there is nothing to compare yet.
        if (read.data()["Data"].contains("a")) {
            EXPECT_EQ(read.data()["Data"]["a"]["Value"], read.data()["Data"]["b"]["Value"]);
        }
    }
    one.join();
    two.join();
    EXPECT_EQ(failures, 0);
    // Two writers with 25 updates each must yield 50 different versions. With 50 as the highest,
    // no number was given twice and none was skipped.
    EXPECT_EQ(versions.size(), 2u * kEach);
    EXPECT_EQ(*versions.rbegin(), 2 * kEach);
    EXPECT_EQ(call(c, "/Client/GetUserData", json::object(), second).data()["DataVersion"],
              2 * kEach);
}

TEST_F(DevServerTest, NoPasswordTicketOrBasicCredentialReachesALogLine) {
    std::string ticket = registered("ada@example.org");
    auto c = client();
    call(c, "/Client/LoginWithEmailAddress",
         {{"Email", "ada@example.org"}, {"Password", "wrong pass"}});
    call(c, "/Client/GetUserData", json::object(), ticket);
    c.set_basic_auth("studio", "s3cret-basic");
    // The body is invalid but the credentials travel in the header, so the error path is checked
    // for leaks too.
    c.Post("/api/users", "not json", "application/json");
    // Stops the server first, because the lines are read below without the mutex and must not grow
    // meanwhile.
    server_->stop();
    ASSERT_FALSE(logLines_.empty());
    for (const auto& line : logLines_)
        for (const std::string& secret : {std::string("correct horse"), std::string("wrong pass"),
                                          ticket, std::string("s3cret-basic")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// --- The program, killed in the middle of writes ----------------------------

struct Program {
    pid_t pid = -1;
    int port = 0;
};

// Starts the server as a child process with its output going into a pipe, and waits for its first
// line to learn the port. Port 0 lets the system pick a free one. The caller has to end the
// process and wait for it.
Program startProgram(const fs::path& dataDir) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(HUEBOOK_SERVER_PROGRAM, HUEBOOK_SERVER_PROGRAM, "--port", "0", "--data-dir",
              dataDir.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit ends the child without running the exit handlers and
        // flushing the buffers it inherited from the test process.
        _exit(127);
    }
    // While the parent holds a write end open, the pipe never reports its end, and the loop below
    // would hang if the child died before printing a line.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(out[0]);
    // The port is the number after the last colon, so a line ending in ":8123" gives 8123. Without
    // a colon the port is 0, which the test rejects.
    auto colon = line.rfind(':');
    int port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    return {pid, port};
}

TEST(DevServerProgram, KilledDuringUploadsItLosesNoWriteItHadAnswered) {
    TempFolder data;
    Program program = startProgram(data.path);
    ASSERT_GT(program.port, 0);
    httplib::Client c("127.0.0.1", program.port);
    Answer reg = call(c, "/Client/RegisterPlayFabUser",
                      {{"Email", "ada@example.org"}, {"Password", "correct horse"}});
    ASSERT_EQ(reg.status, 200);
    std::string ticket = reg.data()["SessionTicket"];

    std::atomic<int> lastAcknowledged = 0;
    std::atomic<bool> sawFailure = false;
    std::thread uploads([&] {
        httplib::Client own("127.0.0.1", program.port);
        own.set_read_timeout(5, 0);
        // Runs until the first update without a 200. Once the process is dead no response comes,
        // call() returns status 0 and the loop ends.
        for (int i = 1; i < 100000 && !sawFailure; ++i) {
            Answer a = call(
                own, "/Client/UpdateUserData",
                {{"Data", {{"save", std::string(2000, char('a' + i % 26)) + std::to_string(i)}}}},
                ticket);
            if (a.status == 200)
                lastAcknowledged = a.data()["DataVersion"].get<int>();
            else
                sawFailure = true;  // the client hears of the failure
        }
    });
    // Waits for 30 answered writes, so that the kill falls into a running series of uploads.
    while (lastAcknowledged < 30)
        std::this_thread::yield();
    // SIGKILL cannot be caught, so the server gets no chance to save anything on its way out.
    kill(program.pid, SIGKILL);
    uploads.join();
    // Collects the dead child, so that it does not remain as a zombie process.
    waitpid(program.pid, nullptr, 0);
    EXPECT_TRUE(sawFailure);
    int acknowledged = lastAcknowledged;

    Program again = startProgram(data.path);
    ASSERT_GT(again.port, 0);
    httplib::Client after("127.0.0.1", again.port);
    Answer login = call(after, "/Client/LoginWithEmailAddress",
                        {{"Email", "ada@example.org"}, {"Password", "correct horse"}});
    ASSERT_EQ(login.status, 200);
    Answer read = call(after, "/Client/GetUserData", json::object(), login.data()["SessionTicket"]);
    int version = read.data()["DataVersion"];
    EXPECT_GE(version, acknowledged);
    EXPECT_LE(version, acknowledged + 1);  // at most the write under way when it died
    std::string save = read.data()["Data"]["save"]["Value"];
    // Skips the 2000 letters and compares the number behind them with the version: data and
    // version must come from the same write.
    EXPECT_EQ(save.substr(2000), std::to_string(version));
    // Unlike SIGKILL, SIGTERM can be handled, and the server is expected to leave by itself with
    // exit code 0.
    kill(again.pid, SIGTERM);
    int status = 0;
    waitpid(again.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
