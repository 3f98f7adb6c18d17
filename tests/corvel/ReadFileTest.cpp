// The whole-file reader: a file comes back whole, to the last byte; a read that fails, even
// after the file opened, is a failure with the system's reason, never an empty or a short file.
#include "platform/io/ReadFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using platform::io::readWholeFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;

TEST(ReadFile, AWholeFileOrAFailureWithItsReason)
{
    TempDir dir("read");
    std::string binary;
    for (int i = 0; i < 200000; ++i)  // more than one read's worth, with zero bytes
        binary += static_cast<char>(i % 251);
    writeFile(dir.path() / "big.bin", binary);
    writeFile(dir.path() / "empty.txt", "");
    fs::create_directory(dir.path() / "folder.xml");

    const struct {
        const char* name;
        fs::path path;
        std::optional<std::string> content;  // none: a failure
        const char* why;                     // its reason
    } cases[] = {
        {"a file larger than one read", dir.path() / "big.bin", binary, ""},
        {"an empty file", dir.path() / "empty.txt", std::string(), ""},
        {"no file", dir.path() / "missing.txt", std::nullopt, "No such file or directory"},
        // Opens, but the read fails.
        {"a folder in the file's place", dir.path() / "folder.xml", std::nullopt, "Is a directory"},
        // Opens (also for root, whom no permission bit stops), but reading its first byte, at
        // the unmapped address 0, fails as a disk error would.
        {"a file whose read fails", "/proc/self/mem", std::nullopt, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        std::optional<std::string> content = readWholeFile(c.path, why);
        ASSERT_EQ(content.has_value(), c.content.has_value());
        if (content) {
            EXPECT_TRUE(*content == *c.content) << content->size() << " bytes read";
        }
        EXPECT_EQ(why, c.why);
    }
}
