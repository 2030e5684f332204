// The servers' state in SQLite: accounts with salted password hashes, the live sessions that let
// credential-less logins through, and one-time tickets. WAL journal, one transaction per change,
// a schema version.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

constexpr int kSchemaVersion = 1;

enum AccountStatus { ACCOUNT_OPEN = 0, ACCOUNT_BANNED = 1, ACCOUNT_BLOCKED = 2, ACCOUNT_LOCKED = 3 };

enum class LoginCheck { Ok, NoSuchUser, WrongPassword, Banned, Blocked, Locked, StoreFailed };
enum class CreateResult { Created, Exists, StoreFailed };

class CServerStore {
public:
    CServerStore() = default;
    ~CServerStore();
    CServerStore(const CServerStore&) = delete;
    CServerStore& operator=(const CServerStore&) = delete;

    bool Open(const std::string& path, int pbkdf2Iterations);
    // Ends every session a router of this store left behind (after a crash, say).
    bool ClearSessions();

    CreateResult CreateAccount(const std::string& name, const std::string& password);
    LoginCheck CheckLogin(const std::string& name, const std::string& password);
    bool SetStatus(const std::string& name, AccountStatus status);

    // Sessions by name and role ("router" or "wait").
    bool AddSession(const std::string& name, const std::string& role);
    bool RemoveSession(const std::string& name, const std::string& role);
    bool HasLiveSession(const std::string& name);

    // One-time tickets of a kind ("handover", "services"), good until their time (ms of the
    // servers' clock).
    bool AddTicket(const std::string& token, const std::string& name, const std::string& kind, int64_t until);
    // The ticket's name, once: the ticket is gone afterwards.
    bool TakeTicket(const std::string& token, const std::string& kind, int64_t now, std::string& name);

private:
    bool Exec(const char* sql);
    sqlite3* m_db = nullptr;
    int m_iterations = 100000;
};
