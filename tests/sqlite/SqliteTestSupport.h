// Shared set-up of the SQLite wrapper tests: a connection on a fresh database file in a
// temporary folder, and checks for the wrapper's two exception kinds.
#pragma once

#include "corvel/database/sqlite/Base.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sqlite_test {

using namespace corvel::database::sqlite;

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(path()); }
    void TearDown() override
    {
        if (db.isAvailable())
            db.close();
    }

    std::string path() const { return (dir.path() / "test.db").string(); }

    // Runs a text of one or more statements through a throw-away cursor.
    void exec(const std::string& sql)
    {
        Cursor c = db.cursor();
        c.executeScript(sql, nullptr);
        c.close();
    }

    // The first column of the first row of a query, as text.
    std::string scalar(const std::string& sql)
    {
        Cursor c = db.cursor();
        EXPECT_TRUE(c.execute(sql)) << sql;
        std::string value = c.getText(0);
        c.close();
        return value;
    }

    tarnwick::test::TempDir dir{"sqlite"};
    Connection db;
};

// Runs f and returns the code of the SQLiteVMException it throws (-1 when none).
inline int vmCode(const std::function<void()>& f, std::string* message = nullptr)
{
    try {
        f();
    } catch (const SQLiteVMException& e) {
        if (message)
            *message = e.what();
        return e.code();
    }
    return -1;
}

// Runs f and returns the message of the SQLiteDException it throws (empty when none).
inline std::string dMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const SQLiteDException& e) {
        return e.what();
    }
    return {};
}

inline std::string dText(const std::string& text)
{
    return "SQLite D Exception: " + text;
}

}  // namespace sqlite_test
