/*
 * Answers the game's account, content, registration, feedback and analytics calls over HTTP, with
 * one AccountStore behind them. start() opens the store, loads the title data, registers a handler
 * per route, binds the port and only then runs the listening loop on thread_; stop() ends that
 * loop and joins it. A handler parses the body, resolves the session ticket where a player is
 * needed, calls the store and writes its reply. Handlers run concurrently and read options_, port_
 * and the title data without a lock, so these must stay unchanged once the thread has begun.
 */
#include "server/dev_server.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "server/account_store.h"
#include "server/sha256.h"

namespace huebook::server {
namespace {

using nlohmann::json;

// The account service's error names and numbers for the failures this server answers.
struct ApiError {
    // Sent twice by fail: as the HTTP status and as "code" in the body.
    int http;
    const char* name;
    // The service's own number, sent as "errorCode"; a missing ticket gives http 401 with code
    // 1074.
    int code;
    std::string message;
};
ApiError invalidParams(std::string why) {
    return {400, "InvalidParams", 1000, std::move(why)};
}
ApiError notAuthenticated() {
    return {401, "NotAuthenticated", 1074, "This API method requires a session ticket"};
}

// The envelope is a plain json object, which sorts its keys. GetTitleData therefore builds its own
// envelope instead of calling this.
void answer(httplib::Response& res, const json& data) {
    res.status = 200;
    res.set_content(json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(),
                    "application/json");
}

// Overwrites status and content, so a handler must return straight after it or a later reply would
// replace the error.
void fail(httplib::Response& res, const ApiError& error) {
    res.status = error.http;
    json body{{"code", error.http},
              {"status", error.http == 401 ? "Unauthorized" : "BadRequest"},
              {"error", error.name},
              {"errorCode", error.code},
              {"errorMessage", error.message}};
    res.set_content(body.dump(), "application/json");
}

// The JSON object of the request body, or nothing (and the error answered).
std::optional<json> requestObject(const httplib::Request& req, httplib::Response& res) {
    // An empty body counts as {}, so calls whose fields are all optional may send none. The last
    // argument turns exceptions off: bad JSON comes back as a discarded value, which the next test
    // catches along with arrays and bare values.
    json body = json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        fail(res, invalidParams("The request body is not a JSON object"));
        return std::nullopt;
    }
    return body;
}

// A field of the wrong type reads like a missing one: {"Email": 5} gives an empty string, which
// callers then refuse or treat as absent.
std::string stringField(const json& body, const char* name) {
    auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true or false counts; the string "true" gives the fallback.
bool boolField(const json& body, const char* name, bool fallback) {
    auto it = body.find(name);
    return it != body.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Skips elements that are not strings, so ["a", 1, "b"] gives a and b. A missing field gives an
// empty list, which GetTitleData takes as a wish for every key.
std::vector<std::string> stringList(const json& body, const char* name) {
    std::vector<std::string> out;
    auto it = body.find(name);
    if (it != body.end() && it->is_array())
        for (const auto& item : *it)
            if (item.is_string())
                out.push_back(item.get<std::string>());
    return out;
}

// Extensions are compared exactly, so ".PNG" is sent as application/octet-stream.
const char* contentTypeOf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    if (ext == ".png")
        return "image/png";
    if (ext == ".json")
        return "application/json";
    if (ext == ".txt")
        return "text/plain";
    return "application/octet-stream";
}

// A content key names a file under the store: relative, no "..", no empty parts.
bool isSafeContentKey(const std::string& key) {
    if (key.empty() || key.size() > 512 || key.front() == '/')
        return false;
    std::stringstream parts(key);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    // Control characters and backslashes are refused too; a backslash separates folders on some
    // platforms, and the split above looks at '/' alone.
    for (char c : key)
        if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20)
            return false;
    // getline yields no empty part after a final slash, so "Pictures/" passes the loop and is
    // refused here. back() is valid because the empty key was turned away at the top.
    return key.back() != '/';
}

// Leaves '/' as it is so the folders of the key stay visible in the URL; a space (0x20) becomes
// %20. The loop variable is unsigned because isalnum needs a non-negative value and c >> 4 must
// stay within 0 to 15.
std::string percentEncodePath(const std::string& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/')
            out.push_back(static_cast<char>(c));
        else
            out.append({'%', kHex[c >> 4], kHex[c & 15]});
    }
    return out;
}

// Packs three bytes into 24 bits and reads them back as four 6-bit table indexes: "Man" is
// 0x4D616E, indexes 19, 22, 5, 46, so "TWFu".
std::string base64(const std::string& in) {
    static constexpr char kTable[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16 |
                     static_cast<unsigned char>(in[i + 1]) << 8 |
                     static_cast<unsigned char>(in[i + 2]);
        out.append(
            {kTable[v >> 18], kTable[(v >> 12) & 63], kTable[(v >> 6) & 63], kTable[v & 63]});
    }
    // One byte left over gives two characters and two '=': "M" becomes "TQ==". When the length is
    // a multiple of three, neither branch runs.
    if (i + 1 == in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out.append({kTable[v >> 18], kTable[(v >> 12) & 63], '=', '='});
    } else if (i + 2 == in.size()) {
        // Two bytes left over give three characters and one '=': "Ma" becomes "TWE=".
        unsigned v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1])
                                                                   << 8;
        out.append({kTable[v >> 18], kTable[(v >> 12) & 63], kTable[(v >> 6) & 63], '='});
    }
    return out;
}

bool validEmail(const std::string& email) {
    auto at = email.find('@');
    return email.size() <= 254 && at != std::string::npos && at > 0 &&
           email.find('.', at) != std::string::npos && email.find(' ') == std::string::npos &&
           email.back() != '.';
}

}  // namespace

// The header only declares this type, which keeps cpp-httplib and the JSON library out of the
// files that include it.
struct DevServer::Impl {
    httplib::Server http;
    // In the file's order: later keys may depend on earlier ones.
    nlohmann::ordered_json titleData = nlohmann::ordered_json::object();
};

// Opens nothing yet: store_ stays null until start() has run, so store() must not be used before
// then.
DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

// Destroying a joinable std::thread ends the program, and the handlers use store_ and impl_, so
// the thread has to finish before the members go.
DevServer::~DevServer() {
    stop();
}

// Handlers call this from their own threads, so a callback given in the options must cope with
// concurrent calls.
void DevServer::log(const std::string& line) const {
    if (options_.log)
        options_.log(line);
    else
        std::cerr << line << "\n";
}

// Uses the bound port, not the requested one, so it is meaningful only after the bind in start().
std::string DevServer::baseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(port_);
}

// Call it once per object: a second call would replace the store under running handlers and assign
// over a joinable thread. A store that cannot be opened or a port that cannot be bound makes it
// fail; unusable title data is only logged.
bool DevServer::start() {
    try {
        store_ = std::make_unique<AccountStore>(options_.dataDir);
    } catch (const std::exception& e) {
        log(e.what());
        return false;
    }
    if (!options_.titleDataFile.empty()) {
        std::ifstream in(options_.titleDataFile);
        // A file that cannot be opened reads as empty input, which is discarded like malformed
        // JSON and ends in the log line below.
        auto data = nlohmann::ordered_json::parse(in, nullptr, false);
        if (data.is_object()) {
            // Values that are not strings are dropped, since clients expect a string for each key.
            for (auto& [key, value] : data.items())
                if (value.is_string())
                    impl_->titleData[key] = value;
        } else {
            log("[DevServer] The title data " + options_.titleDataFile.string() +
                " is not a JSON object; serving none");
        }
    }

    auto& http = impl_->http;
    http.set_payload_max_length(options_.maxBodyBytes);
    // Ten seconds and zero microseconds; a stalled client is given up after that instead of
    // holding a worker thread.
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);

    // Handlers never let an exception out: a store failure is an answer, not a crash.
    auto guarded = [this](auto handler) {
        // The handler is captured by copy because requests arrive after start()'s locals are gone.
        // The helpers below are copied into the handlers with [=] for the same reason.
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                handler(req, res);
            } catch (const std::exception& e) {
                // The exception's text goes to the log, while the client gets a fixed message.
                log(std::string("[DevServer] ") + req.path + " failed: " + e.what());
                fail(res, {500, "InternalServerError", 1123, "The server could not do that"});
            }
        };
    };
    // The player of the request's session ticket, or nothing (and 401 answered).
    auto player = [this](const httplib::Request& req,
                         httplib::Response& res) -> std::optional<std::string> {
        std::string ticket = req.get_header_value("X-Authorization");
        // An absent header reads as an empty string, which is answered without asking the store.
        auto id = ticket.empty() ? std::nullopt : store_->sessionPlayer(ticket);
        if (!id)
            fail(res, notAuthenticated());
        // On an empty result the 401 is already written, so callers just return.
        return id;
    };
    // Each successful login opens a session of its own and hands out its ticket.
    auto loggedIn = [this](httplib::Response& res, const std::string& playerId, bool created) {
        answer(res, {{"PlayFabId", playerId},
                     {"SessionTicket", store_->openSession(playerId)},
                     {"NewlyCreated", created}});
    };

    // Makes the handler for both id logins, which differ only in the account kind and the JSON
    // field. The field name is kept as a bare pointer, so pass a string literal or something else
    // that outlives the server.
    auto idLogin = [=, this](AccountStore::Kind kind, const char* field) {
        return guarded([=, this](const httplib::Request& req, httplib::Response& res) {
            auto body = requestObject(req, res);
            if (!body)
                return;
            std::string id = stringField(*body, field);
            // Ids of 1 to 200 bytes go on to the store.
            if (id.empty() || id.size() > 200)
                return fail(res, invalidParams(std::string(field) + " is missing"));
            bool created = false;
            // CreateAccount counts as false when the request leaves it out, although the game's
            // own request types default it to true; a client has to send it to get an account
            // made.
            auto playerId =
                store_->accountFor(kind, id, boolField(*body, "CreateAccount", false), created);
            if (!playerId)
                return fail(res, {400, "AccountNotFound", 1001, "User not found"});
            loggedIn(res, *playerId, created);
        });
    };
    http.Post("/Client/LoginWithCustomID", idLogin(AccountStore::Kind::CustomId, "CustomId"));
    http.Post("/Client/LoginWithAndroidDeviceID",
              idLogin(AccountStore::Kind::AndroidDevice, "AndroidDeviceId"));

    http.Post("/Client/RegisterPlayFabUser",
              guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                  auto body = requestObject(req, res);
                  if (!body)
                      return;
                  std::string email = stringField(*body, "Email");
                  std::string password = stringField(*body, "Password");
                  if (!validEmail(email))
                      return fail(res, {400, "InvalidEmailAddress", 1005,
                                        "The email address is not valid"});
                  // Both ends are inclusive.
                  if (password.size() < 6 || password.size() > 100)
                      return fail(res, {400, "InvalidPassword", 1007,
                                        "The password must be 6 to 100 characters"});
                  std::string playerId;
                  // playerId is filled by the store and read only once Taken has been ruled out.
                  if (store_->registerEmail(email, password, playerId) ==
                      AccountStore::EmailResult::Taken)
                      return fail(res, {400, "EmailAddressNotAvailable", 1006,
                                        "This email address is already in use"});
                  answer(res, {{"PlayFabId", playerId},
                               {"SessionTicket", store_->openSession(playerId)}});
              }));
    http.Post("/Client/LoginWithEmailAddress",
              guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                  auto body = requestObject(req, res);
                  if (!body)
                      return;
                  std::string playerId;
                  // Missing fields go to the store as empty strings. The two failures keep
                  // separate names because AccountService promises callers that distinction.
                  switch (store_->checkEmail(stringField(*body, "Email"),
                                             stringField(*body, "Password"), playerId)) {
                      case AccountStore::EmailResult::Unknown:
                          return fail(res, {400, "AccountNotFound", 1001, "User not found"});
                      case AccountStore::EmailResult::WrongPassword:
                          return fail(res, {400, "InvalidEmailOrPassword", 1142,
                                            "Invalid email address or password"});
                      // Every other result logs the player in, so a new failure value in
                      // EmailResult needs a case of its own above.
                      default:
                          loggedIn(res, playerId, false);
                  }
              }));

    http.Post("/Client/GetTitleData",
              guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                  auto body = requestObject(req, res);
                  // The body is checked first and || stops there, so a request wrong in both ways
                  // gets one error, the 400.
                  if (!body || !player(req, res))
                      return;
                  auto keys = stringList(*body, "Keys");
                  nlohmann::ordered_json data = nlohmann::ordered_json::object();
                  // Walks the title data rather than the requested keys, which keeps the file's
                  // order: asking for B and A from a file holding A, B, C answers A, then B.
                  // Unknown keys are simply left out.
                  for (auto& [key, value] : impl_->titleData.items())
                      if (keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end())
                          data[key] = value;
                  // Ordered as well, since moving the data into a plain json would sort it.
                  nlohmann::ordered_json envelope{{"code", 200}, {"status", "OK"}};
                  envelope["data"]["Data"] = std::move(data);
                  res.set_content(envelope.dump(), "application/json");
              }));
    http.Post("/Client/GetUserData",
              guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                  auto body = requestObject(req, res);
                  if (!body)
                      return;
                  auto id = player(req, res);
                  if (!id)
                      return;
                  // Leaving out PlayFabId means the ticket's own player; naming that same player
                  // is allowed too.
                  std::string whose = stringField(*body, "PlayFabId");
                  if (!whose.empty() && whose != *id)
                      return fail(res, {400, "NotAuthorized", 1089,
                                        "Only the player's own data can be read"});
                  std::uint32_t version = 0;
                  auto records = store_->userData(*id, stringList(*body, "Keys"), version);
                  // Starts as an object so that a player without records gets {} and not null.
                  json data = json::object();
                  for (const auto& [key, record] : records)
                      data[key] = {{"Value", record.value},
                                   {"LastUpdated", record.lastUpdated},
                                   {"Permission", "Private"}};
                  answer(res, {{"Data", data}, {"DataVersion", version}});
              }));
    http.Post("/Client/UpdateUserData",
              guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                  auto body = requestObject(req, res);
                  if (!body)
                      return;
                  auto id = player(req, res);
                  if (!id)
                      return;
                  // All records are gathered before the store is touched, so one bad value refuses
                  // the whole call and nothing is half written.
                  std::map<std::string, std::string> records;
                  // Data may be left out, which allows a call that only removes keys. If present
                  // it must be an object, so null is refused.
                  if (auto it = body->find("Data"); it != body->end()) {
                      if (!it->is_object())
                          return fail(res, invalidParams("Data must be an object"));
                      for (auto& [key, value] : it->items()) {
                          if (!value.is_string() || key.empty())
                              return fail(res, invalidParams("Every Data value is a string"));
                          records[key] = value.get<std::string>();
                      }
                  }
                  auto removed = stringList(*body, "KeysToRemove");
                  // Replacements and removals go in one store call and answer with one version.
                  std::uint32_t version = store_->updateUserData(*id, records, removed);
                  answer(res, {{"DataVersion", version}});
              }));
    http.Post("/Client/GetContentDownloadUrl",
              guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                  auto body = requestObject(req, res);
                  if (!body || !player(req, res))
                      return;
                  std::string key = stringField(*body, "Key");
                  // Uses the same test as the download route. Whether the file exists is not
                  // looked up here; a missing one shows as 404 on the download.
                  if (!isSafeContentKey(key))
                      return fail(res, invalidParams("Key does not name content"));
                  // The client's own Host is preferred because it may reach this server under
                  // another name than the one it is bound to. The fallback takes port_, as
                  // options_.port may be 0.
                  std::string host = req.get_header_value("Host");
                  if (host.empty())
                      host = options_.host + ":" + std::to_string(port_);
                  answer(res, {{"URL", "http://" + host + "/Content/" + percentEncodePath(key)}});
              }));
    // The group matches slashes too, so "Pictures/Animals/cat.txt" arrives as one key.
    http.Get(R"(/Content/(.+))",
             guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                 std::string key = req.matches[1];
                 // Checked again because a GET need not come from an issued URL. Without a content
                 // folder the joined path would be relative to the working directory, hence the
                 // 404.
                 if (!isSafeContentKey(key) || options_.contentDir.empty()) {
                     res.status = 404;
                     return;
                 }
                 // Joining with an absolute path would discard contentDir; the key test rules that
                 // out by refusing a leading '/'.
                 auto path = options_.contentDir / key;
                 std::ifstream in(path, std::ios::binary);
                 // On some platforms a directory opens as a stream without error, so it needs its
                 // own test.
                 if (!in || std::filesystem::is_directory(path)) {
                     res.status = 404;
                     return;
                 }
                 // The extra parentheses keep this from being parsed as a function declaration.
                 // The whole file is held in memory while it is sent.
                 std::string bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
                 res.set_content(std::move(bytes), contentTypeOf(path));
             }));

    http.Post(
        options_.registrationPath,
        guarded([=, this](const httplib::Request& req, httplib::Response& res) {
            // The expected header is built even from an empty user name, so this flag is what
            // keeps an unconfigured server refusing.
            const bool configured = !options_.serviceUser.empty();
            std::string expected =
                "Basic " + base64(options_.serviceUser + ":" + options_.servicePassword);
            std::string given = req.get_header_value("Authorization");
            if (!configured || !sameSecret(given, expected)) {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"huebook\"");
                res.set_content(json{{"success", false},
                                     {"err", {{"err_code", 401}, {"message", "Unauthorized"}}}}
                                    .dump(),
                                "application/json");
                return;
            }
            // An empty body is not replaced by {} here; it fails to parse and gets error 1. This
            // reply and the next leave the status unset, which httplib sends as 200, so a client
            // must look at "success".
            json body = json::parse(req.body, nullptr, false);
            if (body.is_discarded() || !body.is_object()) {
                res.set_content(
                    json{{"success", false}, {"err", {{"err_code", 1}, {"message", "BodyEmpty"}}}}
                        .dump(),
                    "application/json");
                return;
            }
            std::string project = stringField(body, "project_id");
            if (project.empty()) {
                res.set_content(json{{"success", false},
                                     {"err", {{"err_code", 6}, {"message", "MissingFirebaseId"}}}}
                                    .dump(),
                                "application/json");
                return;
            }
            std::string device = stringField(body, "android_advertising_id");
            // randomHex(8) gives 16 characters, so devices without an advertising id get separate
            // names instead of sharing one record. The full body is stored with it.
            std::string id = store_->registerDevice(
                device.empty() ? "anonymous-" + randomHex(8) : device, body.dump());
            res.set_content(json{{"success", true}, {"result", {{"tesmar_id", id}}}}.dump(),
                            "application/json");
        }));
    http.Post(
        options_.feedbackPath,
        guarded([=, this](const httplib::Request& req, httplib::Response& res) {
            json body = json::parse(req.body, nullptr, false);
            // A feedback field that is missing, empty or not a string is refused alike.
            if (body.is_discarded() || !body.is_object() || stringField(body, "feedback").empty()) {
                res.status = 400;
                res.set_content(R"({"error":"a feedback object is expected"})", "application/json");
                return;
            }
            // Keeps the whole object, extra fields included, but serialized anew: spacing and key
            // order are not those sent.
            store_->addFeedback(body.dump());
            res.set_content(R"({"ok":true})", "application/json");
        }));
    http.Post(options_.measurementPath,
              guarded([=, this](const httplib::Request& req, httplib::Response& res) {
                  const std::string measurementId = req.get_param_value("measurement_id");
                  json body = json::parse(req.body, nullptr, false);
                  // The order matters: is_object and contains come before body["events"], because
                  // [] on a missing key would insert a null.
                  if (measurementId.empty() || body.is_discarded() || !body.is_object() ||
                      !body.contains("events") || !body["events"].is_array()) {
                      res.status = 400;
                      res.set_content(R"({"error":"a batch with events is expected"})",
                                      "application/json");
                      return;
                  }
                  store_->addMeasurement(measurementId, body.dump());
                  // 204 carries no body, so none is set.
                  res.status = 204;
              }));
    http.Get(options_.remoteConfigsPath,
             guarded([=, this](const httplib::Request&, httplib::Response& res) {
                 // Read on every request, so edits to this file show without a restart, unlike the
                 // title data.
                 const std::filesystem::path path = options_.dataDir / "remote_configs.json";
                 std::ifstream in(path, std::ios::binary);
                 if (!in) {
                     res.status = 404;
                     return;
                 }
                 std::string text((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
                 // Parsed only as a check; the reply is the file's own text, with its formatting
                 // and key order.
                 json document = json::parse(text, nullptr, false);
                 if (document.is_discarded() || !document.is_object()) {
                     log("[DevServer] remote_configs.json of the data folder is no JSON object; "
                         "it is not served");
                     res.status = 500;
                     return;
                 }
                 res.set_content(std::move(text), "application/json");
             }));

    // bind_to_any_port returns the port it chose or a negative number, while bind_to_port returns
    // a bool; the second branch maps that to the same form.
    if (options_.port == 0)
        port_ = http.bind_to_any_port(options_.host);
    else
        port_ = http.bind_to_port(options_.host, options_.port) ? options_.port : -1;
    if (port_ <= 0) {
        log("[DevServer] Cannot listen on " + options_.host + ":" + std::to_string(options_.port));
        // Back to 0, so port() does not report -1 after a failed start.
        port_ = 0;
        return false;
    }
    // The port is already bound, and port_ is written before the thread exists, so handlers can
    // read it without a lock.
    thread_ = std::thread([this] { impl_->http.listen_after_bind(); });
    // A stop before the listening loop has begun would not reach it (it would then listen
    // for ever and stop's join would hang), so start returns once the server runs.
    for (int i = 0; i < 5000 && !http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log("[DevServer] Listening on " + baseUrl());
    return true;
}

// Does nothing before a successful start or after an earlier stop, so calling it and then
// destroying the object is fine. Never call it from a handler: join waits for the loop, which
// waits for its running handlers.
void DevServer::stop() {
    if (thread_.joinable()) {
        impl_->http.stop();
        thread_.join();
    }
}

}  // namespace huebook::server
