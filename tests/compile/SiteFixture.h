// A real site for compile tests: the configuration started on the test's own data folder,
// the content database opened there, the author and template lists loaded, the root node
// made, and helpers that add nodes through the real storage statements. Pages go to
// outputDir(). Site settings are set with set().
#pragma once

#include "tarnwick/compileHtml/NodeCompile.h"
#include "tarnwick/db/DB.h"
#include "tarnwick/db/authors/AuthorsGuiNode.h"
#include "tarnwick/db/templates/TemplatesGuiNode.h"
#include "tarnwick/db/tree/TreeGuiNode.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarnwick::test {

using db::tree::NodePtr;

class SiteFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A site setting, stored in the active site's store.
    void set(const std::string& key, const std::string& value);
    // A stored category, entry or page below parent with the title, the basename (blanks
    // allowed) and further record columns.
    NodePtr addCategory(const NodePtr& parent, const std::string& title, const std::string& basename,
                        const std::map<std::string, std::string>& columns = {});
    NodePtr addEntry(const NodePtr& parent, const std::string& title, const std::string& basename,
                     const std::string& body, const std::map<std::string, std::string>& columns = {});
    NodePtr addPage(const NodePtr& parent, const std::string& title, const std::string& basename,
                    const std::string& body, const std::map<std::string, std::string>& columns = {});
    // Categories of `entries` entries each below the root, named on from those added before
    // ("category 0", "entry 0", ...).
    void addCategories(int categories, int entries);
    // The home page, then every page below it, written.
    compileHtml::CompileCount compileAll();
    // A fresh root with the stored tree (children loaded on demand), as after a start.
    NodePtr reloadTree();
    // The database closed (whileClosed runs then) and opened again, and a fresh root, as at
    // the next start.
    NodePtr reopenDatabase(const std::function<void()>& whileClosed = {});

    std::filesystem::path outputDir() const { return output_.path(); }
    // The page of the node folder ("" for the home page), or "" when it is not there.
    std::string page(const std::string& folder = "") const;
    // Every written page file below the output folder.
    std::vector<std::filesystem::path> pages() const;

    NodePtr root;

private:
    NodePtr store(const NodePtr& node, const std::string& title, const std::string& basename,
                  const std::map<std::string, std::string>& columns);

    int categoriesAdded_ = 0;
    int entriesAdded_ = 0;
    TempDir output_{"out"};
    std::unique_ptr<db::DB> database_;
    std::unique_ptr<db::authors::AuthorsGuiNode> authors_;
    std::unique_ptr<db::templates::TemplatesGuiNode> templates_;
};

// Counts the non-overlapping occurrences of what in text.
int countOf(const std::string& text, const std::string& what);

}  // namespace tarnwick::test
