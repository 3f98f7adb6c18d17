// What the content database is asked to do, counted rather than timed: the statements run, the
// engine's steps for them and the steps of whole-table scans, by statement. A WorkCount counts
// on the content database's open connection and on every connection opened while it lives,
// from that connection's first statement on (so an opening of the database made inside the
// count is counted whole). Counted through the connection's trace hook at each statement's end;
// one count at a time, user-interface thread only.
#pragma once

#include <map>
#include <string>

namespace tarnwick::test {

struct DatabaseWork {
    long statements = 0;
    long long steps = 0;
    // Statements that stepped through a whole table, with their steps.
    std::map<std::string, long long> fullScans;

    long long fullScanSteps() const;
};

class WorkCount {
public:
    explicit WorkCount(DatabaseWork& work);
    // Ends the count; a connection it was counting on keeps running, uncounted.
    ~WorkCount();
    WorkCount(const WorkCount&) = delete;
    WorkCount& operator=(const WorkCount&) = delete;
};

}  // namespace tarnwick::test
