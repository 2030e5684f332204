// The servers' state in SQLite: accounts with salted password hashes, the live sessions that let
// credential-less logins through (each bound to the router connection that holds it), the
// running router, lockouts, friends and ignore lists, and the ladders' ratings. WAL journal, one
// transaction per change, a schema version.
#pragma once

#include "servers/server_wire.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

constexpr int kSchemaVersion = 5;

enum AccountStatus { ACCOUNT_OPEN = 0, ACCOUNT_BANNED = 1, ACCOUNT_BLOCKED = 2, ACCOUNT_LOCKED = 3 };

enum class LoginCheck { Ok, NoSuchUser, WrongPassword, Banned, Blocked, Locked, StoreFailed };
enum class CreateResult { Created, Exists, StoreFailed };

struct AccountRecord {
    Bytes salt, hash;
    int iterations = 0;
    int status = ACCOUNT_OPEN;
};

// One player's line of a ladder: a language (value A of a ladder query) and a kind (value B:
// 0 overall, 1 standard, 2 Duplicate).
struct RatingRow {
    std::string name, country;
    int language = 0, kind = 0;
    int rating = 1500, games = 0;
};

// A match under way: its game and lobby server, kind and language, its players, and the time
// (servers' clock) by which their results are due.
struct MatchRow {
    int32_t id = 0, group = 0, server = 0, kind = 1, language = 0;
    std::vector<std::string> players;
    int64_t until = 0;
};

struct SessionRow {
    std::string name, role, address;
    int64_t connection = 0;
};

class CServerStore {
public:
    CServerStore() = default;
    ~CServerStore();
    CServerStore(const CServerStore&) = delete;
    CServerStore& operator=(const CServerStore&) = delete;

    // Opens (or makes) the file at the current schema, moving a version-1 file to it in one
    // transaction with its accounts kept. False with a message otherwise.
    bool Open(const std::string& path, int pbkdf2Iterations, std::string* error = nullptr);
    // Writes the WAL back into the file and closes it.
    void Close();
    int SchemaVersion();
    // Several changes in one transaction (one write to the disk): Begin, the changes, Commit.
    bool Begin();
    bool Commit();

    // A router starting: every session row and router of earlier runs goes, this one is recorded.
    bool RegisterRouter(const std::string& owner);
    // A router stopping: its sessions and its record go.
    bool UnregisterRouter(const std::string& owner);

    // Hashes the password with a new salt and adds the account (tests and tools; the servers
    // hash on their worker threads and call InsertAccount).
    CreateResult CreateAccount(const std::string& name, const std::string& password);
    CreateResult InsertAccount(const std::string& name, const Bytes& salt, const Bytes& hash, int iterations);
    // NoSuchUser, StoreFailed, or Ok with the record filled.
    LoginCheck ReadAccount(const std::string& name, AccountRecord& record);
    bool SetStatus(const std::string& name, AccountStatus status);
    int Iterations() const { return m_iterations; }

    // Sessions by name and role ("router" or "wait"), held by one connection of one router.
    bool AddSession(const SessionRow& row, const std::string& owner);
    // Removes the row only while it still belongs to that connection.
    bool RemoveSession(const std::string& name, const std::string& role, int64_t connection,
                       const std::string& owner);
    // The addresses of the name's sessions held by a router whose process is alive.
    std::vector<std::string> LiveSessionAddresses(const std::string& name);
    std::vector<SessionRow> Sessions();

    // Lockouts by key ("account:NAME", "address:ADDRESS"), until a time of the servers' clock.
    bool SetLockout(const std::string& key, int64_t until);
    int64_t LockoutUntil(const std::string& key);
    // True when a row went.
    bool RemoveLockout(const std::string& key);

    // Friends and ignored players of an owner (names compared without regard to case).
    bool AddListed(const char* table, const std::string& owner, const std::string& name);
    bool RemoveListed(const char* table, const std::string& owner, const std::string& name);
    bool IsListed(const char* table, const std::string& owner, const std::string& name);
    std::vector<std::string> Listed(const char* table, const std::string& owner);
    // The owners whose list holds the name.
    std::vector<std::string> ListedBy(const char* table, const std::string& name);
    bool AccountExists(const std::string& name);

    // Ratings: one row per player, language and kind.
    bool PutRating(const RatingRow& row);
    bool ReadRating(const std::string& name, int language, int kind, RatingRow& row);
    // A page of a ladder, best rating first (then name), or the rows of the names given.
    std::vector<RatingRow> LadderPage(int language, int kind, int first, int count);
    std::vector<RatingRow> LadderOf(int language, int kind, const std::vector<std::string>& names);

    // Matches: a new one gets its id from the store (never one used before); a match removed
    // takes its submissions with it. A match settled with success stays, marked settled, with its
    // submissions; Matches() lists those under way only.
    int32_t AddMatch(const MatchRow& row);
    std::vector<MatchRow> Matches();
    bool RemoveMatch(int32_t match);
    // True when the match was under way and is now settled.
    bool MarkSettled(int32_t match);
    // Match results as each player sent them (the list bytes), by match id and player.
    bool PutSubmission(int32_t match, const std::string& player, const Bytes& body);
    std::vector<std::pair<std::string, Bytes>> Submissions(int32_t match);
    bool RemoveSubmissions(int32_t match);

private:
    bool Exec(const char* sql);
    bool Migrate(int from);
    sqlite3* m_db = nullptr;
    int m_iterations = 100000;
};
