#pragma once
// The development back end: the subset of the account service's Client REST API
// the game uses, the game service's registration endpoint and the feedback
// endpoint, on cpp-httplib over the SQLite store (account_store.h).
//
//   POST /Client/LoginWithCustomID, LoginWithAndroidDeviceID, LoginWithEmailAddress,
//        RegisterPlayFabUser, GetTitleData, GetUserData, UpdateUserData,
//        GetContentDownloadUrl           JSON in, {"code","status","data"} out;
//                                        errors
//                                        {"code","status","error","errorCode","errorMessage"}
//   GET  /Content/<path>                 a file of the content store (gzip when asked)
//   POST <registration path>             basic authentication; {"success","result":{"tesmar_id"}}
//   POST <feedback path>                 the feedback JSON, kept
//   POST <measurement path>?measurement_id=ID&api_secret=S
//                                        an analytics batch ({"events":[...]}), kept; 204
//   GET  <remote configs path>           remote_configs.json of the data folder
//
// Calls that need a player carry the session ticket in "X-Authorization".
// Bodies above `maxBodyBytes` are refused with 413. No credential, ticket or
// password is ever logged.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace huebook::server {

struct DevServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 picks a free one
    std::filesystem::path dataDir;
    // The title data: a JSON object of string keys to string values.
    std::filesystem::path titleDataFile;
    // The content store's folder (Pictures/, Lines/, ...).
    std::filesystem::path contentDir;
    std::string registrationPath = "/api/users";
    std::string feedbackPath = "/api/feedback";
    std::string measurementPath = "/mp/collect";
    std::string remoteConfigsPath = "/remote_configs.json";
    // Basic-authentication credentials of the registration endpoint; empty refuses every call.
    std::string serviceUser;
    std::string servicePassword;
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
    // Where log lines go (default: standard error).
    std::function<void(const std::string&)> log;
};

class AccountStore;

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts answering on a thread of its own; false (and a log line) when it cannot.
    bool start();
    // The port it listens on, once started.
    int port() const { return port_; }
    std::string baseUrl() const;
    void stop();

    AccountStore& store() { return *store_; }

private:
    struct Impl;
    void log(const std::string& line) const;

    DevServerOptions options_;
    std::unique_ptr<AccountStore> store_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace huebook::server
