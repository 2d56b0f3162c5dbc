/*
 * Stores accounts, logins, sessions, player data and incoming reports through one SQLite
 * connection. Public methods take the mutex first, then run short-lived prepared statements; those
 * that read before they write, or write several rows, wrap the work in a Transaction that rolls
 * back unless committed. A login row leads from an outside id or email to a player id, a session
 * ticket leads back to that id, and user data hangs on it. SQLite failures while preparing or
 * stepping surface as std::runtime_error, and the scoped objects then undo the open work.
 */
#include "server/account_store.h"

#include <sqlite3.h>

#include <stdexcept>

#include "server/sha256.h"

namespace huebook::server {
namespace {

// Times are SQLite's own clock, in Unix seconds.
#define HUEBOOK_NOW "CAST(strftime('%s','now') AS INTEGER)"

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    // When preparing fails, SQLite leaves stmt_ null, so the throw leaks nothing although the
    // destructor will not run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("[AccountStore] ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // A copy would finalise the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, while the columns read back count from 0. SQLITE_TRANSIENT makes
    // SQLite copy the text at once, so callers may pass temporaries such as lowerCase(email).
    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // True while there is a row; throws on an error.
    bool step() {
        // An INSERT, UPDATE or DELETE here does all its work in a single step and answers
        // SQLITE_DONE, so callers that only write ignore the false.
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw std::runtime_error(std::string("[AccountStore] ") + sqlite3_errmsg(db_));
    }
    std::string text(int column) const {
        // The text must be fetched before its byte count, because this call may convert the value
        // and so change the count. A NULL column comes back as an empty string.
        const auto* p = sqlite3_column_text(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One write transaction: committed by commit(), rolled back when left otherwise.
class Transaction {
public:
    // IMMEDIATE takes the write lock before the first read, so no other connection can write
    // between a method's lookup and its insert. If this throws, no transaction is open and the
    // destructor does not run.
    explicit Transaction(sqlite3* db) : db_(db) { run("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // The rollback's result is ignored, since a destructor may run while another exception is
        // already on its way.
        if (!done_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        run("COMMIT");
        // Set only after COMMIT succeeds, so a failed commit is still rolled back.
        done_ = true;
    }

private:
    void run(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("[AccountStore] ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    bool done_ = false;
};

// Player ids look like the account service's: 16 upper-case hexadecimal digits.
std::string newPlayerId() {
    // Only the letters a to f need changing, digits pass through: 3fa9 becomes 3FA9.
    std::string id = randomHex(8);
    for (char& c : id)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return id;
}

// Changes ASCII letters only; other bytes, including those of UTF-8 characters, stay as they are.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

AccountStore::AccountStore(const std::filesystem::path& dataDir) {
    std::error_code ec;
    // An error here is not reported by itself: without the directory, the open below fails and
    // throws with the file's path.
    std::filesystem::create_directories(dataDir, ec);
    auto file = (dataDir / "accounts.sqlite3").string();
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it holds the reason.
        // The message is copied before the close, which frees it; a null connection means there
        // was no memory for one.
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("[AccountStore] cannot open " + file + ": " + why);
    }
    // Waits up to 5000 milliseconds for a lock held by another connection before a statement fails
    // as busy.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    // Unlike WAL mode, which the file remembers, this setting belongs to the connection and must
    // be made at each opening.
    exec("PRAGMA synchronous=FULL");
    exec(
        "CREATE TABLE IF NOT EXISTS accounts(id TEXT PRIMARY KEY, data_version INTEGER NOT NULL "
        "DEFAULT 0)");
    // The key is the pair of kind and id, so the same text as a custom id and as a device id names
    // two logins. Salt and hash are filled for email logins and stay NULL for the others.
    exec(
        "CREATE TABLE IF NOT EXISTS logins(kind TEXT NOT NULL, key TEXT NOT NULL, account TEXT "
        "NOT NULL, salt TEXT, hash TEXT, PRIMARY KEY(kind, key))");
    exec(
        "CREATE TABLE IF NOT EXISTS sessions(ticket TEXT PRIMARY KEY, account TEXT NOT NULL, "
        "created INTEGER NOT NULL)");
    exec(
        "CREATE TABLE IF NOT EXISTS user_data(account TEXT NOT NULL, key TEXT NOT NULL, value "
        "TEXT NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(account, key))");
    exec(
        "CREATE TABLE IF NOT EXISTS registrations(advertising_id TEXT PRIMARY KEY, service_id "
        "TEXT NOT NULL, body TEXT NOT NULL, updated INTEGER NOT NULL)");
    exec(
        "CREATE TABLE IF NOT EXISTS feedback(id INTEGER PRIMARY KEY, body TEXT NOT NULL, "
        "received INTEGER NOT NULL)");
    exec(
        "CREATE TABLE IF NOT EXISTS measurements(id INTEGER PRIMARY KEY, measurement_id TEXT NOT "
        "NULL, body TEXT NOT NULL, received INTEGER NOT NULL)");
}

AccountStore::~AccountStore() {
    // Closing needs all statements finalised first, which holds because each Statement lives
    // inside one method call.
    sqlite3_close(db_);
}

// Takes no lock itself: the mutex is not recursive and userData already holds it when calling.
// SQLite allocates the error text, so it is copied and freed before the throw.
void AccountStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string("[AccountStore] ") + why);
    }
}

std::optional<std::string> AccountStore::accountFor(Kind kind, const std::string& id, bool create,
                                                    bool& created) {
    std::lock_guard lock(mutex_);
    // Cleared first and set again only after the commit, so a found, refused or failed call
    // reports false.
    created = false;
    const std::string kindName = kind == Kind::CustomId ? "custom" : "android";
    Transaction transaction(db_);
    {
        // The inner scope finalises the lookup before the inserts. Returning from it rolls back a
        // transaction that has written nothing.
        Statement find(db_, "SELECT account FROM logins WHERE kind=? AND key=?");
        find.bind(1, kindName).bind(2, id);
        if (find.step())
            return find.text(0);
    }
    if (!create)
        return std::nullopt;
    std::string playerId = newPlayerId();
    // The account and its login are committed together, so neither can exist without the other
    // after a failure.
    Statement(db_, "INSERT INTO accounts(id) VALUES(?)").bind(1, playerId).step();
    Statement(db_, "INSERT INTO logins(kind, key, account) VALUES(?,?,?)")
        .bind(1, kindName)
        .bind(2, id)
        .bind(3, playerId)
        .step();
    transaction.commit();
    created = true;
    return playerId;
}

AccountStore::EmailResult AccountStore::registerEmail(const std::string& email,
                                                      const std::string& password,
                                                      std::string& playerId) {
    std::lock_guard lock(mutex_);
    // Emails are stored and looked up in lower case, so spellings that differ only in ASCII case
    // share one login and the second registration answers Taken.
    const std::string key = lowerCase(email);
    Transaction transaction(db_);
    {
        Statement find(db_, "SELECT account FROM logins WHERE kind='email' AND key=?");
        find.bind(1, key);
        if (find.step())
            return EmailResult::Taken;
    }
    playerId = newPlayerId();
    // A fresh salt for each registration makes equal passwords give different hashes. It is stored
    // beside the hash because checkEmail needs it to repeat the calculation.
    std::string salt = randomHex(16);
    Statement(db_, "INSERT INTO accounts(id) VALUES(?)").bind(1, playerId).step();
    Statement(db_, "INSERT INTO logins(kind, key, account, salt, hash) VALUES('email',?,?,?,?)")
        .bind(1, key)
        .bind(2, playerId)
        .bind(3, salt)
        .bind(4, passwordHash(salt, password))
        .step();
    transaction.commit();
    return EmailResult::Ok;
}

AccountStore::EmailResult AccountStore::checkEmail(const std::string& email,
                                                   const std::string& password,
                                                   std::string& playerId) {
    // Declared outside the block so that the copied values outlive both the statement and the
    // lock.
    std::string account, salt, hash;
    {
        std::lock_guard lock(mutex_);
        Statement find(db_, "SELECT account, salt, hash FROM logins WHERE kind='email' AND key=?");
        find.bind(1, lowerCase(email));
        if (!find.step())
            return EmailResult::Unknown;
        account = find.text(0);
        salt = find.text(1);
        hash = find.text(2);
    }
    // The stretched hash runs outside the lock so logins do not queue behind each other.
    if (!sameSecret(passwordHash(salt, password), hash))
        return EmailResult::WrongPassword;
    // Handed out only after the password matched; on the other results the caller's value is
    // untouched.
    playerId = account;
    return EmailResult::Ok;
}

std::string AccountStore::openSession(const std::string& playerId) {
    std::lock_guard lock(mutex_);
    std::string ticket = playerId + "-" + randomHex(24);
    // The clock macro is pasted into the SQL text, so only two values are bound. A lone statement
    // is its own transaction in SQLite and needs no Transaction.
    Statement(db_, "INSERT INTO sessions(ticket, account, created) VALUES(?,?," HUEBOOK_NOW ")")
        .bind(1, ticket)
        .bind(2, playerId)
        .step();
    return ticket;
}

std::optional<std::string> AccountStore::sessionPlayer(const std::string& ticket) {
    std::lock_guard lock(mutex_);
    Statement find(db_, "SELECT account FROM sessions WHERE ticket=?");
    find.bind(1, ticket);
    if (find.step())
        return find.text(0);
    return std::nullopt;
}

std::map<std::string, UserRecord> AccountStore::userData(const std::string& playerId,
                                                         const std::vector<std::string>& keys,
                                                         std::uint32_t& dataVersion) {
    std::lock_guard lock(mutex_);
    std::map<std::string, UserRecord> records;
    // Records and version are read in one transaction, so they always belong together.
    exec("BEGIN");
    try {
        Statement version(db_, "SELECT data_version FROM accounts WHERE id=?");
        version.bind(1, playerId);
        // A player without an account row reads as version 0.
        dataVersion = version.step() ? static_cast<std::uint32_t>(version.integer(0)) : 0;
        Statement rows(db_, "SELECT key, value, updated FROM user_data WHERE account=?");
        rows.bind(1, playerId);
        while (rows.step()) {
            std::string key = rows.text(0);
            // An empty key list wants every row. With keys a and b, a row b is kept and a row c is
            // dropped; a requested key that has no row is simply absent from the result.
            bool wanted = keys.empty();
            for (const auto& k : keys)
                wanted = wanted || k == key;
            if (wanted)
                records[key] = UserRecord{rows.text(1), rows.integer(2)};
        }
    } catch (...) {
        // The statements are already finalised here, as they belong to the try block. The plain
        // call is used because exec could throw and replace the original error.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    exec("COMMIT");
    return records;
}

std::uint32_t AccountStore::updateUserData(const std::string& playerId,
                                           const std::map<std::string, std::string>& data,
                                           const std::vector<std::string>& removeKeys) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    for (const auto& [key, value] : data)
        Statement(db_,
                  "INSERT OR REPLACE INTO user_data(account, key, value, updated) "
                  "VALUES(?,?,?," HUEBOOK_NOW ")")
            .bind(1, playerId)
            .bind(2, key)
            .bind(3, value)
            .step();
    // Removal runs after the writes, so a key given in both ends up removed.
    for (const auto& key : removeKeys)
        Statement(db_, "DELETE FROM user_data WHERE account=? AND key=?")
            .bind(1, playerId)
            .bind(2, key)
            .step();
    // The version rises by one per call, not per record: three records written at version 4 give
    // 5. It is read back inside the same transaction, so the answer belongs to this very update.
    Statement(db_, "UPDATE accounts SET data_version = data_version + 1 WHERE id=?")
        .bind(1, playerId)
        .step();
    Statement version(db_, "SELECT data_version FROM accounts WHERE id=?");
    version.bind(1, playerId);
    std::uint32_t result = version.step() ? static_cast<std::uint32_t>(version.integer(0)) : 0;
    transaction.commit();
    return result;
}

std::string AccountStore::registerDevice(const std::string& advertisingId,
                                         const std::string& body) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    std::string serviceId;
    {
        Statement find(db_, "SELECT service_id FROM registrations WHERE advertising_id=?");
        find.bind(1, advertisingId);
        // A known advertising id keeps its service id, and only a new one draws a random id. The
        // replace below then refreshes the body and time under that same id.
        serviceId = find.step() ? find.text(0) : "tgs-" + randomHex(12);
    }
    Statement(db_,
              "INSERT OR REPLACE INTO registrations(advertising_id, service_id, body, "
              "updated) VALUES(?,?,?," HUEBOOK_NOW ")")
        .bind(1, advertisingId)
        .bind(2, serviceId)
        .bind(3, body)
        .step();
    transaction.commit();
    return serviceId;
}

void AccountStore::addFeedback(const std::string& body) {
    std::lock_guard lock(mutex_);
    Statement(db_, "INSERT INTO feedback(body, received) VALUES(?," HUEBOOK_NOW ")")
        .bind(1, body)
        .step();
}

std::int64_t AccountStore::feedbackCount() {
    std::lock_guard lock(mutex_);
    Statement count(db_, "SELECT COUNT(*) FROM feedback");
    // COUNT without grouping yields exactly one row, even for an empty table, so the result of the
    // step needs no check.
    count.step();
    return count.integer(0);
}

void AccountStore::addMeasurement(const std::string& measurementId, const std::string& body) {
    std::lock_guard lock(mutex_);
    // Each batch gets a row number of its own, so batches with the same measurement id add up
    // instead of replacing each other.
    Statement(
        db_, "INSERT INTO measurements(measurement_id, body, received) VALUES(?,?," HUEBOOK_NOW ")")
        .bind(1, measurementId)
        .bind(2, body)
        .step();
}

std::int64_t AccountStore::measurementCount() {
    std::lock_guard lock(mutex_);
    Statement count(db_, "SELECT COUNT(*) FROM measurements");
    count.step();
    return count.integer(0);
}

}  // namespace huebook::server
