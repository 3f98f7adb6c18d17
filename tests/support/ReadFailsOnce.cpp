/*
 * Makes the first statement whose expanded text holds sqlPart_ fail once. The trace hook sees each
 * statement as it begins, stores its text in failed_ and sets armed_. The progress handler, called
 * at each engine check, then returns 1 once, which interrupts that statement, and clears armed_. A
 * non-empty failed_ stops all later matching, so the statement can run again afterwards.
 */
#include "support/ReadFailsOnce.h"

#include <sqlite3.h>

#include <memory>
#include <string_view>
#include <utility>

namespace tarnwick::test {

ReadFailsOnce::ReadFailsOnce(sqlite3* connection, std::string sqlPart)
    : connection_(connection), sqlPart_(std::move(sqlPart))
{
    // SQLITE_TRACE_STMT fires as a statement starts running, before any progress check of that
    // run, so armed_ is set in time for its first step.
    sqlite3_trace_v2(connection_, SQLITE_TRACE_STMT, &ReadFailsOnce::onStatement, this);
    // Asked at every check the engine makes (the first comes before a statement's first row).
    sqlite3_progress_handler(connection_, 1, &ReadFailsOnce::onProgress, this);
}

ReadFailsOnce::~ReadFailsOnce()
{
    // Both hooks are taken off the connection, so the connection must still be open here.
    sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
    sqlite3_trace_v2(connection_, 0, nullptr, nullptr);
}

int ReadFailsOnce::onStatement(unsigned type, void* context, void* statement, void*)
{
    auto* self = static_cast<ReadFailsOnce*>(context);
    // An empty sqlPart_ matches the first statement traced, since find("") returns 0.
    if (type != SQLITE_TRACE_STMT || !self->failed_.empty())
        return 0;
    // The expanded text must be freed with sqlite3_free; a null result counts as no match.
    std::unique_ptr<char, decltype(&sqlite3_free)> text(sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement)),
                                                        &sqlite3_free);
    if (text && std::string_view(text.get()).find(self->sqlPart_) != std::string_view::npos) {
        self->failed_ = text.get();
        self->armed_ = true;
    }
    return 0;
}

int ReadFailsOnce::onProgress(void* context)
{
    auto* self = static_cast<ReadFailsOnce*>(context);
    if (!self->armed_)
        return 0;
    self->armed_ = false;
    // A non-zero return makes SQLite abandon the running step with SQLITE_INTERRUPT.
    return 1;
}

}  // namespace tarnwick::test
