#include "support/DamagedDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <vector>

namespace tarnwick::test {

int damageLeafPage(const std::filesystem::path& database, const std::string& table, double at)
{
    sqlite3* handle = nullptr;
    std::vector<int> leaves;
    int pageSize = 0;
    if (sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA page_size;", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            pageSize = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        // The dbstat table lists every page of the table with its kind.
        if (sqlite3_prepare_v2(handle,
                               "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno;",
                               -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW)
                leaves.push_back(sqlite3_column_int(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    if (leaves.empty() || pageSize <= 0) {
        ADD_FAILURE() << "no leaf page of " << table << " in " << database;
        return 0;
    }
    int page = leaves[static_cast<std::size_t>(at * static_cast<double>(leaves.size() - 1) + 0.5)];
    std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    // Byte 0 is the page's kind (13 for a table leaf), then its free block, its cell count and
    // where its cells begin: none of them holds any more.
    const char garbage[8] = {'\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f', '\x7f'};
    file.write(garbage, sizeof garbage);
    EXPECT_TRUE(file.good()) << database;
    return page;
}

}  // namespace tarnwick::test
