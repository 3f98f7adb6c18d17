// The authorizer callback and the Connection's setter that registers it.
#include "corvel/database/sqlite/_auth.h"

#include "corvel/database/sqlite/Connection.h"

#include <sqlite3.h>

namespace corvel::database::sqlite {

namespace {

// Builds an owned std::string from the engine's pointer and length, so each of the four texts
// passed to the authorizer is a copy that does not depend on the engine's buffer.
std::string engineText(const char* text)
{
    return std::string(text, cStringLength(text));
}

int authorizerCallback(void* user, int action, const char* text1, const char* text2, const char* text3,
                       const char* text4) noexcept
{
    try {
        // Copying the shared_ptr keeps the authorizer alive for the whole call, even if
        // setAuthorizer replaces it while the callback is running.
        std::shared_ptr<IAuthorizer> authorizer = static_cast<Connection*>(user)->authorizer();
        if (!authorizer)
            return SQLITE_OK;
        return authorizer->authorize(action, engineText(text1), engineText(text2), engineText(text3),
                                     engineText(text4));
    } catch (...) {
        // Any exception answers Deny, including one from copying the texts, so the compile fails
        // instead of unwinding through the engine.
        return SQLITE_DENY;
    }
}

}  // namespace

std::shared_ptr<IAuthorizer> Connection::setAuthorizer(std::shared_ptr<IAuthorizer> authorizer)
{
    // The field is stored before checkAvailable runs, so on a connection without a handle the new
    // authorizer is kept but nothing is registered with the engine.
    authorizer_ = authorizer;
    checkAvailable();
    // An empty pointer unregisters the callback; otherwise the connection itself is the user data
    // that authorizerCallback reads the authorizer back from.
    sqlite3_set_authorizer(handle_, authorizer ? authorizerCallback : nullptr, authorizer ? this : nullptr);
    return authorizer;
}

}  // namespace corvel::database::sqlite
