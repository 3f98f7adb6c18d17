// Damage to a closed SQLite file, as a failing disk or a torn copy leaves it: one b-tree page
// of a table gets a header that is no page's, so every read that reaches that page fails with
// "database disk image is malformed" (SQLITE_CORRUPT) while the rest of the file still reads.
#pragma once

#include <filesystem>
#include <string>

namespace tarnwick::test {

// Damages one leaf page of the table in the database file (closed: no connection may hold
// it), the one at the fraction `at` of its leaf pages in file order (0 the first, 1 the last).
// Answers the page's number; fails the test when the table has no leaf page.
int damageLeafPage(const std::filesystem::path& database, const std::string& table, double at);

}  // namespace tarnwick::test
