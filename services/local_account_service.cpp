/*
 * Answers the account calls from local files, without a network. Each call notes itself in a call
 * list, reads its failure switch and queues a closure; the frame hook's deliver() runs the
 * closures in order on a later frame. A login turns its secret into a player id, makes sure that
 * player's file exists and sets playerId_, which the data calls read only when their own closure
 * runs. Calls queued behind a login therefore already see its player. Player data is read from the
 * file and written back whole for each update, with no copy kept in memory.
 */
#include "services/local_account_service.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"

namespace huebook::services {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[LocalAccountService] ";

const char* operationName(LocalAccountService::Operation operation) {
    using Op = LocalAccountService::Operation;
    // There is no default case, so a compiler that checks switches over enums can point out an
    // operation added without a name. The "?" below is left for values outside the enum.
    switch (operation) {
        case Op::LoginWithAndroidDeviceID:
            return "LoginWithAndroidDeviceID";
        case Op::LoginWithFacebook:
            return "LoginWithFacebook";
        case Op::LoginWithGoogleAccount:
            return "LoginWithGoogleAccount";
        case Op::LoginWithApple:
            return "LoginWithApple";
        case Op::GetTitleData:
            return "GetTitleData";
        case Op::GetUserData:
            return "GetUserData";
        case Op::UpdateUserData:
            return "UpdateUserData";
        case Op::GetContentDownloadUrl:
            return "GetContentDownloadUrl";
        case Op::LoginWithEmailAddress:
            return "LoginWithEmailAddress";
        case Op::RegisterPlayFabUser:
            return "RegisterPlayFabUser";
    }
    return "?";
}

// Gives texts such as "GetUserData failed (switched to fail)", which tell a simulated failure from
// a real one.
AccountError simulatedFailure(LocalAccountService::Operation operation) {
    return {engine::str(operationName(operation), " failed (switched to fail)")};
}

// What a player file holds: {"DataVersion":N,"Data":{"key":"value",...}}.
struct PlayerRecords {
    // A new player starts at 0, and the first update answers with 1.
    std::uint32_t version = 0;
    // A sorted map, so the same records give the same file text whatever order they were set in.
    std::map<std::string, std::string> data;
};

// "Data" starts as an empty object because readPlayerFile() rejects a file without one. A new
// player's file is {"DataVersion":0,"Data":{}}.
std::string encodePlayerFile(const PlayerRecords& records) {
    engine::json::OrderedJson file = {{"DataVersion", records.version},
                                      {"Data", engine::json::OrderedJson::object()}};
    for (const auto& [key, value] : records.data)
        file["Data"][key] = value;
    // The replace handler writes bytes that are not valid UTF-8 as the replacement character; the
    // default handler would throw, and the player's other keys would not be saved either. The -1
    // keeps the file on one line.
    return file.dump(-1, ' ', false, engine::json::OrderedJson::error_handler_t::replace);
}

// The records of a player file; a missing file holds none. A file that cannot
// be parsed as records is set aside as "{id}.json.corrupt" (".corrupt.1", ...
// beside older copies) with one log line, and the player continues from a
// fresh record, so one broken file does not fail every later call. Nothing
// (and an error text) when the file cannot be read at all or not be moved: it
// is then left as it is, never replaced by an empty set of records.
std::optional<PlayerRecords> readPlayerFile(const fs::path& path, std::string& error) {
    PlayerRecords records;
    const engine::files::ReadResult file = engine::files::readTextChecked(path);
    // A missing file gives version 0 and no keys, the same as a newly created player.
    if (file.status == engine::files::ReadResult::Status::Missing)
        return records;
    if (file.status == engine::files::ReadResult::Status::Failed) {
        error = "The player's data cannot be read";
        engine::log::error(engine::str(kTag, "Could not read the player file ", path.string(), " (",
                                       file.error, "); it is left as it is"));
        return std::nullopt;
    }
    // Parsed quietly: the one line below says what became of the file.
    const auto parsed = engine::json::Json::parse(file.text, nullptr, false);
    // A version past what the field holds is a broken file, not one to wrap round.
    const std::optional<std::uint32_t> version =
        parsed.is_object() ? engine::json::read<std::uint32_t>(parsed, "DataVersion")
                           : std::nullopt;
    // contains() must come first: parsed is const, and operator[] on a const object requires the
    // key to exist.
    bool valid = version && parsed.contains("Data") && parsed["Data"].is_object();
    if (valid) {
        records.version = *version;
        // Records are filled while they are checked, so a bad value can leave them half full. That
        // does no harm as the paths below return a fresh set or nothing, not this one.
        for (const auto& [key, value] : parsed["Data"].items()) {
            if (!value.is_string()) {
                valid = false;
                break;
            }
            records.data[key] = value.get<std::string>();
        }
    }
    if (valid)
        return records;
    std::error_code ec;
    if (auto aside = engine::files::setAside(path, ".corrupt", ec)) {
        engine::log::error(engine::str(kTag, "Player file ", path.string(),
                                       " is unreadable; kept as ", aside->string(),
                                       ", the player continues from a fresh record"));
        return PlayerRecords{};
    }
    // Returning nothing makes UpdateUserData stop before its write, so the broken file is not
    // overwritten.
    error = "The player's data is unreadable";
    engine::log::error(engine::str(kTag, "Player file ", path.string(),
                                   " is unreadable and could not be set aside (", ec.message(),
                                   "); it is left as it is"));
    return std::nullopt;
}

// A file:// URL for an absolute path, with everything but unreserved
// characters and '/' percent-encoded.
std::string fileUrl(const fs::path& path) {
    std::string url = "file://";
    // Read as unsigned char because a negative char would be widened with its sign and print as
    // more than two hex digits. A two-byte UTF-8 letter gives two escapes, such as "%C3%A9".
    for (unsigned char c : path.string()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

}  // namespace

LocalAccountService::LocalAccountService(engine::Engine& engine, LocalAccountServiceDesc desc)
    : engine_(engine), desc_(std::move(desc)) {
    // The hook captures this, so the destructor has to take it out again while the engine exists.
    frameHook_ = engine_.addFrameHook([this] { deliver(); });
}

LocalAccountService::~LocalAccountService() {
    // The engine may be gone before the service. Only its address is compared, so engine_ is not
    // used unless it is still the current engine. Answers still queued are dropped without a
    // callback.
    if (engine::Engine::currentOrNull() == &engine_)
        engine_.removeFrameHook(frameHook_);
}

// Hashes the provider name, a zero byte and the secret into 16 hex digits. The id names the
// player's file, so a change to the constants, the order or a provider's spelling would leave
// existing players' files unfound.
std::string LocalAccountService::derivePlayerId(std::string_view provider,
                                                std::string_view secret) {
    // FNV-1a: fixed by definition, so ids stay the same across runs and builds.
    std::uint64_t hash = 14695981039346656037ull;
    // XOR comes before the multiplication, as FNV-1a requires. The product wraps at 64 bits, which
    // is well defined for unsigned numbers.
    auto mix = [&hash](std::string_view bytes) {
        for (unsigned char c : bytes) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    mix(provider);
    // The separator keeps "ab" with "c" apart from "a" with "bc". The length is given because a
    // string_view made from "\0" alone would be empty.
    mix(std::string_view("\0", 1));
    mix(secret);
    // Sixteen digits and the terminating zero. The zero padding gives every id the same length,
    // and its characters all pass isSafePlayerId().
    char id[17];
    std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(hash));
    return id;
}

// The id becomes part of a file name, so dots and both kinds of slash are refused and it cannot
// point outside the player folder. Empty needs its own test, since all_of() is true for no
// characters; that also makes this the signed-out check for the player data calls.
bool LocalAccountService::isSafePlayerId(std::string_view playerId) {
    return !playerId.empty() && std::all_of(playerId.begin(), playerId.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

void LocalAccountService::setFailing(Operation operation, bool failing) {
    // Erasing first keeps at most one entry for an operation, so switching it on twice and off
    // once leaves it off.
    std::erase(failing_, operation);
    if (failing)
        failing_.push_back(operation);
}

bool LocalAccountService::isFailing(Operation operation) const {
    return std::find(failing_.begin(), failing_.end(), operation) != failing_.end();
}

// Keeps the operation and the key names only; callers pass no values, tokens or passwords.
void LocalAccountService::record(Operation operation, std::vector<std::string> keys) {
    calls_.push_back({operation, std::move(keys)});
}

// Callbacks never run inside the call itself, so a caller can finish its own setup before the
// answer comes.
void LocalAccountService::answerLater(std::function<void()> answer) {
    pending_.push_back(std::move(answer));
}

void LocalAccountService::deliver() {
    // Answers queued by these callbacks wait for the next frame.
    auto answers = std::move(pending_);
    pending_.clear();
    for (auto& answer : answers) {
        // Caught for each answer separately, so one throwing callback does not lose the answers
        // queued after it.
        try {
            answer();
        } catch (const std::exception& e) {
            engine::log::error(engine::str(kTag, "An answer's callback failed: ", e.what()));
        }
    }
}

namespace {

template <class Result>
void succeed(const ResultCallback<Result>& onSuccess, const Result& result) {
    if (onSuccess)
        onSuccess(result);
}

// Only the text is set; the email calls build their AccountError themselves because they also give
// an error code.
void fail(const ErrorCallback& onError, std::string message) {
    if (onError)
        onError(AccountError{std::move(message)});
}

}  // namespace

// --- Logins -------------------------------------------------------------------

void LocalAccountService::login(Operation operation, std::string_view provider,
                                const std::string& secret, bool createAccount,
                                ResultCallback<LoginResult> onSuccess, ErrorCallback onError) {
    record(operation);
    // Only the derived id is kept; the secret itself goes no further than this call.
    std::string id = secret.empty() ? std::string() : derivePlayerId(provider, secret);
    // Read at the time of the call, so turning the switch before the next frame does not change an
    // answer already queued.
    bool failing = isFailing(operation);
    // The provider is copied into a string because a string_view may not outlast the call.
    answerLater([this, operation, provider = std::string(provider), id, createAccount, failing,
                 onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        if (failing)
            return fail(onError, simulatedFailure(operation).ErrorMessage);
        // An empty secret was not hashed above, since everyone without a token would then share
        // one player.
        if (id.empty())
            return fail(onError, engine::str("A ", provider, " login needs a token or id"));
        if (engine_.dataFolder().empty())
            return fail(onError, "There is no data folder to keep players in");
        fs::path file = engine_.dataFolder() / desc_.playerFolder / (id + ".json");
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            // An unknown player is only an error when the request did not ask for an account.
            if (!createAccount)
                return fail(onError, "User not found");
            // Writes a version 0 file with no keys. If that fails, playerId_ is not touched and
            // the earlier player, if there is one, stays signed in.
            if (!engine::files::writeTextAtomically(file, encodePlayerFile({})))
                return fail(onError, "Could not create the account");
        }
        // Set only once the player's file is known to exist, and before onSuccess, so calls made
        // from the callback belong to the new player.
        playerId_ = id;
        engine::log::info(engine::str(kTag, "Logged in with ", provider, " as player ", id));
        succeed(onSuccess, LoginResult{id});
    });
}

void LocalAccountService::LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                                   ResultCallback<LoginResult> onSuccess,
                                                   ErrorCallback onError) {
    // The provider text has two uses: it is part of the hash behind the id, and it appears in the
    // log and error texts.
    login(Operation::LoginWithAndroidDeviceID, "device", request.AndroidDeviceId,
          request.CreateAccount, std::move(onSuccess), std::move(onError));
}

void LocalAccountService::LoginWithFacebook(const LoginWithFacebookRequest& request,
                                            ResultCallback<LoginResult> onSuccess,
                                            ErrorCallback onError) {
    login(Operation::LoginWithFacebook, "Facebook", request.AccessToken, request.CreateAccount,
          std::move(onSuccess), std::move(onError));
}

void LocalAccountService::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                                 ResultCallback<LoginResult> onSuccess,
                                                 ErrorCallback onError) {
    login(Operation::LoginWithGoogleAccount, "Google", request.ServerAuthCode,
          request.CreateAccount, std::move(onSuccess), std::move(onError));
}

void LocalAccountService::LoginWithApple(const LoginWithAppleRequest& request,
                                         ResultCallback<LoginResult> onSuccess,
                                         ErrorCallback onError) {
    login(Operation::LoginWithApple, "Apple", request.IdentityToken, request.CreateAccount,
          std::move(onSuccess), std::move(onError));
}

// Email accounts live on a real service; without a network there is none to ask.
void LocalAccountService::LoginWithEmailAddress(const LoginWithEmailAddressRequest&,
                                                ResultCallback<LoginResult>,
                                                ErrorCallback onError) {
    // The failure switch is not consulted, as these calls fail the same way whatever it says.
    record(Operation::LoginWithEmailAddress);
    answerLater([onError = std::move(onError)] {
        if (onError)
            onError(AccountError{kEmailNeedsServer, kServiceUnavailable});
    });
}

void LocalAccountService::RegisterPlayFabUser(const RegisterPlayFabUserRequest&,
                                              ResultCallback<LoginResult>, ErrorCallback onError) {
    record(Operation::RegisterPlayFabUser);
    answerLater([onError = std::move(onError)] {
        if (onError)
            onError(AccountError{kEmailNeedsServer, kServiceUnavailable});
    });
}

// Only the sign-in is forgotten; the player's file stays. Player data calls already queued read
// playerId_ when they run, so they fail unless a login is answered before them.
void LocalAccountService::ForgetAllCredentials() {
    playerId_.clear();
}

// --- Title data ---------------------------------------------------------------

void LocalAccountService::GetTitleData(const GetTitleDataRequest&,
                                       ResultCallback<GetTitleDataResult> onSuccess,
                                       ErrorCallback onError) {
    record(Operation::GetTitleData);
    bool failing = isFailing(Operation::GetTitleData);
    answerLater([this, failing, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        if (failing)
            return fail(onError, simulatedFailure(Operation::GetTitleData).ErrorMessage);
        // Checked on delivery, so a call made right after a login in the same frame works once
        // that login has succeeded.
        if (!IsClientLoggedIn())
            return fail(onError, "Must be logged in to call GetTitleData");
        GetTitleDataResult result;
        auto text = engine_.resources().loadText(desc_.titleDataResource);
        if (!text) {
            engine::log::warning(
                engine::str(kTag, "There is no title data at \"", desc_.titleDataResource, "\""));
            // Missing title data is a valid empty answer with a warning, while text that is not a
            // JSON object is an error.
            return succeed(onSuccess, result);
        }
        auto parsed = engine::json::parseOrdered(*text, "LocalAccountService");
        if (!parsed || !parsed->is_object())
            return fail(onError, engine::str("The title data \"", desc_.titleDataResource,
                                             "\" is not a JSON object"));
        // Entries keep the order of the resource. A value that is not text is skipped and the rest
        // still count: {"a":"1","b":2} gives only "a".
        for (const auto& [key, value] : parsed->items()) {
            if (!value.is_string()) {
                engine::log::warning(
                    engine::str(kTag, "Title data key \"", key, "\" is not a string; skipped"));
                continue;
            }
            result.Data.emplace_back(key, value.get<std::string>());
        }
        succeed(onSuccess, result);
    });
}

// --- Player data --------------------------------------------------------------

void LocalAccountService::GetUserData(const GetUserDataRequest& request,
                                      ResultCallback<GetUserDataResult> onSuccess,
                                      ErrorCallback onError) {
    record(Operation::GetUserData, request.Keys);
    bool failing = isFailing(Operation::GetUserData);
    // The keys are copied because the request is only a reference and may be gone by the next
    // frame.
    answerLater([this, keys = request.Keys, failing, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)] {
        if (failing)
            return fail(onError, simulatedFailure(Operation::GetUserData).ErrorMessage);
        // The id is tested, not just the sign-in, because the next step builds a path from it.
        if (!isSafePlayerId(playerId_))
            return fail(onError, "Must be logged in to call GetUserData");
        std::string error;
        auto records = readPlayerFile(
            engine_.dataFolder() / desc_.playerFolder / (playerId_ + ".json"), error);
        if (!records)
            return fail(onError, error);
        GetUserDataResult result;
        result.DataVersion = records->version;
        for (const auto& [key, value] : records->data) {
            // An empty key list asks for everything. A requested key that the player does not have
            // is left out of the result and is no error.
            if (keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end())
                result.Data[key] = UserDataRecord{value};
        }
        succeed(onSuccess, result);
    });
}

void LocalAccountService::UpdateUserData(const UpdateUserDataRequest& request,
                                         ResultCallback<UpdateUserDataResult> onSuccess,
                                         ErrorCallback onError) {
    std::vector<std::string> keys;
    // Only the names go into the call list; the values travel in the closure below.
    for (const auto& entry : request.Data)
        keys.push_back(entry.first);
    record(Operation::UpdateUserData, std::move(keys));
    bool failing = isFailing(Operation::UpdateUserData);
    answerLater([this, data = request.Data, failing, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)] {
        if (failing)
            return fail(onError, simulatedFailure(Operation::UpdateUserData).ErrorMessage);
        if (!isSafePlayerId(playerId_))
            return fail(onError, "Must be logged in to call UpdateUserData");
        fs::path file = engine_.dataFolder() / desc_.playerFolder / (playerId_ + ".json");
        std::string error;
        // The file is read afresh for each update. Two updates queued in one frame run one after
        // the other, so the second builds on what the first wrote.
        auto records = readPlayerFile(file, error);
        if (!records)
            return fail(onError, error);
        // Merges into the stored set: keys that the request does not name keep their values.
        for (const auto& [key, value] : data)
            records->data[key] = value;
        // Goes up by one for each update, whatever its number of keys: three keys sent at version
        // 5 are stored as version 6. The count is raised in the local copy only, so a failed write
        // leaves the stored version as it was.
        ++records->version;
        // The atomic write puts the whole new file in place or leaves the old one, so an
        // interrupted save cannot leave half a record set.
        if (!engine::files::writeTextAtomically(file, encodePlayerFile(*records)))
            return fail(onError, "Could not store the player's data");
        succeed(onSuccess, UpdateUserDataResult{records->version});
    });
}

// --- Content ------------------------------------------------------------------

void LocalAccountService::GetContentDownloadUrl(
    const GetContentDownloadUrlRequest& request,
    ResultCallback<GetContentDownloadUrlResult> onSuccess, ErrorCallback onError) {
    record(Operation::GetContentDownloadUrl, {request.Key});
    bool failing = isFailing(Operation::GetContentDownloadUrl);
    // Only the key is taken from the request; ThruCDN makes no difference to a local file.
    answerLater([this, key = request.Key, failing, onSuccess = std::move(onSuccess),
                 onError = std::move(onError)] {
        if (failing)
            return fail(onError, simulatedFailure(Operation::GetContentDownloadUrl).ErrorMessage);
        if (!IsClientLoggedIn())
            return fail(onError, "Must be logged in to call GetContentDownloadUrl");
        // Keys come from downloaded catalogues: one must never reach outside the store.
        if (key.empty() || !engine::Resources::isSafePath(key)) {
            engine::log::warning(engine::str(kTag, "Refused content key \"", key, "\""));
            return fail(onError, "Invalid content key");
        }
        fs::path file = engine_.resources().folder() / desc_.contentStoreFolder / key;
        std::error_code ec;
        // The form with an error code does not throw. A missing file, a folder and a failed lookup
        // are all answered as no content.
        if (!fs::is_regular_file(file, ec))
            return fail(onError, engine::str("No content at \"", key, "\""));
        succeed(onSuccess, GetContentDownloadUrlResult{fileUrl(fs::absolute(file, ec))});
    });
}

}  // namespace huebook::services
