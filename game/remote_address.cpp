/*
 * Filters addresses that come from the account service before anything fetches them. Small parsers
 * recognise web, assets and file addresses; isAcceptedLineBase and acceptedContentUrl combine them
 * and log each refusal once. ContentAddressCheck wraps an account service and runs
 * acceptedContentUrl on each content address before the caller's success callback sees it. A file
 * address is decoded and resolved before its location is judged, so escapes, dot segments and
 * links cannot hide where it leads.
 */
#include "game/remote_address.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"
#include "engine/net/web_request.h"

namespace huebook::remote_address {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[RemoteAddress] ";

// The part after "scheme://" when the address has that scheme (any case).
std::optional<std::string_view> after(std::string_view url, std::string_view scheme) {
    // substr stops at the end of a short url, and the four-iterator std::equal compares lengths
    // too, so a short head simply does not match.
    const std::string_view head = url.substr(0, scheme.size());
    // An address that is nothing but the scheme is refused here, so a returned rest holds at least
    // one character. isWeb and filePath rely on that when they call front().
    if (url.size() <= scheme.size() ||
        !std::equal(head.begin(), head.end(), scheme.begin(), scheme.end(), [](char a, char b) {
            // Only the url's character is lowered, so callers must pass the scheme in lower case.
            return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
        return std::nullopt;
    return url.substr(scheme.size());
}

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // below ' ', which would refuse UTF-8 text.
        const auto byte = static_cast<unsigned char>(c);
        return byte < ' ' || byte == 0x7f;
    });
}

// Blanks and control characters end or bend an address in the transfer
// library; an assets path is no address yet and is escaped when resolved.
bool isPlain(std::string_view url) {
    return !hasControl(url) && url.find(' ') == std::string_view::npos;
}

bool isWeb(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (auto rest = after(url, scheme))
            return rest->front() != '/';  // a host comes first
    }
    return false;
}

std::optional<std::string_view> assetsPath(std::string_view url) {
    auto rest = after(url, "assets://");
    // Blanks are allowed here, unlike in isPlain, so a file name with spaces can be named
    // directly.
    if (!rest || hasControl(*rest) || !engine::Resources::isSafePath(*rest))
        return std::nullopt;
    return rest;
}

// Gives 0 to 15 for a hex digit of either case, and -1 for anything else.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The local path of a "file:///..." address, or nothing when it has a host, a
// query or fragment, or an escape that is broken or makes a control character.
std::optional<fs::path> filePath(std::string_view url) {
    auto rest = after(url, "file://");
    if (!rest || rest->front() != '/' || rest->find_first_of("?#") != std::string_view::npos)
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest->size(); ++i) {
        char c = (*rest)[i];
        if (c == '%') {
            // Both digits must lie inside the text, so a trailing "%4" gives -1 here. low is then
            // not read at all, which keeps the index in range.
            const int high = i + 2 < rest->size() ? hexValue((*rest)[i + 1]) : -1;
            const int low = high >= 0 ? hexValue((*rest)[i + 2]) : -1;
            // "%0A" gives 10 and is refused; "%20" gives 32, a blank, and passes. The raw text was
            // already checked for control characters by isPlain, but an escape could still make
            // one.
            if (low < 0 || high * 16 + low < 0x20)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            // Together with the loop's own increment this passes over all three characters of the
            // escape.
            i += 2;
        }
        path += c;
    }
    return fs::path(path);
}

// Whether path names something inside folder once both are resolved.
bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    // weakly_canonical follows links and removes dot segments, and accepts a path whose last parts
    // do not exist. An error counts as not inside.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        return false;
    // The comparison goes by whole path components, so a sibling such as "ContentStore2" yields
    // "../ContentStore2" and is refused, which a plain text prefix test would miss. The folder
    // itself yields "." and is refused too; an empty result means no relative path exists.
    const fs::path relative = resolved.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

void refuse(std::string_view what, std::string_view url) {
    engine::log::error(engine::str(kTag, "Refused the ", what, " \"", url, "\""));
}

}  // namespace

bool isAcceptedLineBase(std::string_view url) {
    // assetsPath is tried apart from isPlain because an assets path may contain blanks.
    if ((isPlain(url) && isWeb(url)) || assetsPath(url))
        return true;
    refuse("line image address", url);
    return false;
}

std::optional<std::string> acceptedContentUrl(std::string_view url, const fs::path& assetsFolder) {
    // An assets address may name any safe path under assetsFolder, and it is turned into a file
    // URL here so the caller can fetch it like the others.
    if (auto path = assetsPath(url))
        return engine::fileUrl(assetsFolder / *path);
    if (isPlain(url)) {
        if (isWeb(url))
            return std::string(url);
        if (auto path = filePath(url); path && isInside(*path, assetsFolder / kShippedContentStore))
            return std::string(url);
    }
    refuse("content address", url);
    return std::nullopt;
}

namespace {

using namespace huebook::services;

// Forwards every call; the content address is checked before it reaches the caller.
class ContentAddressCheck final : public AccountService {
public:
    ContentAddressCheck(std::unique_ptr<AccountService> service, engine::Engine& engine)
        : service_(std::move(service)), engine_(engine) {}

    const std::string& titleId() const override { return service_->titleId(); }
    void setTitleId(std::string titleId) override { service_->setTitleId(std::move(titleId)); }
    bool IsClientLoggedIn() const override { return service_->IsClientLoggedIn(); }
    void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                  ResultCallback<LoginResult> onSuccess,
                                  ErrorCallback onError) override {
        service_->LoginWithAndroidDeviceID(request, std::move(onSuccess), std::move(onError));
    }
    void LoginWithFacebook(const LoginWithFacebookRequest& request,
                           ResultCallback<LoginResult> onSuccess, ErrorCallback onError) override {
        service_->LoginWithFacebook(request, std::move(onSuccess), std::move(onError));
    }
    void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                ResultCallback<LoginResult> onSuccess,
                                ErrorCallback onError) override {
        service_->LoginWithGoogleAccount(request, std::move(onSuccess), std::move(onError));
    }
    void LoginWithApple(const LoginWithAppleRequest& request, ResultCallback<LoginResult> onSuccess,
                        ErrorCallback onError) override {
        service_->LoginWithApple(request, std::move(onSuccess), std::move(onError));
    }
    void LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                               ResultCallback<LoginResult> onSuccess,
                               ErrorCallback onError) override {
        service_->LoginWithEmailAddress(request, std::move(onSuccess), std::move(onError));
    }
    void RegisterPlayFabUser(const RegisterPlayFabUserRequest& request,
                             ResultCallback<LoginResult> onSuccess,
                             ErrorCallback onError) override {
        service_->RegisterPlayFabUser(request, std::move(onSuccess), std::move(onError));
    }
    void ForgetAllCredentials() override { service_->ForgetAllCredentials(); }
    void GetTitleData(const GetTitleDataRequest& request,
                      ResultCallback<GetTitleDataResult> onSuccess,
                      ErrorCallback onError) override {
        service_->GetTitleData(request, std::move(onSuccess), std::move(onError));
    }
    void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                     ErrorCallback onError) override {
        service_->GetUserData(request, std::move(onSuccess), std::move(onError));
    }
    void UpdateUserData(const UpdateUserDataRequest& request,
                        ResultCallback<UpdateUserDataResult> onSuccess,
                        ErrorCallback onError) override {
        service_->UpdateUserData(request, std::move(onSuccess), std::move(onError));
    }
    void GetContentDownloadUrl(const GetContentDownloadUrlRequest& request,
                               ResultCallback<GetContentDownloadUrlResult> onSuccess,
                               ErrorCallback onError) override {
        // The callback captures the engine, not this wrapper, so it does not need the wrapper to
        // be alive when the answer comes; the engine must be.
        engine::Engine* engine = &engine_;
        service_->GetContentDownloadUrl(
            request,
            [engine, onSuccess = std::move(onSuccess),
             onError](const GetContentDownloadUrlResult& result) {
                auto url = acceptedContentUrl(result.URL, engine->resources().folder());
                if (!url) {
                    if (onError)
                        onError(AccountError{"The content address was refused"});
                    return;
                }
                if (onSuccess)
                    onSuccess(GetContentDownloadUrlResult{std::move(*url)});
            },
            onError);
    }

private:
    std::unique_ptr<AccountService> service_;
    engine::Engine& engine_;
};

}  // namespace

std::unique_ptr<AccountService> checkingContentAddresses(std::unique_ptr<AccountService> service,
                                                         engine::Engine& engine) {
    return std::make_unique<ContentAddressCheck>(std::move(service), engine);
}

}  // namespace huebook::remote_address
