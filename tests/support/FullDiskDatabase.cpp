// The full-disk VFS: the system's VFS with the writes of write-ahead files refused on demand.
#include "support/FullDiskDatabase.h"

namespace {

// The one live instance that shimWrite reads; null outside its lifetime, and then every write
// passes straight through.
FullDiskDatabase* current = nullptr;
// The VFS that was the default when the instance was made; shimOpen opens each real file through
// it.
sqlite3_vfs* systemVfs = nullptr;

// Our file, with the system's file right behind it in the same allocation.
struct ShimFile {
    // First member, so SQLite can use a pointer to the shim as its own sqlite3_file pointer.
    sqlite3_file base;
    bool writeAhead;
    // The system file sits at sizeof(ShimFile) bytes past the shim's start, in room the
    // constructor reserves through szOsFile.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real();
}

int shimWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    // Only writes to files opened with SQLITE_OPEN_WAL are refused, and only while `full` is set;
    // main database and journal writes still go through.
    if (current && current->full && reinterpret_cast<ShimFile*>(file)->writeAhead) {
        ++current->refusedWrites;
        return SQLITE_FULL;
    }
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}

// A version 3 table in which every entry forwards to the system file except xWrite, so the shim
// changes nothing but writes.
const sqlite3_io_methods shimMethods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), d, n, o); },
    shimWrite,
    [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); },
    [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); },
    [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int i, int size, int extend, void volatile** p) {
        return real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(file);
    // Stored before the real open, so shimWrite can tell write-ahead files apart for the file's
    // whole life.
    shim->writeAhead = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = systemVfs->xOpen(systemVfs, name, shim->real(), flags, outFlags);
    // SQLite calls xClose only on a file whose methods are set.
    file->pMethods = rc == SQLITE_OK && shim->real()->pMethods ? &shimMethods : nullptr;
    return rc;
}

} // namespace

FullDiskDatabase::FullDiskDatabase()
{
    system = sqlite3_vfs_find(nullptr);
    systemVfs = system;
    // A copy of the system VFS, so delete, access and the other entries stay the system's; only
    // the name, the file size and xOpen differ.
    vfs = *system;
    vfs.zName = "vexa-full-disk";
    vfs.szOsFile = int(sizeof(ShimFile)) + system->szOsFile;
    vfs.pNext = nullptr;
    vfs.xOpen = shimOpen;
    current = this;
    // The second argument makes this VFS the default.
    sqlite3_vfs_register(&vfs, 1);
}

FullDiskDatabase::~FullDiskDatabase()
{
    sqlite3_vfs_unregister(&vfs);
    // Makes the system VFS the default again once the shim is gone.
    sqlite3_vfs_register(system, 1);
    current = nullptr;
}
