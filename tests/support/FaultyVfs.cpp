/*
 * Wraps SQLite's default file layer in a registered layer that forwards its calls but can fail or
 * end the process at a counted write or sync. Each file the engine opens gets one allocation
 * holding a FaultyFile header followed directly by the real layer's file, so the inner file is
 * found just past the header. The layer's pAppData points back at the FaultyVfs, whose counters
 * and armed fault every file's write and sync consult through FaultyVfsAccess, a friend that
 * reaches the private state. The remaining calls pass straight through to the real layer.
 */
#include "support/FaultyVfs.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace tarnwick::test {

// A file of the layer: our methods first, the real layer's file right behind.
struct FaultyFile {
    // base must come first so that a sqlite3_file pointer from the engine can be cast to
    // FaultyFile.
    sqlite3_file base;
    FaultyVfs* owner;
    // this + 1 points just past the header, where the extra szOsFile room reserved in the
    // constructor holds the real layer's file.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

struct FaultyVfsAccess {
    static FaultyVfs& owner(sqlite3_vfs* vfs) { return *static_cast<FaultyVfs*>(vfs->pAppData); }
    static sqlite3_vfs* real(sqlite3_vfs* vfs) { return owner(vfs).real_; }
    static FaultyFile* file(sqlite3_file* f) { return reinterpret_cast<FaultyFile*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return file(f)->real(); }

    // True when the counted call is the one the fault was armed for; a kill ends here.
    static bool strikes(FaultyVfs& vfs, int count, FaultyVfs::Fault fail, FaultyVfs::Fault kill)
    {
        // A struck fault, a count other than the armed one, or a fault of the other kind lets the
        // call through; arm(FailWrite, 3) passes writes 1 and 2, fails write 3 and passes write 4
        // because struck_ is then set.
        if (vfs.struck_ || count != vfs.at_ || (vfs.fault_ != fail && vfs.fault_ != kill))
            return false;
        // The kill comes before the real write or sync, so nothing of that call reaches the file.
        if (vfs.fault_ == kill)
            ::_exit(FaultyVfs::kKilledExitCode);
        vfs.struck_ = true;
        return true;
    }

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        FaultyVfs& vfs = *file(f)->owner;
        // The counter rises before the check, so the first write after arm() is number 1; on a
        // strike SQLITE_FULL is returned and the real xWrite is never called.
        if (strikes(vfs, ++vfs.writes_, FaultyVfs::Fault::FailWrite, FaultyVfs::Fault::KillAtWrite))
            return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }

    static int sync(sqlite3_file* f, int flags)
    {
        FaultyVfs& vfs = *file(f)->owner;
        // Syncs are counted apart from writes, and a struck sync returns the fsync I/O error
        // without syncing.
        if (strikes(vfs, ++vfs.syncs_, FaultyVfs::Fault::FailSync, FaultyVfs::Fault::KillAtSync))
            return SQLITE_IOERR_FSYNC;
        return real(f)->pMethods->xSync(real(f), flags);
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
    {
        return real(f)->pMethods->xRead(real(f), data, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out)
    {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg)
    {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

    // Version 1: no shared memory and no memory mapping, so the engine keeps to the rollback
    // journal and every change passes through xWrite.
    static const sqlite3_io_methods* methods()
    {
        // The entries follow sqlite3_io_methods in order from close to device characteristics; the
        // six left null are the ones a version 1 table does not use.
        static const sqlite3_io_methods m = {1,        &close,       &read,     &write,
                                             &truncate, &sync,        &fileSize, &lock,
                                             &unlock,   &checkReservedLock, &fileControl, &sectorSize,
                                             &deviceCharacteristics, nullptr, nullptr, nullptr,
                                             nullptr,   nullptr,      nullptr};
        return &m;
    }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
    {
        FaultyFile* ours = file(f);
        // pMethods is cleared first so that a failed real open leaves none, and the engine then
        // does not close a file that was never opened.
        ours->base.pMethods = nullptr;
        ours->owner = &owner(vfs);
        // The real layer opens into the space right after the header; its result code goes back to
        // the engine unchanged.
        int rc = real(vfs)->xOpen(real(vfs), name, ours->real(), flags, outFlags);
        // The real file is closed through us whenever the real layer gave it methods.
        if (ours->real()->pMethods)
            ours->base.pMethods = methods();
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir)
    {
        return real(vfs)->xDelete(real(vfs), name, syncDir);
    }
    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* out)
    {
        return real(vfs)->xAccess(real(vfs), name, flags, out);
    }
    static int fullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
    {
        return real(vfs)->xFullPathname(real(vfs), name, size, out);
    }
    static int randomness(sqlite3_vfs* vfs, int size, char* out) { return real(vfs)->xRandomness(real(vfs), size, out); }
    static int sleep(sqlite3_vfs* vfs, int microseconds) { return real(vfs)->xSleep(real(vfs), microseconds); }
    static int currentTime(sqlite3_vfs* vfs, double* out) { return real(vfs)->xCurrentTime(real(vfs), out); }
    static int lastError(sqlite3_vfs* vfs, int size, char* out) { return real(vfs)->xGetLastError(real(vfs), size, out); }
};

FaultyVfs::FaultyVfs()
{
    // Initialization comes first so the default layer can be found.
    sqlite3_initialize();
    real_ = sqlite3_vfs_find(nullptr);
    if (!real_)
        throw std::runtime_error("SQLite has no default file layer");
    vfs_.iVersion = 1;
    // The engine allocates szOsFile bytes per open file, so this size covers the header plus the
    // real layer's file that open() places behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(FaultyFile)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "tarnwick-faulty";
    // pAppData lets each static callback get back to this object through owner().
    vfs_.pAppData = this;
    vfs_.xOpen = &FaultyVfsAccess::open;
    vfs_.xDelete = &FaultyVfsAccess::remove;
    vfs_.xAccess = &FaultyVfsAccess::access;
    vfs_.xFullPathname = &FaultyVfsAccess::fullPathname;
    vfs_.xRandomness = &FaultyVfsAccess::randomness;
    vfs_.xSleep = &FaultyVfsAccess::sleep;
    vfs_.xCurrentTime = &FaultyVfsAccess::currentTime;
    vfs_.xGetLastError = &FaultyVfsAccess::lastError;
    // Registering with makeDefault set sends every connection opened without a named layer through
    // this one.
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK)
        throw std::runtime_error("the faulty file layer could not be registered");
}

FaultyVfs::~FaultyVfs()
{
    sqlite3_vfs_unregister(&vfs_);
    // Unregistering the default makes the next registered one the default: the real layer.
    sqlite3_vfs_register(real_, 1);
}

// Resetting the counts and struck_ makes n count from this call, and arming again after a strike
// makes the fault live once more.
void FaultyVfs::arm(Fault fault, int n)
{
    fault_ = fault;
    at_ = n;
    writes_ = 0;
    syncs_ = 0;
    struck_ = false;
}

}  // namespace tarnwick::test
