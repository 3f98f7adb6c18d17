// User functions, aggregates and collations that a Connection registers with the engine
// (Connection::createFunction, createAggregate, createCollation and their removals).
//
// Ownership: the connection's tables hold each registered object until it is removed, and
// every engine registration holds a reference of its own until the engine drops it, so
// the engine never calls an object that is gone.
// Failures: nothing thrown by user code, a reader or a result setter crosses the engine's
// frames. A function or aggregate that throws fails the statement that called it, with the
// exception's text as the engine's error message; a collation that throws interrupts the
// running statement.
// An aggregate keeps its running state per group (groupState), so GROUP BY and two uses of
// the same aggregate in one query each get their own state.
#pragma once

#include "corvel/database/sqlite/Data.h"
#include "corvel/database/sqlite/Engine.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::database::sqlite {

class IUserFunction {
public:
    virtual ~IUserFunction() = default;
    virtual std::string name() const = 0;
    // The number of arguments taken, -1 for any number.
    virtual int argCount() const = 0;
    // A SQLiteEncoding code.
    virtual int encoding() const = 0;
    // Keeps the call's context; valid during one engine callback only.
    virtual IUserFunction& setup(sqlite3_context* context, int argc, sqlite3_value** argv) = 0;
    virtual void execute() = 0;
};

class IUserAggregate {
public:
    virtual ~IUserAggregate() = default;
    virtual std::string name() const = 0;
    virtual int argCount() const = 0;
    virtual int encoding() const = 0;
    virtual IUserAggregate& setup(sqlite3_context* context, int argc, sqlite3_value** argv) = 0;
    // Called once per row of a group.
    virtual void step() = 0;
    // Called once per group (also for a group without rows) to set the group's result.
    virtual void finish() = 0;
};

class IUserCollation {
public:
    virtual ~IUserCollation() = default;
    virtual std::string name() const = 0;
    virtual int encoding() const = 0;
    // The two texts are the engine's bytes in the collation's encoding (UTF-16 bytes for a
    // UTF-16 collation); valid during the call. Answers negative, zero or positive.
    virtual int compare(std::string_view a, std::string_view b) = 0;
};

// Argument readers and result setters of one engine call, shared by the function and
// aggregate bases. The readers move through the arguments in order and are called at most
// argumentCount() times per call. Texts and bytes are returned as copies.
class UserCallContext {
public:
    virtual ~UserCallContext() = default;

    virtual int nextInt();
    virtual std::int64_t nextLong();
    virtual double nextDouble();
    // A NULL argument reads as the empty text.
    virtual std::string nextText();
    virtual std::u16string nextText16();
    virtual Bytes nextBlob();
    virtual void skipArgument() { ++position_; }
    virtual void backArgument() { --position_; }
    virtual int argumentCount() const { return argc_; }
    // The engine's fundamental type of the next argument (1 INTEGER .. 5 NULL); stays put.
    virtual int nextType();
    // Tag below 0: the argument's storage type. Tags 1-6 read that kind, 7 skips the
    // argument. Any other tag throws SQLiteDException "Bad Data Type".
    virtual SQLiteData nextData(SQLiteDataType tag);
    // The raw engine value; valid during the current call.
    virtual sqlite3_value* nextValue();

    virtual void resultInt(int value);
    virtual void resultLong(std::int64_t value);
    virtual void resultDouble(double value);
    virtual void resultText(std::string_view text);
    virtual void resultText16(std::u16string_view text);
    virtual void resultBlob(const Bytes& bytes);
    virtual void resultNull();
    // By the tag 1..7 (an absent text or blob gives NULL); any other tag throws
    // SQLiteDException "Bad Data Type".
    virtual void result(const SQLiteData& value);
    virtual void resultValue(sqlite3_value* value);

protected:
    void setupCall(sqlite3_context* context, int argc, sqlite3_value** argv);
    sqlite3_context* context() const { return context_; }

private:
    sqlite3_value* current() const { return argv_[position_]; }

    sqlite3_context* context_ = nullptr;
    int argc_ = 0;
    sqlite3_value** argv_ = nullptr;
    int position_ = 0;
};

class UserFunctionBase : public IUserFunction, public UserCallContext {
public:
    IUserFunction& setup(sqlite3_context* context, int argc, sqlite3_value** argv) override;
};

class UserAggregateBase : public IUserAggregate, public UserCallContext {
public:
    IUserAggregate& setup(sqlite3_context* context, int argc, sqlite3_value** argv) override;

    // The running state of the current group: empty at the group's first step, kept by the
    // engine until finish has run for the group. Valid during step and finish only.
    std::any& groupState();
    template <class T>
    T& groupState()
    {
        std::any& state = groupState();
        if (!state.has_value())
            state.emplace<T>();
        return std::any_cast<T&>(state);
    }
};

// Code of a proxy function: the call's arguments read with their storage types, to the result.
using FunctionCode = std::function<SQLiteData(const std::vector<SQLiteData>& args)>;
// Code of a proxy aggregate: a step per row and a final per group, both given the group's state.
using AggregateStepCode = std::function<void(std::any& state, const std::vector<SQLiteData>& args)>;
using AggregateFinalCode = std::function<SQLiteData(std::any& state)>;
using CollationCode = std::function<int(std::string_view a, std::string_view b)>;

class UserFunctionProxy : public UserFunctionBase {
public:
    UserFunctionProxy(FunctionCode code, std::string name, int argCount, int encoding);
    std::string name() const override { return name_; }
    int argCount() const override { return argCount_; }
    int encoding() const override { return encoding_; }
    void execute() override;

private:
    FunctionCode code_;
    std::string name_;
    int argCount_;
    int encoding_;
};

class UserAggregateProxy : public UserAggregateBase {
public:
    UserAggregateProxy(AggregateStepCode step, AggregateFinalCode final, std::string name, int argCount,
                       int encoding);
    std::string name() const override { return name_; }
    int argCount() const override { return argCount_; }
    int encoding() const override { return encoding_; }
    void step() override;
    void finish() override;

private:
    AggregateStepCode step_;
    AggregateFinalCode final_;
    std::string name_;
    int argCount_;
    int encoding_;
};

class UserCollationProxy : public IUserCollation {
public:
    UserCollationProxy(CollationCode code, std::string name, int encoding);
    std::string name() const override { return name_; }
    int encoding() const override { return encoding_; }
    int compare(std::string_view a, std::string_view b) override;

private:
    CollationCode code_;
    std::string name_;
    int encoding_;
};

}  // namespace corvel::database::sqlite
