// The authorizer a Connection can carry (Connection::setAuthorizer). The engine asks it
// while it compiles a statement; an answer of Deny makes the compile fail.
// An exception thrown by authorize never crosses the engine's frames: it counts as Deny.
#pragma once

#include <string>

namespace corvel::database::sqlite {

// The action being authorized (the engine's codes).
struct SQLiteAuthAction {
    static constexpr int CreateIndex = 1;
    static constexpr int CreateTable = 2;
    static constexpr int CreateTempIndex = 3;
    static constexpr int CreateTempTable = 4;
    static constexpr int CreateTempTrigger = 5;
    static constexpr int CreateTempView = 6;
    static constexpr int CreateTrigger = 7;
    static constexpr int CreateView = 8;
    static constexpr int Delete = 9;
    static constexpr int DropIndex = 10;
    static constexpr int DropTable = 11;
    static constexpr int DropTempIndex = 12;
    static constexpr int DropTempTable = 13;
    static constexpr int DropTempTrigger = 14;
    static constexpr int DropTempView = 15;
    static constexpr int DropTrigger = 16;
    static constexpr int DropView = 17;
    static constexpr int Insert = 18;
    static constexpr int Pragma = 19;
    static constexpr int Read = 20;
    static constexpr int Select = 21;
    static constexpr int Transaction = 22;
    static constexpr int Update = 23;
    static constexpr int Attach = 24;
    static constexpr int Detach = 25;
    static constexpr int AlterTable = 26;
    static constexpr int Reindex = 27;
    static constexpr int Analyze = 28;
    static constexpr int CreateVTable = 29;
    static constexpr int DropVTable = 30;
    static constexpr int Function = 31;
    static constexpr int Savepoint = 32;
    static constexpr int Recursive = 33;
};

// The authorizer's answer.
struct SQLiteAuthCode {
    static constexpr int Allow = 0;
    static constexpr int Deny = 1;
    static constexpr int Ignore = 2;
};

class IAuthorizer {
public:
    virtual ~IAuthorizer() = default;
    // The four texts are those the engine gives for the action; an absent one is empty.
    virtual int authorize(int action, const std::string& text1, const std::string& text2,
                          const std::string& text3, const std::string& text4) = 0;
};

}  // namespace corvel::database::sqlite
