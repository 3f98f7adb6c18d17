// A transaction on a Connection for one scope: begun by the constructor, rolled back by
// the destructor unless commit() succeeded. Not copied or moved.
//
// When the constructor throws (the engine refused "begin", for example because a
// transaction is already open), no transaction was begun and nothing will be rolled back.
// When commit() throws, the transaction is still this guard's: the destructor rolls it
// back if the engine left it open. The destructor never throws.
#pragma once

namespace corvel::database::sqlite {

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction(Transaction&&) = delete;
    Transaction& operator=(Transaction&&) = delete;

    // Throws SQLiteVMException when the engine refuses.
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace corvel::database::sqlite
