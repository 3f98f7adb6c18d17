/*
 * Walks a multi-statement text by compiling from the unread remainder and keeping the engine's
 * tail for the next call.
 */
#include "corvel/database/sqlite/Script.h"

#include "corvel/database/sqlite/Connection.h"
#include "corvel/database/sqlite/Statement.h"

namespace corvel::database::sqlite {

void Script::setSql(std::string sql)
{
    sql_ = std::move(sql);
    reset();
}

void Script::reset()
{
    remaining_ = sql_;
    count_ = 0;
}

std::unique_ptr<Statement> Script::next()
{
    if (remaining_.empty())
        return nullptr;
    auto st = connection_->statement();
    std::string rest;
    int rc = st->prepare(remaining_, rest);
    // The remainder is stored before the result is checked, which is what lets the next call start
    // past a statement that failed to compile.
    remaining_ = std::move(rest);
    if (rc != 0)
        throw SQLiteVMException(rc);
    // A remainder of only blanks or comments compiles without error but gives no handle.
    if (!st->isAvailable())
        return nullptr;
    ++count_;
    return st;
}

int Script::forEach(const std::function<int(Statement&)>& callback)
{
    while (auto st = next()) {
        if (int answer = callback(*st))
            return answer;
    }
    return 0;
}

}  // namespace corvel::database::sqlite
