/*
 * Builds and changes the tagged value. Each setter first drops any text, UTF-16 text or bytes,
 * then sets the tag and the shared 8-byte numeric store, so a value carries one payload at a time.
 * Also maps engine storage codes to tags, keeps the exact-name declared-type table, and measures
 * zero-terminated engine texts.
 */
#include "corvel/database/sqlite/Data.h"

#include "corvel/database/sqlite/Errors.h"

#include <bit>
#include <string>

namespace corvel::database::sqlite {

SQLiteData SQLiteData::fromInt(int value)
{
    SQLiteData d;
    d.setInt(value);
    return d;
}

SQLiteData SQLiteData::fromText(std::optional<std::string> text)
{
    SQLiteData d;
    d.setText(std::move(text));
    return d;
}

SQLiteData SQLiteData::nullValue()
{
    SQLiteData d;
    d.setNull();
    return d;
}

// Reads the numeric store as the bits of a double, so it only means something after setDouble;
// after setLong(1) it yields a tiny denormal, not 1.0.
double SQLiteData::asDouble() const
{
    return std::bit_cast<double>(bits_);
}

void SQLiteData::clearPayload()
{
    text_.reset();
    text16_.reset();
    blob_.reset();
}

void SQLiteData::setInt(int value)
{
    clearPayload();
    tag_ = SQLiteInternalType::Int;
    // Only the low 4 bytes are replaced. After setLong(0x100000005) and then setInt(7), the store
    // is 0x100000007, so asInt answers 7 and asLong answers 4294967303.
    bits_ = (bits_ & 0xFFFFFFFF00000000ULL) | static_cast<std::uint32_t>(value);
}

void SQLiteData::setLong(std::int64_t value)
{
    clearPayload();
    tag_ = SQLiteInternalType::Long;
    bits_ = static_cast<std::uint64_t>(value);
}

void SQLiteData::setDouble(double value)
{
    clearPayload();
    tag_ = SQLiteInternalType::Double;
    bits_ = std::bit_cast<std::uint64_t>(value);
}

void SQLiteData::setText(std::optional<std::string> text)
{
    clearPayload();
    tag_ = SQLiteInternalType::Text;
    // Text-like values zero the numeric store, so asLong on them answers 0.
    bits_ = 0;
    text_ = std::move(text);
}

void SQLiteData::setText16(std::optional<std::u16string> text)
{
    clearPayload();
    tag_ = SQLiteInternalType::Text16;
    bits_ = 0;
    text16_ = std::move(text);
}

void SQLiteData::setBlob(std::optional<Bytes> bytes)
{
    clearPayload();
    tag_ = SQLiteInternalType::Blob;
    bits_ = 0;
    blob_ = std::move(bytes);
}

void SQLiteData::setNull()
{
    clearPayload();
    tag_ = SQLiteInternalType::Null;
    bits_ = 0;
}

SQLiteDataType toInternalType(int engineType)
{
    switch (engineType) {
    // The engine's INTEGER is 64 bits wide, so it maps to Long and never to Int.
    case 1: return SQLiteInternalType::Long;
    case 2: return SQLiteInternalType::Double;
    case 3: return SQLiteInternalType::Text;
    case 4: return SQLiteInternalType::Blob;
    case 5: return SQLiteInternalType::Null;
    default: throw SQLiteDException("Bad Internal Type");
    }
}

void RegDeclTypeMapper::registerType(const std::string& declType, SQLiteDataType tag)
{
    table_[declType] = tag;
}

void RegDeclTypeMapper::unregisterType(const std::string& declType)
{
    table_.erase(declType);
}

SQLiteDataType RegDeclTypeMapper::lookup(const std::string& declType) const
{
    auto it = table_.find(declType);
    return it == table_.end() ? SQLiteInternalType::DeclType : it->second;
}

std::size_t cStringLength(const char* text)
{
    return text ? std::char_traits<char>::length(text) : 0;
}

std::size_t wStringLength(const char16_t* text)
{
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

}  // namespace corvel::database::sqlite
