// SQLite state of the stand-in servers.
#include "servers/server_store.h"

#include "servers/server_wire.h"

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace {
// One prepared statement, finalized at the end of its scope.
class CStatement {
public:
    // Prepares one statement; a failure leaves m_statement null instead of reporting it here.
    // Binding to a null statement does nothing but return an error code, and Step then answers
    // SQLITE_ERROR, so callers can chain the binds and test only the result of Step.
    CStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~CStatement() { sqlite3_finalize(m_statement); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;
    bool Ok() const { return m_statement != nullptr; }
    // Parameters count from 1, while the Column readers count from 0. SQLITE_TRANSIENT makes
    // SQLite take its own copy during the call, so the text may be a temporary that is gone by the
    // time Step runs.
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
    // A zero-length blob comes back as a null pointer with a size of 0, which gives empty Bytes.
    // The bytes are copied because SQLite's pointer holds only until the next Step or the
    // finalize.
    Bytes ColumnBlob(int i) {
        const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_statement, i));
        return Bytes(p, p + sqlite3_column_bytes(m_statement, i));
    }
    // A NULL column reads as an empty string. The text is taken up to its first zero byte, so a
    // stored text with one inside would come back shortened.
    std::string ColumnText(int i) {
        const unsigned char* p = sqlite3_column_text(m_statement, i);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};
} // namespace

CServerStore::~CServerStore() {
    Close();
}

// May be called more than once: after the first call m_db is null and the rest is skipped. The
// checkpoint moves what is still in the write-ahead log into the database file and empties the
// log; its result does not matter to the close. Statements must be finalized before this, since
// sqlite3_close refuses while one is open.
void CServerStore::Close() {
    if (!m_db) return;
    Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(m_db);
    m_db = nullptr;
}

// For fixed SQL without values: rows are thrown away and only success is told. Anything with a
// caller's text goes through CStatement's binds.
bool CServerStore::Exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Open runs the first entry by itself before it reads the version, so schema_version must stay
// first. The whole list runs at every Open, and IF NOT EXISTS leaves existing tables as they are:
// a column added here does not reach an old database without a step in Migrate. NOCASE on a name
// column makes keys, comparisons and sorting ignore the case of ASCII letters, so "Ann" and "ANN"
// are one account.
static const char* const kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS accounts (name TEXT PRIMARY KEY COLLATE NOCASE, salt BLOB NOT NULL,"
    " hash BLOB NOT NULL, iterations INTEGER NOT NULL, status INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS sessions (name TEXT NOT NULL COLLATE NOCASE, role TEXT NOT NULL,"
    " connection INTEGER NOT NULL, address TEXT NOT NULL, owner TEXT NOT NULL, PRIMARY KEY (name, role))",
    "CREATE TABLE IF NOT EXISTS routers (owner TEXT PRIMARY KEY, pid INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS lockouts (key TEXT PRIMARY KEY COLLATE NOCASE, until_ms INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS friends (owner TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE "
    "NOCASE,"
    " PRIMARY KEY (owner, name))",
    "CREATE TABLE IF NOT EXISTS ignores (owner TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE "
    "NOCASE,"
    " PRIMARY KEY (owner, name))",
    "CREATE TABLE IF NOT EXISTS ratings (name TEXT NOT NULL COLLATE NOCASE, language INTEGER NOT NULL,"
    " kind INTEGER NOT NULL, rating INTEGER NOT NULL, games INTEGER NOT NULL, country TEXT NOT NULL DEFAULT "
    "'',"
    " PRIMARY KEY (name, language, kind))",
    "CREATE TABLE IF NOT EXISTS submissions (match INTEGER NOT NULL, player TEXT NOT NULL COLLATE NOCASE,"
    " body BLOB NOT NULL, PRIMARY KEY (match, player))",
    "CREATE TABLE IF NOT EXISTS matches (match INTEGER PRIMARY KEY AUTOINCREMENT, grp INTEGER NOT NULL,"
    " server INTEGER NOT NULL, kind INTEGER NOT NULL, language INTEGER NOT NULL, players TEXT NOT NULL,"
    " until_ms INTEGER NOT NULL, settled INTEGER NOT NULL DEFAULT 0)",
};

// Version 1 kept sessions by name and role only, and tickets in a table; both are dropped (a
// version-1 session is stale by now and tickets live in the servers' memory). Version 2 lacks
// the friends, ignores, ratings and submissions tables, version 3 the matches table, which the
// set-up then adds empty; their rows all stay. Version-3 submissions belong to matches that lived
// in the memory of the servers that took them: they can never be settled, and go. Version 4 kept
// only the matches under way (a settled one was removed): its rows gain the settled mark, clear.
bool CServerStore::Migrate(int from) {
    // Each branch goes straight to the present schema rather than through the versions between,
    // because Open runs the table list afterwards. That is why 3 needs no ALTER: its matches table
    // is made new, with the column already in it. The default of 0 keeps the old rows within what
    // Matches returns.
    if (from == 4) return Exec("ALTER TABLE matches ADD COLUMN settled INTEGER NOT NULL DEFAULT 0");
    if (from == 3) return Exec("DELETE FROM submissions");
    if (from == 2) return true;
    if (from != 1) return false;
    // Dropping is enough, as Open creates sessions again in its present form within the same
    // transaction.
    return Exec("DROP TABLE IF EXISTS sessions") && Exec("DROP TABLE IF EXISTS tickets");
}

// Everything from the version check to the new version number is one transaction, and SQLite rolls
// back table changes as well as rows, so a failed set-up leaves the tables as they were. The
// message is written only if error is not null.
bool CServerStore::Open(const std::string& path, int pbkdf2Iterations, std::string* error) {
    m_iterations = pbkdf2Iterations;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) return fail("cannot open " + path);
    // Set before the first real access, so that the statements below also wait up to 5000 ms for
    // another process's lock before they fail.
    sqlite3_busy_timeout(m_db, 5000);
    // sqlite3_open does not read the file's contents, so a file that is no database shows itself
    // only here. With WAL, synchronous=FULL syncs the log at every commit, which lets a committed
    // change outlast a power cut.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL"))
        return fail(path + " is not a database");
    // Takes the write lock before the version is read. Two processes opening the same old database
    // therefore cannot both migrate it: the second waits, then reads the version the first one
    // wrote.
    if (!Exec("BEGIN IMMEDIATE")) return fail(path + " is busy");
    bool ok = Exec(kCreateTables[0]);
    int version = 0;
    if (ok) {
        // The inner scope finalizes this read before Migrate runs; a SELECT still open would make
        // SQLite refuse to drop tables. A new database has no row, so version stays 0 and the
        // migration is skipped.
        CStatement read(m_db, "SELECT version FROM schema_version");
        if (read.Step() == SQLITE_ROW) version = int(read.ColumnInt(0));
    }
    std::string why;
    if (ok && version != 0 && version != kSchemaVersion && !Migrate(version)) {
        ok = false;
        why = path + ": schema version " + std::to_string(version) +
              (version > 0 && version < kSchemaVersion ? " cannot be brought up to date" : " is not known");
    }
    // Runs after the migration, so that tables it dropped are made again. After the first failure
    // the remaining entries are skipped.
    for (const char* sql : kCreateTables)
        if (ok) ok = Exec(sql);
    // Deleting first keeps schema_version at a single row, which the reads of it count on since
    // they take the first row they get.
    if (ok && version != kSchemaVersion) {
        ok = Exec("DELETE FROM schema_version");
        CStatement write(m_db, "INSERT INTO schema_version (version) VALUES (?)");
        ok = ok && write.Int(1, kSchemaVersion).Step() == SQLITE_DONE;
    }
    // A failed COMMIT counts as a failed set-up too. The handle is then closed and cleared, so
    // that Close finds nothing left to do.
    if (!Exec(ok ? "COMMIT" : "ROLLBACK") || !ok) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return fail(why.empty() ? "cannot set up " + path : why);
    }
    return true;
}

// IMMEDIATE takes the write lock now instead of at the first write, so a busy database is noticed
// before any work is done. SQLite does not nest transactions: RegisterRouter and UnregisterRouter,
// which begin their own, return false if called between Begin and Commit.
bool CServerStore::Begin() {
    return Exec("BEGIN IMMEDIATE");
}

bool CServerStore::Commit() {
    return Exec("COMMIT");
}

int CServerStore::SchemaVersion() {
    CStatement read(m_db, "SELECT version FROM schema_version");
    return read.Step() == SQLITE_ROW ? int(read.ColumnInt(0)) : 0;
}

// Clears the sessions and router records of every owner, not just this one, so rows left by a
// router that ended without UnregisterRouter go here. Afterwards the table holds one router, whose
// pid LiveSessionAddresses checks.
bool CServerStore::RegisterRouter(const std::string& owner) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok = Exec("DELETE FROM sessions") && Exec("DELETE FROM routers");
    CStatement insert(m_db, "INSERT INTO routers (owner, pid) VALUES (?, ?)");
    ok = ok && insert.Text(1, owner).Int(2, getpid()).Step() == SQLITE_DONE;
    return Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

// Removes only this owner's rows: if another router has registered since, its record and sessions
// stay. Having nothing to delete is also a success.
bool CServerStore::UnregisterRouter(const std::string& owner) {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    CStatement sessions(m_db, "DELETE FROM sessions WHERE owner = ?");
    CStatement routers(m_db, "DELETE FROM routers WHERE owner = ?");
    bool ok = sessions.Text(1, owner).Step() == SQLITE_DONE && routers.Text(1, owner).Step() == SQLITE_DONE;
    return Exec(ok ? "COMMIT" : "ROLLBACK") && ok;
}

// The hash is worked out on the calling thread, and before the name is tried, so a name already
// taken costs a full hash too. Callers that have hashed elsewhere use InsertAccount directly.
CreateResult CServerStore::CreateAccount(const std::string& name, const std::string& password) {
    Bytes salt(16);
    if (!RandomBytes(salt.data(), salt.size())) return CreateResult::StoreFailed;
    return InsertAccount(name, salt, PasswordHash(password, salt, m_iterations), m_iterations);
}

CreateResult CServerStore::InsertAccount(const std::string& name, const Bytes& salt, const Bytes& hash,
                                         int iterations) {
    // There is no look-up first: the primary key decides, so of two creations of one name only one
    // can succeed. The iteration count is kept with each account, which lets the configured number
    // change without spoiling older hashes.
    CStatement insert(m_db, "INSERT INTO accounts (name, salt, hash, iterations) VALUES (?, ?, ?, ?)");
    int result = insert.Text(1, name).Blob(2, salt).Blob(3, hash).Int(4, iterations).Step();
    if (result == SQLITE_DONE) return CreateResult::Created;
    return result == SQLITE_CONSTRAINT ? CreateResult::Exists : CreateResult::StoreFailed;
}

// Ok means only that the record was read; comparing the password and judging the status are left
// to the caller. A store error is kept apart from a missing name, and in both cases record is left
// untouched.
LoginCheck CServerStore::ReadAccount(const std::string& name, AccountRecord& record) {
    CStatement read(m_db, "SELECT salt, hash, iterations, status FROM accounts WHERE name = ?");
    if (!read.Ok()) return LoginCheck::StoreFailed;
    int step = read.Text(1, name).Step();
    if (step == SQLITE_DONE) return LoginCheck::NoSuchUser;
    if (step != SQLITE_ROW) return LoginCheck::StoreFailed;
    record.salt = read.ColumnBlob(0);
    record.hash = read.ColumnBlob(1);
    record.iterations = int(read.ColumnInt(2));
    record.status = int(read.ColumnInt(3));
    return LoginCheck::Ok;
}

bool CServerStore::SetStatus(const std::string& name, AccountStatus status) {
    CStatement update(m_db, "UPDATE accounts SET status = ? WHERE name = ?");
    // An UPDATE that matches no row still ends in SQLITE_DONE, so the change count is what tells
    // an unknown name. Setting the status an account already has counts as one change and returns
    // true.
    return update.Int(1, status).Text(2, name).Step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

bool CServerStore::AddSession(const SessionRow& row, const std::string& owner) {
    // The key is name and role, so a later login in the same role takes over the row with its own
    // connection number.
    CStatement insert(m_db, "INSERT OR REPLACE INTO sessions (name, role, connection, address, owner)"
                            " VALUES (?, ?, ?, ?, ?)");
    return insert.Text(1, row.name)
               .Text(2, row.role)
               .Int(3, row.connection)
               .Text(4, row.address)
               .Text(5, owner)
               .Step() == SQLITE_DONE;
}

bool CServerStore::RemoveSession(const std::string& name, const std::string& role, int64_t connection,
                                 const std::string& owner) {
    // The connection number protects a newer login: if connection 9 has replaced 7 in the row, the
    // late removal for 7 matches nothing and the row of 9 stays. That still returns true, as only
    // a store error gives false.
    CStatement remove(m_db,
                      "DELETE FROM sessions WHERE name = ? AND role = ? AND connection = ? AND owner = ?");
    return remove.Text(1, name).Text(2, role).Int(3, connection).Text(4, owner).Step() == SQLITE_DONE;
}

static bool ProcessAlive(int64_t pid) {
    // Signal 0 sends nothing and only checks that the process exists; EPERM means it exists but
    // belongs to another user. The pid > 0 test comes first because kill takes 0 and negative
    // numbers as process groups.
    return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

std::vector<std::string> CServerStore::LiveSessionAddresses(const std::string& name) {
    std::vector<std::string> addresses;
    // The join leaves out sessions whose owner has no router record, and the pid check leaves out
    // those of a router that died without removing its rows. A user present in two roles gives two
    // entries, possibly with the same address.
    CStatement read(m_db, "SELECT s.address, r.pid FROM sessions s JOIN routers r ON s.owner = r.owner"
                          " WHERE s.name = ?");
    read.Text(1, name);
    while (read.Step() == SQLITE_ROW)
        if (ProcessAlive(read.ColumnInt(1))) addresses.push_back(read.ColumnText(0));
    return addresses;
}

std::vector<SessionRow> CServerStore::Sessions() {
    std::vector<SessionRow> rows;
    CStatement read(m_db, "SELECT name, role, address, connection FROM sessions ORDER BY name, role");
    while (read.Step() == SQLITE_ROW)
        rows.push_back({read.ColumnText(0), read.ColumnText(1), read.ColumnText(2), read.ColumnInt(3)});
    return rows;
}

// Replaces an earlier lockout of the key even if that one would have lasted longer.
bool CServerStore::SetLockout(const std::string& key, int64_t until) {
    CStatement insert(m_db, "INSERT OR REPLACE INTO lockouts (key, until_ms) VALUES (?, ?)");
    return insert.Text(1, key).Int(2, until).Step() == SQLITE_DONE;
}

// Gives the stored time without comparing it to the clock, so a lockout that has run out is still
// returned until it is removed. 0 stands for no lockout, and for a failed read as well.
int64_t CServerStore::LockoutUntil(const std::string& key) {
    CStatement read(m_db, "SELECT until_ms FROM lockouts WHERE key = ?");
    return read.Text(1, key).Step() == SQLITE_ROW ? read.ColumnInt(0) : 0;
}

bool CServerStore::RemoveLockout(const std::string& key) {
    CStatement remove(m_db, "DELETE FROM lockouts WHERE key = ?");
    return remove.Text(1, key).Step() == SQLITE_DONE && sqlite3_changes(m_db) > 0;
}

// ---- friends and ignored players

static std::string ListSql(const char* table, const char* form) {
    // A table name cannot be bound as a parameter, so it is put into the SQL text, and only one of
    // two fixed names can get there: whatever is not "ignores" becomes "friends". For "ignores",
    // "SELECT 1 FROM % WHERE" becomes "SELECT 1 FROM ignores WHERE". The form must hold a '%', or
    // replace throws std::out_of_range.
    std::string t = std::strcmp(table, "ignores") == 0 ? "ignores" : "friends"; // never a caller's text
    std::string sql = form;
    size_t at = sql.find('%');
    sql.replace(at, 1, t);
    return sql;
}

bool CServerStore::AddListed(const char* table, const std::string& owner, const std::string& name) {
    CStatement add(m_db, ListSql(table, "INSERT OR IGNORE INTO % (owner, name) VALUES (?, ?)").c_str());
    // OR IGNORE turns a pair already listed into a success with no change, so the count separates
    // a new entry (true) from a repeated one (false).
    return add.Text(1, owner).Text(2, name).Step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

bool CServerStore::RemoveListed(const char* table, const std::string& owner, const std::string& name) {
    CStatement remove(m_db, ListSql(table, "DELETE FROM % WHERE owner = ? AND name = ?").c_str());
    return remove.Text(1, owner).Text(2, name).Step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

bool CServerStore::IsListed(const char* table, const std::string& owner, const std::string& name) {
    CStatement read(m_db, ListSql(table, "SELECT 1 FROM % WHERE owner = ? AND name = ?").c_str());
    return read.Text(1, owner).Text(2, name).Step() == SQLITE_ROW;
}

std::vector<std::string> CServerStore::Listed(const char* table, const std::string& owner) {
    std::vector<std::string> names;
    CStatement read(m_db, ListSql(table, "SELECT name FROM % WHERE owner = ? ORDER BY name").c_str());
    read.Text(1, owner);
    while (read.Step() == SQLITE_ROW) names.push_back(read.ColumnText(0));
    return names;
}

// The reverse of Listed: the owners who have this name on their list.
std::vector<std::string> CServerStore::ListedBy(const char* table, const std::string& name) {
    std::vector<std::string> owners;
    CStatement read(m_db, ListSql(table, "SELECT owner FROM % WHERE name = ? ORDER BY owner").c_str());
    read.Text(1, name);
    while (read.Step() == SQLITE_ROW) owners.push_back(read.ColumnText(0));
    return owners;
}

bool CServerStore::AccountExists(const std::string& name) {
    CStatement read(m_db, "SELECT 1 FROM accounts WHERE name = ?");
    return read.Text(1, name).Step() == SQLITE_ROW;
}

// ---- ratings

bool CServerStore::PutRating(const RatingRow& row) {
    // An upsert, not a REPLACE: rating, games and country are overwritten while the row keeps the
    // spelling of the name it was first stored with. The number of games is set, not added to, so
    // the caller passes the new total.
    CStatement put(
        m_db, "INSERT INTO ratings (name, language, kind, rating, games, country) VALUES (?, ?, ?, ?, ?, ?)"
              " ON CONFLICT (name, language, kind) DO UPDATE SET rating = excluded.rating,"
              " games = excluded.games, country = excluded.country");
    return put.Text(1, row.name)
               .Int(2, row.language)
               .Int(3, row.kind)
               .Int(4, row.rating)
               .Int(5, row.games)
               .Text(6, row.country)
               .Step() == SQLITE_DONE;
}

// Depends on the column order that the SELECTs in ReadRating and LadderPage share; a column added
// or moved there must change here too.
static RatingRow RatingOf(CStatement& read) {
    RatingRow row;
    row.name = read.ColumnText(0);
    row.language = int(read.ColumnInt(1));
    row.kind = int(read.ColumnInt(2));
    row.rating = int(read.ColumnInt(3));
    row.games = int(read.ColumnInt(4));
    row.country = read.ColumnText(5);
    return row;
}

bool CServerStore::ReadRating(const std::string& name, int language, int kind, RatingRow& row) {
    CStatement read(m_db, "SELECT name, language, kind, rating, games, country FROM ratings"
                          " WHERE name = ? AND language = ? AND kind = ?");
    // When there is no such rating, or the read fails, row keeps what the caller had in it.
    if (read.Text(1, name).Int(2, language).Int(3, kind).Step() != SQLITE_ROW) return false;
    row = RatingOf(read);
    return true;
}

std::vector<RatingRow> CServerStore::LadderPage(int language, int kind, int first, int count) {
    std::vector<RatingRow> rows;
    CStatement read(m_db, "SELECT name, language, kind, rating, games, country FROM ratings"
                          " WHERE language = ? AND kind = ? ORDER BY rating DESC, name LIMIT ? OFFSET ?");
    // SQLite takes a negative LIMIT as no limit, so without the clamp a count of -1 would return
    // the whole ladder. LIMIT comes before OFFSET in the SQL, hence count is bound before first:
    // count 10 with first 20 gives places 21 to 30. Sorting by name after rating keeps equal
    // ratings in a fixed order from page to page.
    read.Int(1, language).Int(2, kind).Int(3, count < 0 ? 0 : count).Int(4, first < 0 ? 0 : first);
    while (read.Step() == SQLITE_ROW) rows.push_back(RatingOf(read));
    return rows;
}

// The rows follow the order of names, not of rating, and names without a rating on this ladder are
// left out.
std::vector<RatingRow> CServerStore::LadderOf(int language, int kind, const std::vector<std::string>& names) {
    std::vector<RatingRow> rows;
    for (const std::string& name : names) {
        RatingRow row;
        if (ReadRating(name, language, kind, row)) rows.push_back(row);
    }
    return rows;
}

// ---- match results as submitted

bool CServerStore::PutSubmission(int32_t match, const std::string& player, const Bytes& body) {
    // One row per match and player: a second submission replaces the first.
    CStatement put(m_db, "INSERT OR REPLACE INTO submissions (match, player, body) VALUES (?, ?, ?)");
    return put.Int(1, match).Text(2, player).Blob(3, body).Step() == SQLITE_DONE;
}

// Sorted by player, so the order does not depend on who submitted first.
std::vector<std::pair<std::string, Bytes>> CServerStore::Submissions(int32_t match) {
    std::vector<std::pair<std::string, Bytes>> rows;
    CStatement read(m_db, "SELECT player, body FROM submissions WHERE match = ? ORDER BY player");
    read.Int(1, match);
    while (read.Step() == SQLITE_ROW) rows.emplace_back(read.ColumnText(0), read.ColumnBlob(1));
    return rows;
}

// Players are kept as one text, a name a line (names hold no line ends).
int32_t CServerStore::AddMatch(const MatchRow& row) {
    std::string players;
    // Every name gets a line end, the last one too, because Matches takes only text that has one
    // after it.
    for (const std::string& p : row.players) players += p + "\n";
    CStatement add(
        m_db,
        "INSERT INTO matches (grp, server, kind, language, players, until_ms) VALUES (?, ?, ?, ?, ?, ?)");
    if (add.Int(1, row.group)
            .Int(2, row.server)
            .Int(3, row.kind)
            .Int(4, row.language)
            .Text(5, players)
            .Int(6, row.until)
            .Step() != SQLITE_DONE)
        return 0;
    // AUTOINCREMENT numbers start at 1 and are not used again after a row is removed, so a new
    // match cannot pick up an older one's submissions. This leaves 0 free to mean failure.
    int64_t id = sqlite3_last_insert_rowid(m_db);
    return id > 0 && id <= INT32_MAX ? int32_t(id) : 0;
}

// Returns only matches not yet settled, oldest number first.
std::vector<MatchRow> CServerStore::Matches() {
    std::vector<MatchRow> rows;
    CStatement read(
        m_db, "SELECT match, grp, server, kind, language, players, until_ms FROM matches WHERE settled = 0"
              " ORDER BY match");
    while (read.Step() == SQLITE_ROW) {
        MatchRow row;
        row.id = int32_t(read.ColumnInt(0));
        row.group = int32_t(read.ColumnInt(1));
        row.server = int32_t(read.ColumnInt(2));
        row.kind = int32_t(read.ColumnInt(3));
        row.language = int32_t(read.ColumnInt(4));
        std::string players = read.ColumnText(5);
        // For "ann\nbob\n" the ends found are 3 and 7, giving "ann" and "bob"; the search from 8
        // finds nothing and stops the loop. An empty text gives no players.
        for (size_t at = 0, end; (end = players.find('\n', at)) != std::string::npos; at = end + 1)
            row.players.push_back(players.substr(at, end - at));
        row.until = read.ColumnInt(6);
        rows.push_back(row);
    }
    return rows;
}

// These are two separate deletes, which hold together only inside a caller's Begin and Commit.
bool CServerStore::RemoveMatch(int32_t match) {
    CStatement remove(m_db, "DELETE FROM matches WHERE match = ?");
    return remove.Int(1, match).Step() == SQLITE_DONE && RemoveSubmissions(match);
}

bool CServerStore::MarkSettled(int32_t match) {
    // The settled = 0 condition makes this true only once for each match: a second call changes no
    // row and returns false, as does an unknown number. The row itself stays but no longer appears
    // in Matches.
    CStatement mark(m_db, "UPDATE matches SET settled = 1 WHERE match = ? AND settled = 0");
    return mark.Int(1, match).Step() == SQLITE_DONE && sqlite3_changes(m_db) == 1;
}

// True also when the match had no submissions; only a store error gives false.
bool CServerStore::RemoveSubmissions(int32_t match) {
    CStatement remove(m_db, "DELETE FROM submissions WHERE match = ?");
    return remove.Int(1, match).Step() == SQLITE_DONE;
}
