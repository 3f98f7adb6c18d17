// A read of the content database that fails once, as one that meets a passing fault does (a
// busy disk, an interrupted read), where DamagedDatabase damages the file for good: the first
// statement from now on whose text, with its values filled in, holds `sqlPart` fails at its
// first step (SQLITE_INTERRUPT) before it gives a row. Every other statement, and the same
// one run again, runs as usual.
//
// Works through the connection's trace hook and progress handler, which it holds while it
// lives and removes when destroyed; the connection must stay open that long. User-interface
// thread only.
#pragma once

#include <string>

struct sqlite3;

namespace tarnwick::test {

class ReadFailsOnce {
public:
    ReadFailsOnce(sqlite3* connection, std::string sqlPart);
    ~ReadFailsOnce();
    ReadFailsOnce(const ReadFailsOnce&) = delete;
    ReadFailsOnce& operator=(const ReadFailsOnce&) = delete;

    // The statement made to fail, with its values ("" while none has been).
    const std::string& failed() const { return failed_; }

private:
    static int onStatement(unsigned type, void* self, void* statement, void* text);
    static int onProgress(void* self);

    sqlite3* connection_;
    std::string sqlPart_;
    std::string failed_;
    // The matching statement has begun and stops at the engine's next check.
    bool armed_ = false;
};

}  // namespace tarnwick::test
