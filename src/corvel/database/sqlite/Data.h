// The wrapper's shared vocabulary: the tagged value SQLiteData with its tags, the text
// encodings of user functions and collations, the declared-type mapper and the user-data
// adapter, and the typed argument list of the variadic binders.
//
// SQLiteData owns its text and bytes (a copy is taken when the value is made), so a value
// may outlive whatever it was made from. A text may be absent (std::nullopt), which is not
// the empty text: binding an absent text stores NULL, binding "" stores an empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvel::database::sqlite {

using Bytes = std::vector<std::uint8_t>;

// A type tag: one of SQLiteInternalType, or 9 and above for the types of a user-data adapter.
using SQLiteDataType = std::int32_t;

struct SQLiteInternalType {
    // Fetch requests (reading only).
    static constexpr SQLiteDataType DeclType = -2;     // the tag the declared type maps to
    static constexpr SQLiteDataType StorageType = -1;  // the column's storage type; tag of a fresh value
    // Values.
    static constexpr SQLiteDataType Int = 1;
    static constexpr SQLiteDataType Long = 2;
    static constexpr SQLiteDataType Double = 3;
    static constexpr SQLiteDataType Text = 4;
    static constexpr SQLiteDataType Text16 = 5;
    static constexpr SQLiteDataType Blob = 6;
    static constexpr SQLiteDataType Null = 7;
    static constexpr SQLiteDataType Invalid = 8;  // rejected wherever a tag is read
    static constexpr SQLiteDataType User = 9;     // first tag of a user-data adapter
};

// Text encodings of user functions, aggregates and collations (the engine's own codes).
struct SQLiteEncoding {
    static constexpr int UTF8 = 1;
    static constexpr int UTF16LE = 2;
    static constexpr int UTF16BE = 3;
    static constexpr int UTF16 = 4;  // UTF-16 in the machine's byte order
    static constexpr int Any = 5;
};

// A tagged value. Fresh: tag -1, numeric value zero, no text. The numeric forms share one
// 8-byte store, so setInt on a value that held a long keeps that long's upper 4 bytes.
class SQLiteData {
public:
    SQLiteData() = default;

    static SQLiteData fromInt(int value);
    static SQLiteData fromText(std::optional<std::string> text);
    static SQLiteData nullValue();

    SQLiteDataType type() const { return tag_; }
    int asInt() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_)); }
    std::int64_t asLong() const { return static_cast<std::int64_t>(bits_); }
    double asDouble() const;
    const std::optional<std::string>& text() const { return text_; }
    const std::optional<std::u16string>& text16() const { return text16_; }
    const std::optional<Bytes>& blob() const { return blob_; }

    void setInt(int value);
    void setLong(std::int64_t value);
    void setDouble(double value);
    void setText(std::optional<std::string> text);
    void setText16(std::optional<std::u16string> text);
    void setBlob(std::optional<Bytes> bytes);
    void setNull();
    // Sets the tag only; for the values of a user-data adapter (tags 9 and above).
    void setType(SQLiteDataType tag) { tag_ = tag; }

private:
    void clearPayload();

    SQLiteDataType tag_ = SQLiteInternalType::StorageType;
    std::uint64_t bits_ = 0;
    std::optional<std::string> text_;
    std::optional<std::u16string> text16_;
    std::optional<Bytes> blob_;
};

using Row = std::vector<SQLiteData>;
// Values bound by parameter name; the name includes its prefix (":id", "@id", "$id").
using NamedValues = std::map<std::string, SQLiteData>;

// One argument of the variadic binders (Statement::bindArgs, Cursor::executeArgs): its
// alternative says how it is bound. An absent text or blob binds NULL.
using BindArg = std::variant<std::int32_t, std::int64_t, double, std::optional<std::string>,
                             std::optional<std::u16string>, std::optional<Bytes>, SQLiteData>;

// The storage-type mapping: the engine's fundamental types 1..5 (INTEGER, FLOAT, TEXT, BLOB,
// NULL) to the tags 2, 3, 4, 6, 7. Any other number throws SQLiteDException "Bad Internal Type".
SQLiteDataType toInternalType(int engineType);

// Maps a column's declared type to a tag (used by reads with the tag DeclType).
class IDeclTypeMapper {
public:
    virtual ~IDeclTypeMapper() = default;
    // declType is empty for a column without a declared type (an expression).
    virtual SQLiteDataType lookup(const std::string& declType) const = 0;
};

// A table of declared type names, compared as exact bytes ("INTEGER" is not "integer").
// A name without an entry answers DeclType (-2), which a read rejects with
// SQLiteDException "Invalid Parameter Type".
class RegDeclTypeMapper : public IDeclTypeMapper {
public:
    // Sets or replaces the entry. ("register" itself is a C++ keyword.)
    virtual void registerType(const std::string& declType, SQLiteDataType tag);
    // Removes the entry; nothing happens when there is none.
    virtual void unregisterType(const std::string& declType);
    SQLiteDataType lookup(const std::string& declType) const override;

private:
    std::map<std::string, SQLiteDataType> table_;
};

// Converts the values of user types (tags 9 and above) to and from what the engine stores.
class IUserDataAdapter {
public:
    virtual ~IUserDataAdapter() = default;
    // A value with a user tag, to a value with a tag 1..7 to bind.
    virtual SQLiteData toStorable(const SQLiteData& value) = 0;
    // The tag 1..7 under which a column of the user type is read.
    virtual SQLiteDataType storageType(SQLiteDataType userTag) = 0;
    // A value read under storageType(userTag), to the user type.
    virtual SQLiteData fromStorable(const SQLiteData& stored, SQLiteDataType userTag) = 0;
};

// Lengths of zero-terminated engine texts (0 for a null pointer): bytes before the zero
// byte, and 16-bit units before the zero unit.
std::size_t cStringLength(const char* text);
std::size_t wStringLength(const char16_t* text);

}  // namespace corvel::database::sqlite
