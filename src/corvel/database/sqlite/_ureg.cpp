// User functions, aggregates and collations: the argument readers and result setters, the
// proxies, the engine callbacks and the Connection's create and remove operations.
#include "corvel/database/sqlite/_ureg.h"

#include "corvel/database/sqlite/Connection.h"

#include <sqlite3.h>

#include <new>

namespace corvel::database::sqlite {

namespace {

// A one-byte zero buffer passed in place of a null data pointer, because the engine treats a null
// pointer as NULL; with it, an empty text or blob is set as an empty value.
const char kEmpty[1] = {0};

// What the engine holds as user data of one registration: a reference of its own to the
// object (released by the engine's destroy callback), so a registration never outlives it.
template <class T>
struct Registration {
    // The registration's own reference, separate from the connection's tables, so the object lives
    // as long as the engine can call it.
    std::shared_ptr<T> object;
    // Kept for compareCallback, which gets no context and must interrupt this connection when a
    // comparison throws.
    sqlite3* db = nullptr;
};

// Given to the engine as the destroy callback; it frees the Registration and with it that
// reference when the engine drops the registration.
template <class T>
void destroyRegistration(void* registration)
{
    delete static_cast<Registration<T>*>(registration);
}

// Reports the exception being handled as the call's error result.
void reportError(sqlite3_context* context) noexcept
{
    // Rethrows the exception currently being handled so it can be sorted by type; this only works
    // when called from inside a catch block, as every caller here does.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // Out of memory gets the engine's own no-memory result rather than a message.
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        // A length of -1 makes the engine read the message up to its terminating zero.
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "user function failed", -1);
    }
}

template <class T>
T& objectOf(sqlite3_context* context)
{
    // The user data is the Registration<T> that addFunction created, so T must be the type the
    // callback was registered with.
    return *static_cast<Registration<T>*>(sqlite3_user_data(context))->object;
}

void scalarCallback(sqlite3_context* context, int argc, sqlite3_value** argv) noexcept
{
    try {
        // The same object serves every call of the registration: setup overwrites its context,
        // arguments and read position, and only then does execute read them.
        objectOf<IUserFunction>(context).setup(context, argc, argv).execute();
    } catch (...) {
        reportError(context);
    }
}

void stepCallback(sqlite3_context* context, int argc, sqlite3_value** argv) noexcept
{
    try {
        objectOf<IUserAggregate>(context).setup(context, argc, argv).step();
    } catch (...) {
        reportError(context);
    }
}

// The slot in the engine's per-group memory that points to the group's state.
std::any** groupSlot(sqlite3_context* context, int bytes)
{
    // With 0 bytes the engine returns the group's existing block, or null if none was ever
    // allocated; with a positive size it allocates zeroed memory on first use, so a new slot reads
    // as null.
    return static_cast<std::any**>(sqlite3_aggregate_context(context, bytes));
}

void finalCallback(sqlite3_context* context) noexcept
{
    try {
        // finish takes no arguments, so it is set up with argc 0 and a null argv.
        objectOf<IUserAggregate>(context).setup(context, 0, nullptr).finish();
    } catch (...) {
        reportError(context);
    }
    // The engine calls this once per group, also when a statement is abandoned midway,
    // so this is where the group's state goes.
    if (std::any** slot = groupSlot(context, 0)) {
        // *slot is still null when nothing called groupState for this group; deleting null does
        // nothing.
        delete *slot;
        *slot = nullptr;
    }
}

int compareCallback(void* user, int length1, const void* bytes1, int length2, const void* bytes2) noexcept
{
    auto* registration = static_cast<Registration<IUserCollation>*>(user);
    try {
        // The lengths are in bytes, so for a UTF-16 collation each view holds the raw UTF-16
        // bytes.
        return registration->object->compare(
            std::string_view(static_cast<const char*>(bytes1), static_cast<std::size_t>(length1)),
            std::string_view(static_cast<const char*>(bytes2), static_cast<std::size_t>(length2)));
    } catch (...) {
        // A comparison has no error answer: stop the statement that asked for it.
        sqlite3_interrupt(registration->db);
        // 0 reports the two values as equal; the interrupt then ends the running statement with an
        // interrupt error.
        return 0;
    }
}

// Appends each number's four bytes, lowest first, after the name. For example, ("f", 2, 1) gives
// "f" followed by 02 00 00 00 01 00 00 00.
std::string registrationKey(const std::string& name, int first, int second)
{
    std::string key = name;
    for (int number : {first, second}) {
        // The cast to unsigned keeps the shifts defined for a negative count: -1 adds FF FF FF FF.
        auto bits = static_cast<std::uint32_t>(number);
        for (int shift = 0; shift < 32; shift += 8)
            key += static_cast<char>((bits >> shift) & 0xFF);
    }
    return key;
}

template <class T>
void storeRegistration(std::map<std::string, std::shared_ptr<T>>& table, const std::shared_ptr<T>& object,
                       const std::string& name, int argCount, int encoding)
{
    // Any is filed under each of the three concrete encodings, so a later removal by any one of
    // them finds an entry.
    if (encoding == SQLiteEncoding::Any) {
        for (int e : {SQLiteEncoding::UTF8, SQLiteEncoding::UTF16LE, SQLiteEncoding::UTF16BE})
            table[registrationKey(name, argCount, e)] = object;
        return;
    }
    // UTF16 is filed as UTF16LE, so registering under one and removing under the other find the
    // same key.
    if (encoding == SQLiteEncoding::UTF16)
        encoding = SQLiteEncoding::UTF16LE;
    // A later registration with the same key replaces the entry and releases the table's previous
    // reference.
    table[registrationKey(name, argCount, encoding)] = object;
}

template <class T>
void dropRegistration(std::map<std::string, std::shared_ptr<T>>& table, const std::string& name, int argCount,
                      int encoding, const char* notExist)
{
    // For Any, each concrete encoding is dropped in turn; if one is missing, the throw comes after
    // the earlier ones are already erased.
    if (encoding == SQLiteEncoding::Any) {
        for (int e : {SQLiteEncoding::UTF8, SQLiteEncoding::UTF16LE, SQLiteEncoding::UTF16BE})
            dropRegistration(table, name, argCount, e, notExist);
        return;
    }
    if (encoding == SQLiteEncoding::UTF16)
        encoding = SQLiteEncoding::UTF16LE;
    auto it = table.find(registrationKey(name, argCount, encoding));
    if (it == table.end())
        throw SQLiteDException(notExist);
    table.erase(it);
}

std::optional<std::string> valueText(sqlite3_value* value)
{
    // Asking for text converts a number to its text form; a null pointer comes back for NULL (or
    // when the conversion runs out of memory).
    auto text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (!text)
        return std::nullopt;
    // The byte count is read after the text call, so it measures the converted UTF-8 form.
    return std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

std::optional<std::u16string> valueText16(sqlite3_value* value)
{
    auto text = static_cast<const char16_t*>(sqlite3_value_text16(value));
    if (!text)
        return std::nullopt;
    // sqlite3_value_bytes16 counts bytes; halving gives the number of char16_t units.
    return std::u16string(text, static_cast<std::size_t>(sqlite3_value_bytes16(value)) / 2);
}

std::optional<Bytes> valueBlob(sqlite3_value* value)
{
    auto bytes = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
    auto count = static_cast<std::size_t>(sqlite3_value_bytes(value));
    // A zero-length blob also gives a null pointer, so the storage type decides: an empty blob
    // becomes empty bytes, while NULL or an empty text becomes absent.
    if (!bytes && sqlite3_value_type(value) != SQLITE_BLOB)
        return std::nullopt;
    return bytes ? Bytes(bytes, bytes + count) : Bytes();
}

}  // namespace

// ---- readers and result setters

void UserCallContext::setupCall(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    context_ = context;
    argc_ = argc;
    argv_ = argv;
    // Every call starts reading again at the first argument.
    position_ = 0;
}

int UserCallContext::nextInt()
{
    // Each next* reader takes the argument at the position and advances it; callers read no more
    // than argumentCount values.
    return sqlite3_value_int(argv_[position_++]);
}

std::int64_t UserCallContext::nextLong()
{
    return sqlite3_value_int64(argv_[position_++]);
}

double UserCallContext::nextDouble()
{
    return sqlite3_value_double(argv_[position_++]);
}

std::string UserCallContext::nextText()
{
    return valueText(argv_[position_++]).value_or(std::string());
}

std::u16string UserCallContext::nextText16()
{
    return valueText16(argv_[position_++]).value_or(std::u16string());
}

Bytes UserCallContext::nextBlob()
{
    return valueBlob(argv_[position_++]).value_or(Bytes());
}

int UserCallContext::nextType()
{
    return sqlite3_value_type(current());
}

SQLiteData UserCallContext::nextData(SQLiteDataType tag)
{
    // A negative tag (StorageType) chooses the reader from the argument's own storage type through
    // toInternalType.
    if (tag < 0)
        tag = toInternalType(nextType());
    SQLiteData data;
    switch (tag) {
    case SQLiteInternalType::Int: data.setInt(nextInt()); break;
    case SQLiteInternalType::Long: data.setLong(nextLong()); break;
    case SQLiteInternalType::Double: data.setDouble(nextDouble()); break;
    // Unlike nextText, the text and blob cases keep absence, so a NULL argument stays absent
    // rather than becoming empty.
    case SQLiteInternalType::Text: data.setText(valueText(argv_[position_++])); break;
    case SQLiteInternalType::Text16: data.setText16(valueText16(argv_[position_++])); break;
    case SQLiteInternalType::Blob: data.setBlob(valueBlob(argv_[position_++])); break;
    case SQLiteInternalType::Null:
        skipArgument();
        data.setNull();
        break;
    // Inside a callback this exception reaches reportError and becomes the call's error result.
    default: throw SQLiteDException("Bad Data Type");
    }
    return data;
}

sqlite3_value* UserCallContext::nextValue()
{
    return argv_[position_++];
}

void UserCallContext::resultInt(int value)
{
    sqlite3_result_int(context_, value);
}

void UserCallContext::resultLong(std::int64_t value)
{
    sqlite3_result_int64(context_, value);
}

void UserCallContext::resultDouble(double value)
{
    sqlite3_result_double(context_, value);
}

void UserCallContext::resultText(std::string_view text)
{
    // SQLITE_TRANSIENT makes the engine copy the bytes before returning, so the view may point to
    // a temporary; a null data pointer (a default view) is swapped for kEmpty so the result is
    // empty text, not NULL.
    sqlite3_result_text(context_, text.data() ? text.data() : kEmpty, static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
}

void UserCallContext::resultText16(std::u16string_view text)
{
    const void* data = text.data() ? static_cast<const void*>(text.data()) : kEmpty;
    // The length is in bytes: two per char16_t.
    sqlite3_result_text16(context_, data, static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
}

void UserCallContext::resultBlob(const Bytes& bytes)
{
    // An empty vector's data() may be null, so kEmpty keeps an empty blob from turning into NULL.
    sqlite3_result_blob(context_, bytes.empty() ? kEmpty : static_cast<const void*>(bytes.data()),
                        static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void UserCallContext::resultNull()
{
    sqlite3_result_null(context_);
}

void UserCallContext::result(const SQLiteData& value)
{
    switch (value.type()) {
    case SQLiteInternalType::Int: resultInt(value.asInt()); break;
    case SQLiteInternalType::Long: resultLong(value.asLong()); break;
    case SQLiteInternalType::Double: resultDouble(value.asDouble()); break;
    case SQLiteInternalType::Text:
        // An absent text, UTF-16 text or blob gives NULL; a present empty one gives an empty
        // value.
        value.text() ? resultText(*value.text()) : resultNull();
        break;
    case SQLiteInternalType::Text16:
        value.text16() ? resultText16(*value.text16()) : resultNull();
        break;
    case SQLiteInternalType::Blob:
        value.blob() ? resultBlob(*value.blob()) : resultNull();
        break;
    case SQLiteInternalType::Null: resultNull(); break;
    default: throw SQLiteDException("Bad Data Type");
    }
}

void UserCallContext::resultValue(sqlite3_value* value)
{
    sqlite3_result_value(context_, value);
}

IUserFunction& UserFunctionBase::setup(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    setupCall(context, argc, argv);
    return *this;
}

IUserAggregate& UserAggregateBase::setup(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    setupCall(context, argc, argv);
    return *this;
}

std::any& UserAggregateBase::groupState()
{
    // Asks for room for one pointer. The first step of a group sees a zeroed slot and creates a
    // new std::any; later steps of the same group get that same object until finalCallback deletes
    // it.
    std::any** slot = groupSlot(context(), sizeof(std::any*));
    // A null slot means the engine could not allocate; the bad_alloc reaches reportError, which
    // sets the no-memory result.
    if (!slot)
        throw std::bad_alloc();
    if (!*slot)
        *slot = new std::any();
    return **slot;
}

// ---- proxies

namespace {

std::vector<SQLiteData> readArguments(UserCallContext& call)
{
    std::vector<SQLiteData> args;
    args.reserve(static_cast<std::size_t>(call.argumentCount()));
    for (int i = 0; i < call.argumentCount(); ++i)
        args.push_back(call.nextData(SQLiteInternalType::StorageType));
    return args;
}

}  // namespace

UserFunctionProxy::UserFunctionProxy(FunctionCode code, std::string name, int argCount, int encoding)
    : code_(std::move(code)), name_(std::move(name)), argCount_(argCount), encoding_(encoding)
{
}

void UserFunctionProxy::execute()
{
    // The callable's returned SQLiteData becomes the result by its tag; an exception from the
    // callable reaches scalarCallback's handler.
    result(code_(readArguments(*this)));
}

UserAggregateProxy::UserAggregateProxy(AggregateStepCode step, AggregateFinalCode final, std::string name,
                                       int argCount, int encoding)
    : step_(std::move(step)), final_(std::move(final)), name_(std::move(name)), argCount_(argCount),
      encoding_(encoding)
{
}

void UserAggregateProxy::step()
{
    // Every step of one group gets the same std::any, which stays empty until the step callable
    // stores something in it.
    step_(groupState(), readArguments(*this));
}

void UserAggregateProxy::finish()
{
    // The engine calls final even for a group that no row reached; groupState then creates a new
    // empty std::any, so final_ sees an empty state.
    result(final_(groupState()));
}

UserCollationProxy::UserCollationProxy(CollationCode code, std::string name, int encoding)
    : code_(std::move(code)), name_(std::move(name)), encoding_(encoding)
{
}

int UserCollationProxy::compare(std::string_view a, std::string_view b)
{
    return code_(a, b);
}

// ---- registration on the connection

namespace {

// Registers a function or aggregate object with the engine, then in the table.
template <class T>
void addFunction(sqlite3* db, std::map<std::string, std::shared_ptr<T>>& table, const std::shared_ptr<T>& object,
                 void (*scalar)(sqlite3_context*, int, sqlite3_value**),
                 void (*step)(sqlite3_context*, int, sqlite3_value**), void (*final)(sqlite3_context*))
{
    std::string name = object->name();
    int argCount = object->argCount();
    int encoding = object->encoding();
    // On a refusal the engine releases the registration itself.
    int rc = sqlite3_create_function_v2(db, name.c_str(), argCount, encoding, new Registration<T>{object, db},
                                        scalar, step, final, destroyRegistration<T>);
    // The object enters the table only after the engine accepts it, so a refusal leaves the table
    // unchanged.
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);
    storeRegistration(table, object, name, argCount, encoding);
}

template <class T>
void removeFunctionFrom(sqlite3* db, std::map<std::string, std::shared_ptr<T>>& table, const std::string& name,
                        int argCount, int encoding, const char* notExist)
{
    // Registering null callbacks removes the engine's function, and the engine's destroy callback
    // then releases its Registration.
    int rc = sqlite3_create_function(db, name.c_str(), argCount, encoding, nullptr, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);
    // The table entry is dropped only after the engine accepts the removal; a key that was never
    // stored here still throws notExist afterwards.
    dropRegistration(table, name, argCount, encoding, notExist);
}

}  // namespace

void Connection::createFunction(std::shared_ptr<IUserFunction> function)
{
    // A null object is refused before the connection is checked.
    if (!function)
        throw SQLiteDException("User Function NULL");
    checkAvailable();
    addFunction(handle_, functions_, function, scalarCallback, nullptr, nullptr);
}

void Connection::createFunction(FunctionCode code, const std::string& name, int argCount, int encoding)
{
    // The proxy wraps the callable, and it is then registered like any IUserFunction object.
    createFunction(std::make_shared<UserFunctionProxy>(std::move(code), name, argCount, encoding));
}

void Connection::removeFunction(const IUserFunction& function)
{
    // Removal goes by name, count and encoding rather than by identity, so whatever is registered
    // under that key is removed.
    removeFunction(function.name(), function.argCount(), function.encoding());
}

void Connection::removeFunction(const std::string& name, int argCount, int encoding)
{
    checkAvailable();
    removeFunctionFrom(handle_, functions_, name, argCount, encoding, "User Function Not Exist");
}

void Connection::createAggregate(std::shared_ptr<IUserAggregate> aggregate)
{
    if (!aggregate)
        throw SQLiteDException("User Aggregate NULL");
    checkAvailable();
    addFunction(handle_, aggregates_, aggregate, nullptr, stepCallback, finalCallback);
}

void Connection::createAggregate(AggregateStepCode step, AggregateFinalCode final, const std::string& name,
                                 int argCount, int encoding)
{
    createAggregate(std::make_shared<UserAggregateProxy>(std::move(step), std::move(final), name, argCount, encoding));
}

void Connection::removeAggregate(const IUserAggregate& aggregate)
{
    removeAggregate(aggregate.name(), aggregate.argCount(), aggregate.encoding());
}

void Connection::removeAggregate(const std::string& name, int argCount, int encoding)
{
    checkAvailable();
    removeFunctionFrom(handle_, aggregates_, name, argCount, encoding, "User Aggregate Not Exist");
}

void Connection::createCollation(std::shared_ptr<IUserCollation> collation)
{
    if (!collation)
        throw SQLiteDException("User Collation NULL");
    checkAvailable();
    std::string name = collation->name();
    int encoding = collation->encoding();
    // The Registration is owned here until the engine accepts it.
    auto registration = std::make_unique<Registration<IUserCollation>>(Registration<IUserCollation>{collation, handle_});
    int rc = sqlite3_create_collation_v2(handle_, name.c_str(), encoding, registration.get(), compareCallback,
                                         destroyRegistration<IUserCollation>);
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);  // the engine took nothing: the registration goes here
    // From here the engine owns the registration and frees it through destroyRegistration.
    registration.release();
    if (encoding == SQLiteEncoding::UTF16)
        encoding = SQLiteEncoding::UTF16LE;
    // Collations have no argument count: the key carries the encoding first and 0 in the second
    // slot.
    collations_[registrationKey(name, encoding, 0)] = collation;
}

void Connection::createCollation(CollationCode code, const std::string& name, int encoding)
{
    createCollation(std::make_shared<UserCollationProxy>(std::move(code), name, encoding));
}

void Connection::removeCollation(const IUserCollation& collation)
{
    removeCollation(collation.name(), collation.encoding());
}

void Connection::removeCollation(const std::string& name, int encoding)
{
    checkAvailable();
    // A null compare callback removes the collation from the engine.
    int rc = sqlite3_create_collation(handle_, name.c_str(), encoding, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw SQLiteVMException(rc);
    if (encoding == SQLiteEncoding::UTF16)
        encoding = SQLiteEncoding::UTF16LE;
    // erase returns the number of entries removed; 0 means nothing was stored under this name and
    // encoding.
    if (collations_.erase(registrationKey(name, encoding, 0)) == 0)
        throw SQLiteDException("User Collation Not Exist");
}

}  // namespace corvel::database::sqlite
