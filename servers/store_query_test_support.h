// Test support: one number a query gives from the servers' database file, read apart from the
// servers (read-only, beside them); -1 when it gives none.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

inline int64_t StoreCount(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW) n = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return n;
}
