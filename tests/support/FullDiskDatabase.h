// A full disk under SQLite, for the registry's tests: while `full` is set, every write to a
// write-ahead file fails with SQLITE_FULL, as it does when the disk has no room for the file to grow.
// SQLite then rolls the transaction back by itself, as it does on a real full disk. Made the default
// VFS for its lifetime, so a database opened meanwhile goes through it; only one may live at a time.
#pragma once

#include <sqlite3.h>

class FullDiskDatabase {
public:
    FullDiskDatabase();
    ~FullDiskDatabase();
    FullDiskDatabase(const FullDiskDatabase&) = delete;
    FullDiskDatabase& operator=(const FullDiskDatabase&) = delete;

    bool full = false;
    // Writes refused so far.
    int refusedWrites = 0;

private:
    sqlite3_vfs vfs {};
    sqlite3_vfs* system = nullptr;
};
