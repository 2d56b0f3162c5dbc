/*
 * Checks which addresses the game accepts for line images and for picture content, and that each
 * refusal is logged. The first two tests run tables of addresses through the rules directly, the
 * second against a real folder with one file inside the content store and one outside it. The last
 * test puts the content rule around an account service and follows an address through it: an
 * accepted one reaches the success callback, a refused one the error callback.
 */
#include "game/remote_address.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "engine/net/web_request.h"
#include "game_scene.h"

namespace {
namespace fs = std::filesystem;
namespace remote = huebook::remote_address;
using namespace huebook::services;

TEST(RemoteAddress, LineAddressesAreOnlyWebOrAssetsAddresses) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // The scheme is matched without regard to case. A web address needs a host, so three slashes
    // after https: are refused, as are spaces and line breaks. An assets address needs a relative
    // path that does not climb with two dots.
    const Case cases[] = {
        {"https://lines.example/", true},
        {"http://lines.example/base", true},
        {"HTTPS://lines.example", true},
        {"assets://ContentStore/Lines", true},
        {"file:///etc/passwd#", false},
        {"file:///lines/", false},
        {"ftp://lines.example/", false},
        {"https:///etc/passwd", false},
        {"http://lines.example/a b", false},
        {"http://lines.example/\n", false},
        {"assets://../etc", false},
        {"assets:///etc", false},
        {"assets://", false},
        {"lines.example", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps the refusal logged by an earlier row from counting for
        // this one.
        engine::log::Capture log;
        EXPECT_EQ(remote::isAcceptedLineBase(c.url), c.accepted) << c.url;
        EXPECT_EQ(log.contains("[RemoteAddress] Refused the line image address"), !c.accepted)
            << c.url;
    }
}

TEST(RemoteAddress, ContentAddressesReachFilesOnlyInsideTheShippedContentStore) {
    const fs::path root = huebook::test::freshFolder("remote-address");
    const fs::path assets = root / "assets";
    // The space in the name makes the assets row go through the conversion to a file address; both
    // sides use engine::fileUrl, so the test does not depend on how the space is written.
    const fs::path cat = assets / "ContentStore" / "Pictures" / "Animals" / "cat one.txt";
    ASSERT_TRUE(engine::files::writeTextAtomically(cat, "gz"));
    // This file really exists beside the store, so the rows that climb to it are refused for where
    // it lies and not because it is absent.
    ASSERT_TRUE(engine::files::writeTextAtomically(assets / "secret.txt", "outside the store"));
    // There is no slash at the end, so the rows can append a plain or an escaped one.
    const std::string store = engine::fileUrl(assets / "ContentStore");

    struct Case {
        std::string url;
        // The address to fetch, which may differ from the one given; no value means refused.
        std::optional<std::string> fetched;
    };
    const Case cases[] = {
        {"https://cdn.example/Pictures/Animals/cat.txt",
         "https://cdn.example/Pictures/Animals/cat.txt"},
        {engine::fileUrl(cat), engine::fileUrl(cat)},
        {store + "/Pictures/missing.txt", store + "/Pictures/missing.txt"},
        {"assets://ContentStore/Pictures/Animals/cat one.txt", engine::fileUrl(cat)},
        {store + "/../secret.txt", std::nullopt},
        {store + "/Pictures/%2E%2E/%2E%2E/../secret.txt", std::nullopt},
        {store + "%2F..%2Fsecret.txt", std::nullopt},
        {store, std::nullopt},
        {store + "/x.txt#/../../secret.txt", std::nullopt},
        {store + "/x.txt?a", std::nullopt},
        {store + "/x%00.txt", std::nullopt},
        {store + "/x%2", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"file:///etc/passwd#", std::nullopt},
        {"file://localhost" + store.substr(7) + "/x.txt", std::nullopt},
        {"assets://../secret.txt", std::nullopt},
        {"gopher://cdn.example/cat.txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        engine::log::Capture log;
        EXPECT_EQ(remote::acceptedContentUrl(c.url, assets), c.fetched) << c.url;
        EXPECT_EQ(log.contains("[RemoteAddress] Refused the content address"), !c.fetched) << c.url;
    }
    fs::remove_all(root);
}

// Answers every content request with the address it is given; nothing else is used.
class FixedAddressService final : public AccountService {
public:
    // The test changes this between calls, after the service has been handed over.
    std::string url;

    const std::string& titleId() const override { return title_; }
    void setTitleId(std::string titleId) override { title_ = std::move(titleId); }
    bool IsClientLoggedIn() const override { return true; }
    // The logins and data requests below call neither callback, so a caller waiting for their
    // answer would wait forever.
    void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest&,
                                  ResultCallback<LoginResult>, ErrorCallback) override {}
    void LoginWithFacebook(const LoginWithFacebookRequest&, ResultCallback<LoginResult>,
                           ErrorCallback) override {}
    void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest&, ResultCallback<LoginResult>,
                                ErrorCallback) override {}
    void LoginWithApple(const LoginWithAppleRequest&, ResultCallback<LoginResult>,
                        ErrorCallback) override {}
    void LoginWithEmailAddress(const LoginWithEmailAddressRequest&, ResultCallback<LoginResult>,
                               ErrorCallback) override {}
    void RegisterPlayFabUser(const RegisterPlayFabUserRequest&, ResultCallback<LoginResult>,
                             ErrorCallback) override {}
    void ForgetAllCredentials() override {}
    void GetTitleData(const GetTitleDataRequest&, ResultCallback<GetTitleDataResult>,
                      ErrorCallback) override {}
    void GetUserData(const GetUserDataRequest&, ResultCallback<GetUserDataResult>,
                     ErrorCallback) override {}
    void UpdateUserData(const UpdateUserDataRequest&, ResultCallback<UpdateUserDataResult>,
                        ErrorCallback) override {}
    void GetContentDownloadUrl(const GetContentDownloadUrlRequest&,
                               ResultCallback<GetContentDownloadUrlResult> onSuccess,
                               ErrorCallback) override {
        // The answer comes before the call returns, so the test can read its results straight away
        // without stepping the engine.
        onSuccess({url});
    }

private:
    std::string title_;
};

TEST(RemoteAddress, TheCheckedServiceAnswersARefusedContentAddressAsAnError) {
    const fs::path root = huebook::test::freshFolder("remote-service");
    engine::Engine engine({.dataFolder = root / "data", .assetsFolder = root / "assets"});
    auto fixed = std::make_unique<FixedAddressService>();
    // The pointer is taken before the move. The checking service owns the object from then on, so
    // the pointer is good only while that service lives.
    FixedAddressService* service = fixed.get();
    auto checked = remote::checkingContentAddresses(std::move(fixed), engine);
    for (const char* url : {"file:///etc/passwd", "https://cdn.example/cat.txt"}) {
        service->url = url;
        // Both start empty for each address, so a result left from the previous one cannot pass
        // for an answer.
        std::optional<std::string> fetched, error;
        checked->GetContentDownloadUrl(
            {.Key = "Pictures/Animals/cat.txt"},
            [&](const GetContentDownloadUrlResult& result) { fetched = result.URL; },
            [&](const AccountError& failure) { error = failure.ErrorMessage; });
        const bool web = std::string_view(url).starts_with("https");
        // Exactly one callback must have run. The inner service reports success for both
        // addresses, so the error for the file address can only come from the check around it.
        EXPECT_EQ(fetched.has_value(), web) << url;
        EXPECT_EQ(error.has_value(), !web) << url;
    }
    fs::remove_all(root);
}

}  // namespace
