// Globally unique identifiers as COM uses them to name classes and interfaces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::win32 {

struct GUID {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex), the registry's form.
std::string guidText(const GUID& guid);
// Reads that form (either case, braces required); nullopt for anything else.
std::optional<GUID> parseGuid(std::string_view text);

}  // namespace platform::win32
