// A file layer under SQLite that fails or ends the process at a chosen write or sync, to show
// what a full disk, an I/O error or a kill leaves in a database.
//
// While the object lives it is SQLite's default file layer: every connection opened then goes
// through it to the layer that was the default before (the real files), and every write and
// sync of every file of such a connection (the database, its journal) is counted. arm() picks
// the fault: the nth write fails as on a full disk (SQLITE_FULL, nothing written), the nth sync
// fails with an I/O error, or the process ends at once (_exit, as a kill) just before the nth
// write or sync. Each fault strikes once. Connections opened through it must be closed before
// it goes. One at a time; the test's thread only.
#pragma once

#include <sqlite3.h>

namespace tarnwick::test {

class FaultyVfs {
public:
    enum class Fault { None, FailWrite, FailSync, KillAtWrite, KillAtSync };
    // The exit code of a process ended by a kill fault.
    static constexpr int kKilledExitCode = 77;

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // The fault strikes at the nth write or sync (from 1) after this call; the counts start
    // again from 0.
    void arm(Fault fault, int n);
    int writes() const { return writes_; }
    int syncs() const { return syncs_; }
    // The fault struck (a failure was returned).
    bool struck() const { return struck_; }

private:
    friend struct FaultyVfsAccess;
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    Fault fault_ = Fault::None;
    int at_ = 0;
    int writes_ = 0;
    int syncs_ = 0;
    bool struck_ = false;
};

}  // namespace tarnwick::test
