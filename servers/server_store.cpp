// SQLite state of the stand-in servers.
#include "servers/server_store.h"

#include "servers/server_wire.h"

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <cstring>

namespace {
// One prepared statement, finalized at the end of its scope.
class CStatement {
public:
    CStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~CStatement() { sqlite3_finalize(m_statement); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;
    bool Ok() const { return m_statement != nullptr; }
    CStatement& Text(int index, const std::string& text) {
        sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& Blob(int index, const Bytes& bytes) {
        sqlite3_bind_blob(m_statement, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& Int(int index, int64_t value) {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    int Step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_ERROR; }
    int64_t ColumnInt(int i) { return sqlite3_column_int64(m_statement, i); }
    Bytes ColumnBlob(int i) {
        const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_statement, i));
        return Bytes(p, p + sqlite3_column_bytes(m_statement, i));
    }
    std::string ColumnText(int i) {
        const unsigned char* p = sqlite3_column_text(m_statement, i);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};
} // namespace

CServerStore::~CServerStore() {
    if (m_db) sqlite3_close(m_db);
}

bool CServerStore::Exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CServerStore::Open(const std::string& path, int pbkdf2Iterations) {
    m_iterations = pbkdf2Iterations;
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) return false;
    sqlite3_busy_timeout(m_db, 5000);
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL")) return false;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok =
        Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)") &&
        Exec("CREATE TABLE IF NOT EXISTS accounts (name TEXT PRIMARY KEY COLLATE NOCASE, salt BLOB NOT NULL,"
             " hash BLOB NOT NULL, iterations INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 0)") &&
        Exec("CREATE TABLE IF NOT EXISTS sessions (name TEXT NOT NULL COLLATE NOCASE, role TEXT NOT NULL,"
             " PRIMARY KEY (name, role))") &&
        Exec("CREATE TABLE IF NOT EXISTS tickets (token TEXT PRIMARY KEY, name TEXT NOT NULL, kind TEXT NOT "
             "NULL,"
             " until_ms INTEGER NOT NULL)");
    if (ok) {
        CStatement read(m_db, "SELECT version FROM schema_version");
        if (read.Step() == SQLITE_ROW) {
            ok = read.ColumnInt(0) == kSchemaVersion;
        } else {
            CStatement write(m_db, "INSERT INTO schema_version (version) VALUES (?)");
            ok = write.Int(1, kSchemaVersion).Step() == SQLITE_DONE;
        }
    }
    return Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

bool CServerStore::ClearSessions() {
    return Exec("DELETE FROM sessions");
}

CreateResult CServerStore::CreateAccount(const std::string& name, const std::string& password) {
    Bytes salt(16);
    if (!RandomBytes(salt.data(), salt.size())) return CreateResult::StoreFailed;
    Bytes hash = PasswordHash(password, salt, m_iterations);
    CStatement insert(m_db, "INSERT INTO accounts (name, salt, hash, iterations) VALUES (?, ?, ?, ?)");
    int result = insert.Text(1, name).Blob(2, salt).Blob(3, hash).Int(4, m_iterations).Step();
    if (result == SQLITE_DONE) return CreateResult::Created;
    return result == SQLITE_CONSTRAINT ? CreateResult::Exists : CreateResult::StoreFailed;
}

LoginCheck CServerStore::CheckLogin(const std::string& name, const std::string& password) {
    CStatement read(m_db, "SELECT salt, hash, iterations, status FROM accounts WHERE name = ?");
    if (!read.Ok()) return LoginCheck::StoreFailed;
    int step = read.Text(1, name).Step();
    if (step == SQLITE_DONE) return LoginCheck::NoSuchUser;
    if (step != SQLITE_ROW) return LoginCheck::StoreFailed;
    Bytes salt = read.ColumnBlob(0), hash = read.ColumnBlob(1);
    Bytes given = PasswordHash(password, salt, int(read.ColumnInt(2)));
    if (given.size() != hash.size() || CRYPTO_memcmp(given.data(), hash.data(), hash.size()) != 0)
        return LoginCheck::WrongPassword;
    switch (read.ColumnInt(3)) {
    case ACCOUNT_BANNED: return LoginCheck::Banned;
    case ACCOUNT_BLOCKED: return LoginCheck::Blocked;
    case ACCOUNT_LOCKED: return LoginCheck::Locked;
    default: return LoginCheck::Ok;
    }
}

bool CServerStore::SetStatus(const std::string& name, AccountStatus status) {
    CStatement update(m_db, "UPDATE accounts SET status = ? WHERE name = ?");
    return update.Int(1, status).Text(2, name).Step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

bool CServerStore::AddSession(const std::string& name, const std::string& role) {
    CStatement insert(m_db, "INSERT OR REPLACE INTO sessions (name, role) VALUES (?, ?)");
    return insert.Text(1, name).Text(2, role).Step() == SQLITE_DONE;
}

bool CServerStore::RemoveSession(const std::string& name, const std::string& role) {
    CStatement remove(m_db, "DELETE FROM sessions WHERE name = ? AND role = ?");
    return remove.Text(1, name).Text(2, role).Step() == SQLITE_DONE;
}

bool CServerStore::HasLiveSession(const std::string& name) {
    CStatement read(m_db, "SELECT 1 FROM sessions WHERE name = ?");
    return read.Text(1, name).Step() == SQLITE_ROW;
}

bool CServerStore::AddTicket(const std::string& token, const std::string& name, const std::string& kind,
                             int64_t until) {
    CStatement insert(m_db,
                      "INSERT OR REPLACE INTO tickets (token, name, kind, until_ms) VALUES (?, ?, ?, ?)");
    return insert.Text(1, token).Text(2, name).Text(3, kind).Int(4, until).Step() == SQLITE_DONE;
}

bool CServerStore::TakeTicket(const std::string& token, const std::string& kind, int64_t now,
                              std::string& name) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool found = false;
    {
        CStatement read(m_db, "SELECT name, until_ms FROM tickets WHERE token = ? AND kind = ?");
        if (read.Text(1, token).Text(2, kind).Step() == SQLITE_ROW) {
            name = read.ColumnText(0);
            found = read.ColumnInt(1) >= now;
        }
        CStatement remove(m_db, "DELETE FROM tickets WHERE token = ? OR until_ms < ?");
        remove.Text(1, token).Int(2, now).Step();
    }
    Exec("COMMIT");
    return found;
}
