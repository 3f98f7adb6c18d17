/*
 * Checks the registry-file text layer, comparing text to text. parseRegText reads editor-format
 * text into sections of values, and formatRegText writes them back in the editor's CRLF form.
 * encodeRegFile and decodeRegFile convert between that text and the file's bytes. Each expected
 * output is reformatted once more, so a second round trip must change nothing. Faulty texts must
 * throw RegFileError with a message that begins with the number of the offending line.
 */
#include "platform/win32/RegFile.h"

#include <gtest/gtest.h>

using namespace platform::win32;

namespace {

// Every accepted text must start with this header line; formatted output repeats it and puts a
// blank line before each key line.
const std::string kHeader = "Windows Registry Editor Version 5.00\r\n";

// Parses and then formats, so each case compares two texts instead of section structures.
std::string reformat(const std::string& text) { return formatRegText(parseRegText(text)); }

}  // namespace

// Each text is read and written again; the result must be the registry editor's own form.
TEST(RegFile, RoundTripsToTheEditorsForm)
{
    // Covers each written form once: the default value as @, escaped quotes and backslashes, dword
    // as eight lower-case hex digits, plain hex including an empty list, typed hex(2) and hex(b),
    // a value removal with =-, non-ASCII UTF-8 in key and value names, and a key removal with
    // [-...].
    const std::string canonical = kHeader +
                                  "\r\n[HKEY_CURRENT_USER\\Software\\Tw]\r\n"
                                  "@=\"default\"\r\n"
                                  "\"Quote\"=\"say \\\"hi\\\" in C:\\\\x\\\\\"\r\n"
                                  "\"Count\"=dword:0000002a\r\n"
                                  "\"Blob\"=hex:00,ff,10\r\n"
                                  "\"Empty\"=hex:\r\n"
                                  "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
                                  "\"Big\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                                  "\"Gone\"=-\r\n"
                                  "\r\n[HKEY_CURRENT_USER\\Gr\xC3\xBC\xC3\x9F" "e]\r\n"
                                  "\"Stra\xC3\x9F" "e\"=\"\xE2\x82\xAC\"\r\n"
                                  "\r\n[-HKEY_CURRENT_USER\\Software\\Old]\r\n"
                                  "\r\n";
    // The 49 bytes 00 to 30 wrap as 22, 25 and 2 per line, and continuation lines are indented by
    // two spaces. The first line is 11 + 22*3 + 1 = 78 columns, and the second is 2 + 25*3 + 1 =
    // 78.
    const std::string longHex = kHeader + "\r\n[HKEY_CURRENT_USER\\K]\r\n\"Long\"=hex:" +
                                "00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\r\n"
                                "  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\\\r\n"
                                "  2f,30\r\n\r\n";  // no line passes 80 columns
    // Each pair is an input and its expected output; the first two are already in the editor's
    // form and must come back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {canonical, canonical},
        {longHex, longHex},
        // LF line ends, comments, blanks around '=', short and upper-case hex, a continued line.
        {"Windows Registry Editor Version 5.00\n; a comment\n\n[HKEY_CURRENT_USER\\K]\n"
         "\"D\" = DWORD:2A\n\"B\"=hex:1,FF,\\\n    0a\n",
         kHeader + "\r\n[HKEY_CURRENT_USER\\K]\r\n\"D\"=dword:0000002a\r\n\"B\"=hex:01,ff,0a\r\n\r\n"},
        // A text holding a line break cannot be a quoted text: it is written as typed hex.
        {kHeader + "[HKEY_CURRENT_USER\\K]\r\n\"T\"=hex(1):61,00,0a,00,00,00\r\n",
         kHeader + "\r\n[HKEY_CURRENT_USER\\K]\r\n\"T\"=hex(1):61,00,0a,00,00,00\r\n\r\n"},
        // A text value without its zero unit is kept byte for byte.
        {kHeader + "[HKEY_CURRENT_USER\\K]\r\n\"T\"=hex(1):61,00\r\n",
         kHeader + "\r\n[HKEY_CURRENT_USER\\K]\r\n\"T\"=hex(1):61,00\r\n\r\n"},
        {kHeader, kHeader + "\r\n"},
    };
    // Reformatting the expected output as well shows that formatting is idempotent, not only that
    // it matches once.
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(reformat(in), out) << in;
        EXPECT_EQ(reformat(out), out) << out;
    }
    // The indexes follow the canonical text: section 0 holds eight values (@, Quote, Count, Blob,
    // Empty, Expand, Big, Gone), so Quote is 1, Count is 2 and Gone is 7; section 2 is the removed
    // key.
    auto sections = parseRegText(canonical);
    ASSERT_EQ(sections.size(), 3u);
    // Escapes are resolved on parsing, so the stored bytes equal textValueData of the unescaped
    // text.
    EXPECT_EQ(sections[0].values[1].data, textValueData("say \"hi\" in C:\\x\\"));
    // dword:0000002a is 42, stored as four little-endian bytes.
    EXPECT_EQ(sections[0].values[2].data, (std::vector<std::uint8_t>{0x2a, 0, 0, 0}));
    EXPECT_TRUE(sections[0].values[7].remove);
    EXPECT_TRUE(sections[2].remove);
}

TEST(RegFile, FaultsNameTheirLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"REGEDIT4\r\n", "line 1: the file must begin with"},
        {"", "line 1: the file must begin with"},
        {kHeader + "\r\n\"x\"=\"y\"\r\n", "line 3: a value line comes before any key line"},
        {kHeader + "[K\r\n", "line 2: a key line must end with ']'"},
        {kHeader + "[]\r\n", "line 2: a key line names no key"},
        {kHeader + "[K]\r\n\"x\"=hex:01,zz\r\n", "line 3: hex data"},
        {kHeader + "[K]\r\n\"x\"=hex:0123\r\n", "line 3: hex data"},
        {kHeader + "[K]\r\n\"x\"=\"a\\q\"\r\n", "line 3: a backslash"},
        {kHeader + "[K]\r\n\"x\"=\"open\r\n", "line 3: a quoted text has no closing quote"},
        {kHeader + "[K]\r\n\"x\"=dword:123456789\r\n", "line 3: a dword value"},
        {kHeader + "[K]\r\n\"x\"\r\n", "line 3: a value name must be followed by '='"},
        {kHeader + "[K]\r\n\"x\"=\"a\" tail\r\n", "line 3: unexpected text after"},
        {kHeader + "[K]\r\n\"x\"=hex(zz):00\r\n", "line 3: a typed hex value"},
        {kHeader + "[K]\r\n\"x\"=blob:00\r\n", "line 3: unknown value form"},
        {kHeader + "[-K]\r\n\"x\"=\"y\"\r\n", "line 3: a value line follows a key that is being removed"},
        {kHeader + "[K]\r\n\"x\"=hex:01,\\\r\n  02,\\\r\n  zz\r\n", "line 3: hex data"},
        {kHeader + "[K]\r\ngarbage\r\n", "line 3: unexpected text"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parseRegText(text);
            // Parsing accepted a faulty text; any exception other than RegFileError escapes this
            // loop and fails the test as well.
            ADD_FAILURE() << "no error for " << text;
        } catch (const RegFileError& e) {
            // rfind(message, 0) == 0 is a starts-with test, so a message may carry more detail
            // after the expected prefix.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

TEST(RegFile, FilesAreUtf16WithAMarkAndUtf8IsRead)
{
    std::string text = kHeader + "\r\n[HKEY_CURRENT_USER\\\xE2\x82\xAC]\r\n\r\n";
    // The bytes start with the FF FE mark, followed by little-endian UTF-16, as the 'W' followed
    // by a zero byte shows.
    std::string bytes = encodeRegFile(text);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE" "W\0", 4));
    // text.size() counts the euro sign as three UTF-8 bytes, so subtracting 2 gives the number of
    // units; each unit is 2 bytes, plus 2 bytes for the mark.
    EXPECT_EQ(bytes.size(), 2 + 2 * (text.size() - 2));  // the euro sign is one UTF-16 unit
    EXPECT_EQ(decodeRegFile(bytes), text);
    // UTF-8 with or without its byte-order mark decodes to the same text.
    EXPECT_EQ(decodeRegFile("\xEF\xBB\xBF" + text), text);
    EXPECT_EQ(decodeRegFile(text), text);
    // An odd byte after the mark is half a unit and must throw.
    EXPECT_THROW(decodeRegFile(std::string("\xFF\xFEW", 3)), RegFileError);
}
