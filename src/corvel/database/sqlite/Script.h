// Hands out the statements of a text of several statements one at a time. The script
// keeps its own copy of the text. It keeps a pointer to its Connection, which must
// outlive it and the statements it hands out.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace corvel::database::sqlite {

class Connection;
class Statement;

class Script {
public:
    explicit Script(Connection& connection) : connection_(&connection) {}

    Connection& connection() const { return *connection_; }
    const std::string& sql() const { return sql_; }
    void setSql(std::string sql);
    // Start again from the beginning of the text.
    void reset();
    // Statements handed out since setSql or reset.
    int count() const { return count_; }
    // The next compiled statement, owned by the caller; null when only blanks, comments or
    // semicolons are left. A statement that does not compile throws SQLiteVMException, and
    // the script then goes on after it.
    std::unique_ptr<Statement> next();
    // next until it gives none or the callback answers non-zero; answers that, or 0.
    int forEach(const std::function<int(Statement&)>& callback);

private:
    Connection* connection_;
    std::string sql_;
    std::string remaining_;
    int count_ = 0;
};

}  // namespace corvel::database::sqlite
