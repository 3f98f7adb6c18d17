// Shared set-up of the content-database tests: a fresh data folder with the configuration
// started and the database opened on its Tarnwick.db, a root node, a recorder of the reports
// towards the window, direct queries, the six-node fixture tree built through the save path,
// and the invariant checker that every mutating test ends with.
#pragma once

#include "tarnwick/config/Config.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "tarnwick/engine/OutputHooks.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace db_test {

using namespace tarnwick;
using db::tree::NodeList;
using db::tree::NodePtr;
using db::tree::TreeGuiNode;

class RecordingHooks : public engine::OutputHooks {
public:
    void setStatus(const std::string& text) override { statuses.push_back(text); }
    void showStatusError(const std::string& message) override { errors.push_back(message); }
    void setBodyText(const std::string&) override {}
    void showError(const std::string& message, const std::string& caption) override
    {
        errors.push_back(caption + ": " + message);
    }
    void showWarning(const std::string& message, const std::string& caption) override
    {
        errors.push_back(caption + ": " + message);
    }
    void setPageErrorMessage(const std::string&) override {}

    std::vector<std::string> statuses;
    std::vector<std::string> errors;
};

// The fixture tree below the root, by title.
struct Fixture {
    NodePtr news, hello, draft, sub, deep, empty;
};

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes and opens the database again (a second start): a new DB object and a new root.
    void reopen();
    std::filesystem::path dataFolder() const;

    // Rows of a query through a fresh cursor.
    std::vector<RowMap> query(const std::string& sql, const db::Values& values = {});
    std::string scalar(const std::string& sql, const db::Values& values = {});
    void exec(const std::string& sql);
    // id -> whole row of the active entry table.
    std::map<std::string, RowMap> entryRows();

    // A node made by the create operation of its kind below the parent, given a title, a
    // basename and a body, and stored through treeInsert as the save command does.
    NodePtr store(const NodePtr& parent, const std::string& kind, const std::string& title,
                  const std::string& status = "0");
    // Blog (category: Hello, Draft (a draft), Sub (category: Deep)) and Empty (category), below
    // the root, next to the default category.
    Fixture buildFixture();

    // Database: every parent exists, every path is its parent's path and its own six-digit
    // order id, no cycles. Memory: every loaded node's record agrees with the live tree and,
    // when stored, with its row. No transaction is left open.
    void expectInvariant();

    tarnwick::test::TempDir home_{"dbhome"};
    std::unique_ptr<db::DB> db_;
    NodePtr root_;
    RecordingHooks hooks_;
};

}  // namespace db_test
