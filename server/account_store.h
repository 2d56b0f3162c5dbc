#pragma once
// The development server's records in one SQLite file: accounts, their sessions and
// user data with its data version, game-service registrations and feedback. WAL mode,
// full synchronisation and one transaction per write, so a write that was answered
// survives the process being killed at any moment. Safe from several threads: the
// connection is used by one thread at a time.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace huebook::server {

struct UserRecord {
    std::string value;
    std::int64_t lastUpdated = 0;  // Unix seconds
};

class AccountStore {
public:
    // Opens (or makes) DIR/accounts.sqlite3; throws std::runtime_error when it cannot.
    explicit AccountStore(const std::filesystem::path& dataDir);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    enum class Kind { CustomId, AndroidDevice };
    // The account of an id of that kind; with `create` a missing one is made.
    // `created` tells whether it was. Empty when it does not exist and may not be made.
    std::optional<std::string> accountFor(Kind kind, const std::string& id, bool create,
                                          bool& created);

    enum class EmailResult { Ok, Taken, Unknown, WrongPassword };
    EmailResult registerEmail(const std::string& email, const std::string& password,
                              std::string& playerId);
    EmailResult checkEmail(const std::string& email, const std::string& password,
                           std::string& playerId);

    // A new session of the player; the ticket is what later requests present.
    std::string openSession(const std::string& playerId);
    std::optional<std::string> sessionPlayer(const std::string& ticket);

    // The player's records (all of them when `keys` is empty) and data version.
    std::map<std::string, UserRecord> userData(const std::string& playerId,
                                               const std::vector<std::string>& keys,
                                               std::uint32_t& dataVersion);
    // Writes the records and removes `removeKeys` in one transaction; answers the new version.
    std::uint32_t updateUserData(const std::string& playerId,
                                 const std::map<std::string, std::string>& data,
                                 const std::vector<std::string>& removeKeys);

    // A game-service registration; answers the id the device gets (one per advertising id).
    std::string registerDevice(const std::string& advertisingId, const std::string& body);
    void addFeedback(const std::string& body);
    std::int64_t feedbackCount();
    // One analytics batch as it came, under its measurement id.
    void addMeasurement(const std::string& measurementId, const std::string& body);
    std::int64_t measurementCount();

private:
    void exec(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace huebook::server
