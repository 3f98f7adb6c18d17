#include "corvel/database/sqlite/Transaction.h"

#include "corvel/database/sqlite/Connection.h"

namespace corvel::database::sqlite {

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.begin();
}

Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        // A refused commit may already have ended the transaction (a commit hook that
        // vetoes it rolls back); there is then nothing left to undo.
        if (connection_.isAvailable() && !connection_.autoCommit())
            connection_.rollback();
    } catch (...) {
        // Nothing can be reported from here; the engine rolls back whatever stays open when
        // the connection closes.
    }
}

void Transaction::commit()
{
    connection_.commit();
    done_ = true;
}

}  // namespace corvel::database::sqlite
