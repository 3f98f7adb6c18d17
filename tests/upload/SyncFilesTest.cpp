// The sync files: their written form byte for byte, what is copied as read, what a damaged
// or foreign file yields, and the stamp unit.
#include "tarnwick/upload/SyncFiles.h"
#include "support/TestEnv.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

using tarnwick::test::LogCapture;
using tarnwick::test::readFile;
using tarnwick::test::TempDir;
using tarnwick::test::writeFile;
using tarnwick::upload::SyncDocument;

namespace {

// Each written line is preceded by this break, so a printed document starts with it and ends
// without one, as in "\r\n<twsync/>".
constexpr const char* kNl = "\r\n";

// Round trip through one file: it writes the given text, parses it, applies the change and writes
// back to the same path, returning the bytes on disk. Parse's result is not checked, so cases with
// no file or a foreign file still reach the write.
std::string reprint(const std::string& fileText, const std::function<void(SyncDocument&)>& change)
{
    TempDir dir("sync");
    auto path = (dir.path() / "post_sync.xml").string();
    // An empty text means no file at all, so this helper cannot start from an existing empty file.
    if (!fileText.empty())
        writeFile(path, fileText);
    SyncDocument doc;
    doc.parse(path);
    // Called before the change, so that a document parsed from nothing has a root for the records
    // to be added under.
    doc.ensureSyncRoot();
    change(doc);
    doc.write(path);
    return readFile(path);
}

// Each part gets a leading CRLF, so lines({"<a>", "</a>"}) gives "\r\n<a>\r\n</a>", the shape the
// writer produces.
std::string lines(std::initializer_list<const char*> parts)
{
    std::string s;
    for (const char* p : parts)
        s += std::string(kNl) + p;
    return s;
}

}  // namespace

TEST(SyncFiles, writtenFormByteForByte)
{
    // No change: these cases show what parsing and writing alone do to a file.
    auto nothing = [](SyncDocument&) {};
    const std::string two = lines({"<twsync>", "  <file name=\"css\"/>",
                                   "  <file name=\"css/1/styles.css\" remote=\"63870000000000\"/>", "</twsync>"});
    struct Case {
        const char* what;
        std::string before;  // file content before ("" = no file)
        std::function<void(SyncDocument&)> change;
        std::string after;
    };
    const Case cases[] = {
        {"no file, nothing added", "", nothing, "\r\n<twsync/>"},
        {"a folder and a file record", "",
         [](SyncDocument& d) {
             d.addFolderRecord("css");
             d.addFileRecord("css/1/styles.css", 63870000000000);
         },
         two},
        {"read back unchanged", two, nothing, two},
        {"one record restamped, the other copied", two,
         [](SyncDocument& d) { d.stampRecord(d.findRecord("css/1/styles.css"), 63870000000001); },
         lines({"<twsync>", "  <file name=\"css\"/>", "  <file name=\"css/1/styles.css\" remote=\"63870000000001\"/>",
                "</twsync>"})},
        {"foreign layout: unchanged records copied as read, root written out",
         "<?xml version=\"1.0\"?><twsync><file  name='a' remote=\"5\" /></twsync>",
         [](SyncDocument& d) { d.addFileRecord("b", 7); },
         "\r\n<twsync><file  name='a' remote=\"5\" />\r\n  <file name=\"b\" remote=\"7\"/>\r\n</twsync>"},
        {"foreign layout kept when nothing changed", "\n<twsync>\n\t<file name=\"a\"/>\n</twsync>\n", nothing,
         "\n<twsync>\n\t<file name=\"a\"/>\n</twsync>"},
        {"values escaped on writing", "",
         [](SyncDocument& d) { d.addFileRecord("images/a&b \"c\" <d>.png", 1); },
         lines({"<twsync>", "  <file name=\"images/a&amp;b &quot;c&quot; &lt;d&gt;.png\" remote=\"1\"/>", "</twsync>"})},
        {"a record added below another root name", "\r\n<sync>\r\n  <file name=\"a\" remote=\"5\"/>\r\n</sync>",
         [](SyncDocument& d) {
             // A root with another name is not searched for records, yet a record added later
             // still goes below it.
             EXPECT_TRUE(d.findRecord("a").empty());
             d.addFolderRecord("css");
         },
         lines({"<sync>", "  <file name=\"a\" remote=\"5\"/>", "  <file name=\"css\"/>", "</sync>"})},
    };
    // Each case gets its own temporary folder inside reprint, so no case sees another's file.
    for (const auto& c : cases)
        EXPECT_EQ(reprint(c.before, c.change), c.after) << c.what;
}

TEST(SyncFiles, lookupAndStamps)
{
    TempDir dir("sync");
    auto path = (dir.path() / "image_sync.xml").string();
    // Among the names are a raw "&" that is not well-formed XML, a duplicate name, a folder record
    // without a stamp, empty, non-numeric and overflowing stamps, and a name differing only in
    // case.
    writeFile(path, lines({"<twsync>", "  <file name=\"images/a&b.png\" remote=\"63870000000000\"/>",
                           "  <file name=\"images/dup.png\" remote=\"10\"/>", "  <file name=\"images/dup.png\" remote=\"20\"/>",
                           "  <file name=\"images\"/>", "  <file name=\"e\" remote=\"\"/>", "  <file name=\"x\" remote=\"12x\"/>",
                           "  <file name=\"big\" remote=\"99999999999999999999999\"/>", "  <file name=\"Images/C.png\" remote=\"3\"/>",
                           "</twsync>"}));
    SyncDocument doc;
    // Parsing must succeed despite the raw "&", or none of the cases below could be checked.
    ASSERT_TRUE(doc.parse(path));

    struct Case {
        const char* name;
        bool found;
        std::int64_t stamp;
    };
    // Names are matched against the unescaped attribute value, so the escaped spelling finds
    // nothing. Every stamp that cannot be read comes back as 0.
    const Case cases[] = {
        {"images/a&b.png", true, 63870000000000},  // a raw "&" of older files still reads
        {"images/dup.png", true, 10},              // the first of two
        {"images", true, 0},                       // folder record: no stamp
        {"e", true, 0},                            // empty stamp
        {"x", true, 0},                            // not a number
        {"big", true, 0},                          // out of range
        {"images/c.png", false, 0},                // byte for byte
        {"images/a&amp;b.png", false, 0},
    };
    for (const auto& c : cases) {
        auto record = doc.findRecord(c.name);
        EXPECT_EQ(!record.empty(), c.found) << c.name;
        // isRecorded must agree with findRecord in every case.
        EXPECT_EQ(doc.isRecorded(c.name), c.found) << c.name;
        if (!record.empty()) {
            EXPECT_EQ(SyncDocument::recordStamp(record), c.stamp) << c.name;
        }
    }

    // Stamping a folder record gives it a stamp that reads back, so stampRecord also works on a
    // record that had no stamp attribute.
    doc.stampRecord(doc.findRecord("images"), 42);
    EXPECT_EQ(SyncDocument::recordStamp(doc.findRecord("images")), 42);
}

TEST(SyncFiles, damagedFileKeepsWhatWasReadAndIsRewrittenWhole)
{
    TempDir dir("sync");
    auto path = (dir.path() / "post_sync.xml").string();
    // The text is cut in the middle of the second record's attribute name.
    writeFile(path, "\r\n<twsync>\r\n  <file name=\"index.html\" remote=\"5\"/>\r\n  <file name=\"a/index.html\" rem");
    LogCapture log;
    SyncDocument doc;
    EXPECT_FALSE(doc.parse(path));
    ASSERT_EQ(log.lines().size(), 1u);
    // Exactly one log line, beginning with the parse error and the path.
    EXPECT_EQ(log.lines()[0].rfind("error parse " + path + " catch ", 0), 0u) << log.lines()[0];

    doc.ensureSyncRoot();
    EXPECT_EQ(SyncDocument::recordStamp(doc.findRecord("index.html")), 5);
    // Records read before the cut survive with their stamps, but the cut record is dropped, so its
    // file counts as unsent.
    EXPECT_FALSE(doc.isRecorded("a/index.html"));  // cut off: sent again
    doc.addFileRecord("b/index.html", 6);
    doc.write(path);

    SyncDocument again;
    // The rewrite replaces the damaged text whole, so the file parses cleanly again.
    EXPECT_TRUE(again.parse(path));
    EXPECT_EQ(SyncDocument::recordStamp(again.findRecord("index.html")), 5);
    EXPECT_EQ(SyncDocument::recordStamp(again.findRecord("b/index.html")), 6);

    // Not even a root element: an empty document with a fresh root.
    writeFile(path, "garbage");
    SyncDocument none;
    EXPECT_FALSE(none.parse(path));
    // Text with no root element at all yields an empty document that only gets a fresh root.
    none.ensureSyncRoot();
    EXPECT_EQ(none.print(), "\r\n<twsync/>");
}

TEST(SyncFiles, stampUnitIsMillisecondsSinceYearOne)
{
    TempDir dir("sync");
    auto file = dir.path() / "f";
    writeFile(file, "x");
    // 2024-01-02 03:04:05.678 UTC
    timespec times[2] = {{1704164645, 678999999}, {1704164645, 678999999}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // Per the test's name, the added constant moves the Unix-epoch milliseconds to a count from
    // year one.
    EXPECT_EQ(tarnwick::upload::fileStampMillis(file.string()), 1704164645678LL + 62135596800000LL);
    // Stamps for current times keep the 14-digit width of the stamps in the sync files.
    EXPECT_EQ(std::to_string(tarnwick::upload::fileStampMillis(file.string())).size(), 14u);
    // A missing file throws instead of yielding a stamp of 0.
    EXPECT_THROW(tarnwick::upload::fileStampMillis((dir.path() / "missing").string()), std::exception);
}
