/*
 * Wraps one compiled engine statement tied to its Connection. prepare finalizes any previous
 * handle, compiles the first statement of a text and hands back the rest. The bind family turns
 * zero-based parameter indexes into the engine's one-based ones and throws on any non-OK code,
 * while step, reset and finalize return the engine code. Column reads check the index against the
 * current row and copy out; getData resolves a tag through the storage type, the declared-type
 * mapper and the user-data adapter.
 */
#include "corvel/database/sqlite/Statement.h"

#include "corvel/database/sqlite/Connection.h"

#include <sqlite3.h>

#include <type_traits>
#include <variant>

namespace corvel::database::sqlite {

namespace {

// The engine treats a null pointer as "no value" (NULL); an empty value needs memory.
const char kEmpty[1] = {0};

// An absent value gives a null pointer, which the engine binds as NULL. A present but empty value
// whose data() is null, such as a default string_view, is pointed at kEmpty, so it binds as a
// zero-length text or blob instead.
template <class T>
const void* dataOrEmpty(const std::optional<T>& view)
{
    if (!view)
        return nullptr;
    return view->data() ? static_cast<const void*>(view->data()) : kEmpty;
}

// Gives the length in bytes, as the engine wants: a UTF-16 text of 3 units gives 6, and an absent
// value gives 0.
template <class T>
int byteCount(const std::optional<T>& view)
{
    return view ? static_cast<int>(view->size() * sizeof(typename T::value_type)) : 0;
}

}  // namespace

Statement::Statement(Connection& connection) : connection_(&connection) {}

// Releases the handle; the engine's code from finalizing is dropped here, unlike in close.
Statement::~Statement()
{
    finalize();
}

sqlite3* Statement::dbHandle() const
{
    return connection_->handle();
}

void Statement::checkAvailable() const
{
    if (!handle_)
        throw SQLiteDException("Statement Not Available");
}

void Statement::checkConnection() const
{
    if (!connection_->isAvailable())
        throw SQLiteDException("Connection Not Available");
}

// Any code but SQLITE_OK throws, so this is never applied to step, whose 100 and 101 are normal
// answers.
void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);
}

int Statement::prepare(std::string_view sql)
{
    std::string rest;
    return prepare(sql, rest);
}

// The old handle is finalized first, so a failed compile leaves no handle. For "SELECT 1; SELECT
// 2" the tail sits after the semicolon: used is 9, sql_ becomes "SELECT 1;" and rest becomes "
// SELECT 2". A text of only blanks or comments answers SQLITE_OK with no handle.
int Statement::prepare(std::string_view sql, std::string& rest)
{
    checkConnection();
    finalize();
    const char* begin = sql.data() ? sql.data() : kEmpty;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(dbHandle(), begin, static_cast<int>(sql.size()), &handle_, &tail);
    if (tail) {
        auto used = static_cast<std::size_t>(tail - begin);
        sql_.assign(begin, used);
        rest.assign(sql.substr(used));
    } else {
        sql_.clear();
        rest.assign(sql);
    }
    return rc;
}

// Works like prepare, but throws SQLiteVMException on failure and returns itself for chaining.
Statement& Statement::compile(std::string_view sql)
{
    check(prepare(sql));
    return *this;
}

Statement& Statement::compile(std::string_view sql, std::string& rest)
{
    check(prepare(sql, rest));
    return *this;
}

// values[i] binds engine parameter i+1. More values than parameters make the engine answer
// SQLITE_RANGE, which throws after the earlier values are already bound.
void Statement::bind(const std::vector<SQLiteData>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(static_cast<int>(i), values[i]);
}

// An unknown name gives index -1, which becomes engine index 0 and fails with SQLITE_RANGE. Names
// must carry their prefix, since the engine matches them exactly.
void Statement::bind(const NamedValues& values)
{
    for (const auto& [name, value] : values)
        bind(parameterIndex(name), value);
}

// The held alternative picks the binder; an SQLiteData goes through bind(int, SQLiteData), so the
// user-data adapter applies to it.
void Statement::bindArgs(const std::vector<BindArg>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        int index = static_cast<int>(i);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>)
                    bindInt(index, v);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    bindLong(index, v);
                else if constexpr (std::is_same_v<T, double>)
                    bindDouble(index, v);
                else if constexpr (std::is_same_v<T, std::optional<std::string>>)
                    bindText(index, v ? std::optional<std::string_view>(*v) : std::nullopt);
                else if constexpr (std::is_same_v<T, std::optional<std::u16string>>)
                    bindText16(index, v ? std::optional<std::u16string_view>(*v) : std::nullopt);
                else if constexpr (std::is_same_v<T, std::optional<Bytes>>)
                    bindBlob(index, v ? std::optional<std::span<const std::uint8_t>>(*v) : std::nullopt);
                else
                    bind(index, v);
            },
            args[i]);
    }
}

// A value is converted only when it has a user tag and the connection has an adapter; converted
// lives to the end of the call, so the views handed to the engine stay valid. A fresh value (tag
// -1), an Invalid tag, or a user tag with no adapter reaches the default and throws.
void Statement::bind(int index, const SQLiteData& value)
{
    checkAvailable();
    const SQLiteData* v = &value;
    SQLiteData converted;
    const auto& adapter = connection_->userDataAdapter();
    if (value.type() >= SQLiteInternalType::User && adapter) {
        converted = adapter->toStorable(value);
        v = &converted;
    }
    switch (v->type()) {
    case SQLiteInternalType::Int: bindInt(index, v->asInt()); break;
    case SQLiteInternalType::Long: bindLong(index, v->asLong()); break;
    case SQLiteInternalType::Double: bindDouble(index, v->asDouble()); break;
    case SQLiteInternalType::Text:
        bindText(index, v->text() ? std::optional<std::string_view>(*v->text()) : std::nullopt);
        break;
    case SQLiteInternalType::Text16:
        bindText16(index, v->text16() ? std::optional<std::u16string_view>(*v->text16()) : std::nullopt);
        break;
    case SQLiteInternalType::Blob:
        bindBlob(index, v->blob() ? std::optional<std::span<const std::uint8_t>>(*v->blob()) : std::nullopt);
        break;
    case SQLiteInternalType::Null: bindNull(index); break;
    default: throw SQLiteDException("Invalid Parameter (SQLiteData)Type");
    }
}

// The wrapper's zero-based index becomes the engine's one-based one; the other typed binders do
// the same.
void Statement::bindInt(int index, int value)
{
    checkAvailable();
    check(sqlite3_bind_int(handle_, index + 1, value));
}

void Statement::bindLong(int index, std::int64_t value)
{
    checkAvailable();
    check(sqlite3_bind_int64(handle_, index + 1, value));
}

void Statement::bindDouble(int index, double value)
{
    checkAvailable();
    check(sqlite3_bind_double(handle_, index + 1, value));
}

// Bound with SQLITE_TRANSIENT, so the engine copies the text and the caller's buffer may change
// after the call.
void Statement::bindText(int index, std::optional<std::string_view> text)
{
    bindTextAs(index, text, true);
}

void Statement::bindText16(int index, std::optional<std::u16string_view> text)
{
    bindText16As(index, text, true);
}

void Statement::bindBlob(int index, std::optional<std::span<const std::uint8_t>> bytes)
{
    bindBlobAs(index, bytes, true);
}

// Bound with SQLITE_STATIC: the engine keeps the pointer, so the text must stay alive and
// unchanged until the parameter is bound again or the statement is finalized.
void Statement::bindStaticText(int index, std::optional<std::string_view> text)
{
    bindTextAs(index, text, false);
}

void Statement::bindStaticText16(int index, std::optional<std::u16string_view> text)
{
    bindText16As(index, text, false);
}

void Statement::bindStaticBlob(int index, std::optional<std::span<const std::uint8_t>> bytes)
{
    bindBlobAs(index, bytes, false);
}

void Statement::bindTextAs(int index, std::optional<std::string_view> text, bool copy)
{
    checkAvailable();
    check(sqlite3_bind_text(handle_, index + 1, static_cast<const char*>(dataOrEmpty(text)), byteCount(text),
                            copy ? SQLITE_TRANSIENT : SQLITE_STATIC));
}

void Statement::bindText16As(int index, std::optional<std::u16string_view> text, bool copy)
{
    checkAvailable();
    check(sqlite3_bind_text16(handle_, index + 1, dataOrEmpty(text), byteCount(text),
                              copy ? SQLITE_TRANSIENT : SQLITE_STATIC));
}

void Statement::bindBlobAs(int index, std::optional<std::span<const std::uint8_t>> bytes, bool copy)
{
    checkAvailable();
    check(sqlite3_bind_blob(handle_, index + 1, dataOrEmpty(bytes), byteCount(bytes),
                            copy ? SQLITE_TRANSIENT : SQLITE_STATIC));
}

void Statement::bindNull(int index)
{
    checkAvailable();
    check(sqlite3_bind_null(handle_, index + 1));
}

int Statement::parameterCount() const
{
    checkAvailable();
    return sqlite3_bind_parameter_count(handle_);
}

int Statement::parameterIndex(const std::string& name) const
{
    checkAvailable();
    return sqlite3_bind_parameter_index(handle_, name.c_str()) - 1;
}

// Absent for a nameless ? parameter or an index out of range; a name that is present includes its
// prefix.
std::optional<std::string> Statement::parameterName(int index) const
{
    checkAvailable();
    const char* name = sqlite3_bind_parameter_name(handle_, index + 1);
    if (!name)
        return std::nullopt;
    return std::string(name);
}

void Statement::clearBindings()
{
    int count = parameterCount();
    for (int i = 1; i <= count; ++i)
        sqlite3_bind_null(handle_, i);
}

int Statement::transferBindings(Statement& to)
{
    checkAvailable();
    to.checkAvailable();
    return sqlite3_transfer_bindings(handle_, to.handle_);
}

// Returns the raw engine code so the caller can tell a row (100) and completion (101) from a
// failure.
int Statement::step()
{
    checkAvailable();
    return sqlite3_step(handle_);
}

// Returns the code rather than throwing, since the engine repeats the last failed step's code
// here.
int Statement::reset()
{
    checkAvailable();
    return sqlite3_reset(handle_);
}

// A second call finds no handle and answers SQLITE_OK. The handle is cleared even when the engine
// reports a code, because finalizing frees it either way.
int Statement::finalize()
{
    if (!handle_)
        return SQLITE_OK;
    int rc = sqlite3_finalize(handle_);
    handle_ = nullptr;
    return rc;
}

void Statement::close()
{
    if (handle_)
        check(finalize());
}

bool Statement::expired() const
{
    return !handle_ || sqlite3_expired(handle_) != 0;
}

// True for any statement with result columns, not only SELECT; without a handle it answers false
// instead of throwing.
bool Statement::isSelect() const
{
    return handle_ && sqlite3_column_count(handle_) > 0;
}

int Statement::columnCount() const
{
    checkAvailable();
    return sqlite3_column_count(handle_);
}

int Statement::dataCount() const
{
    checkAvailable();
    return sqlite3_data_count(handle_);
}

// The data count is 0 unless a row is current, so reads before the first step or after completion
// throw. With 3 values, col 3 fails because 4 > 3.
void Statement::checkRowIndex(int col) const
{
    if (col < 0 || col + 1 > dataCount())
        throw SQLiteDException("Not A Row Or Column Index Out Of Range");
}

// Checked against the column count, which is fixed at compile time, so names and declared types
// can be read before any step.
void Statement::checkColumnIndex(int col) const
{
    if (col < 0 || col + 1 > columnCount())
        throw SQLiteDException("Not <Select> Or Column Index Out Of Range");
}

int Statement::getInt(int col) const
{
    checkRowIndex(col);
    return sqlite3_column_int(handle_, col);
}

std::int64_t Statement::getLong(int col) const
{
    checkRowIndex(col);
    return sqlite3_column_int64(handle_, col);
}

double Statement::getDouble(int col) const
{
    checkRowIndex(col);
    return sqlite3_column_double(handle_, col);
}

std::string Statement::getText(int col) const
{
    return std::string(getTextSlice(col));
}

std::u16string Statement::getText16(int col) const
{
    return std::u16string(getText16Slice(col));
}

Bytes Statement::getBlob(int col) const
{
    auto slice = getBlobSlice(col);
    return Bytes(slice.begin(), slice.end());
}

// The text pointer is fetched before its byte count, the order the engine requires. The view lasts
// only until the next step, reset or finalize, or another conversion of this column.
std::string_view Statement::getTextSlice(int col) const
{
    checkRowIndex(col);
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, col));
    if (!text)
        return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(handle_, col)));
}

std::u16string_view Statement::getText16Slice(int col) const
{
    checkRowIndex(col);
    auto text = static_cast<const char16_t*>(sqlite3_column_text16(handle_, col));
    if (!text)
        return {};
    // The engine counts UTF-16 length in bytes; halving gives code units.
    return std::u16string_view(text, static_cast<std::size_t>(sqlite3_column_bytes16(handle_, col)) / 2);
}

std::span<const std::uint8_t> Statement::getBlobSlice(int col) const
{
    checkRowIndex(col);
    auto bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(handle_, col));
    if (!bytes)
        return {};
    return std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(sqlite3_column_bytes(handle_, col)));
}

// Tags are resolved in order. StorageType becomes the column's engine type through toInternalType,
// so an integer 42 reads as Long. DeclType becomes the mapper's answer, or stays -2 and throws
// when there is no mapper or no entry. A user tag is read under the adapter's storage tag, then
// converted back by fromStorable.
SQLiteData Statement::getData(int col, SQLiteDataType tag) const
{
    SQLiteData result;
    if (tag == SQLiteInternalType::StorageType)
        tag = toInternalType(columnType(col));
    if (tag == SQLiteInternalType::DeclType && connection_->declTypeMapper())
        tag = connection_->declTypeMapper()->lookup(declType(col).value_or(std::string()));
    const auto& adapter = connection_->userDataAdapter();
    SQLiteDataType readTag = (tag >= SQLiteInternalType::User && adapter) ? adapter->storageType(tag) : tag;
    switch (readTag) {
    case SQLiteInternalType::Int: result.setInt(getInt(col)); break;
    case SQLiteInternalType::Long: result.setLong(getLong(col)); break;
    case SQLiteInternalType::Double: result.setDouble(getDouble(col)); break;
    case SQLiteInternalType::Text: {
        auto slice = getTextSlice(col);  // null data: the engine had no text (NULL)
        result.setText(slice.data() ? std::optional<std::string>(slice) : std::nullopt);
        break;
    }
    case SQLiteInternalType::Text16: {
        auto slice = getText16Slice(col);
        result.setText16(slice.data() ? std::optional<std::u16string>(slice) : std::nullopt);
        break;
    }
    case SQLiteInternalType::Blob: {
        // The engine gives no memory for a zero-length blob; it is still a blob, not NULL.
        auto slice = getBlobSlice(col);
        if (slice.data() || sqlite3_column_type(handle_, col) == SQLITE_BLOB)
            result.setBlob(Bytes(slice.begin(), slice.end()));
        else
            result.setBlob(std::nullopt);
        break;
    }
    // Still checks the index, so NULL cannot be read outside a row.
    case SQLiteInternalType::Null: checkRowIndex(col); result.setNull(); break;
    default: throw SQLiteDException("Invalid Parameter Type");
    }
    // Differs only when the adapter mapped a user tag, so adapter is non-null here.
    if (readTag != tag)
        result = adapter->fromStorable(result, tag);
    return result;
}

int Statement::columnType(int col) const
{
    checkRowIndex(col);
    return sqlite3_column_type(handle_, col);
}

namespace {

// Copies at once, since the engine's pointer stays valid only briefly; a null pointer becomes
// absent.
std::optional<std::string> copyText(const char* text)
{
    if (!text)
        return std::nullopt;
    return std::string(text);
}

std::optional<std::u16string> copyText16(const void* text)
{
    if (!text)
        return std::nullopt;
    return std::u16string(static_cast<const char16_t*>(text));
}

}  // namespace

// Absent for a column that is an expression rather than a table column.
std::optional<std::string> Statement::declType(int col) const
{
    checkColumnIndex(col);
    return copyText(sqlite3_column_decltype(handle_, col));
}

std::optional<std::u16string> Statement::declType16(int col) const
{
    checkColumnIndex(col);
    return copyText16(sqlite3_column_decltype16(handle_, col));
}

std::optional<std::string> Statement::columnName(int col) const
{
    checkColumnIndex(col);
    return copyText(sqlite3_column_name(handle_, col));
}

std::optional<std::u16string> Statement::columnName16(int col) const
{
    checkColumnIndex(col);
    return copyText16(sqlite3_column_name16(handle_, col));
}

}  // namespace corvel::database::sqlite
