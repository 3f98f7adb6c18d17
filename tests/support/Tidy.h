// tidy's verdict on an HTML file, for the tests that hold the program's pages to it.
#pragma once

#include <filesystem>
#include <string>

namespace tarnwick::test {

struct TidyVerdict {
    int exitCode = -1;   // 0 clean, 1 warnings, 2 errors; -1 when tidy did not run to its end
    std::string report;  // what tidy said, errors and warnings together
};

// Runs `tidy -e -q` on the file (no shell between: any file name is passed as it is).
TidyVerdict tidy(const std::filesystem::path& file);

}  // namespace tarnwick::test
