/*
 * Converts a GUID to and from its braced registry text, with data1 to data3 as big-endian hex and
 * data4 as eight single bytes.
 */
#include "platform/win32/Guid.h"

#include "platform/text/Hex.h"

#include <fmt/format.h>

namespace platform::win32 {

std::string guidText(const GUID& g)
{
    // Fixed widths make every result 38 characters long, the length parseGuid requires.
    return fmt::format("{{{:08X}-{:04X}-{:04X}-{:02X}{:02X}-{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}", g.data1, g.data2,
                       g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                       g.data4[7]);
}

std::optional<GUID> parseGuid(std::string_view text)
{
    // {8-4-4-4-12}: 38 characters with the braces.
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return std::nullopt;
    std::string_view body = text.substr(1, 36);
    std::uint8_t bytes[16];
    std::size_t n = 0;
    for (std::size_t i = 0; i < body.size();) {
        // Body offsets 8, 13, 18 and 23 must hold dashes, and every other position starts a
        // two-digit byte, so 32 digits fill the 16 bytes.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (body[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int hi = platform::text::hexDigit(body[i]);
        int lo = i + 1 < body.size() ? platform::text::hexDigit(body[i + 1]) : -1;
        if (hi < 0 || lo < 0 || n >= 16)
            return std::nullopt;
        bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    if (n != 16)
        return std::nullopt;
    GUID g;
    // Example: {00000001-0002-0003-0405-060708090A0B} gives data1 1, data2 2, data3 3 and data4 04
    // to 0B.
    g.data1 = (std::uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

}  // namespace platform::win32
