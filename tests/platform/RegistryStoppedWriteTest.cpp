// A settings database whose writer was stopped part-way (killed, or the machine stopped) inside a
// transaction that writes through a rollback journal, as the first one, which makes the database, does:
// the journal is left hot beside the file, and the next open rolls back what the stop left before it
// looks at the file. A writer in a process of its own is stopped before each of its changes to a file.
#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"
#include "support/DamagedDatabase.h"
#include "support/TestFiles.h"
#include "support/VexaReg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file system in front of the system's that ends the process before one of its changes to a file (a
// write, a cut, a flush or a removal), as a kill at that moment does: what the changes before it wrote
// stays in the files, nothing after it happens.
namespace stopping {
sqlite3_vfs* system = nullptr;
sqlite3_vfs vfs;
int changesLeft = -1;         // the changes still let through; -1: all
bool beforeJournalGoes = false; // stop instead where a committed transaction removes its journal
int changes = 0;

void changeComing()
{
    if (changesLeft == 0)
        ::_exit(0);
    if (changesLeft > 0)
        --changesLeft;
    ++changes;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

const sqlite3_io_methods* methodsOf(sqlite3_file* file)
{
    return realOf(file)->pMethods;
}

int close(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    const int rc = real->pMethods->xClose(real);
    sqlite3_free(real);
    return rc;
}
int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return methodsOf(f)->xRead(realOf(f), buffer, amount, offset);
}
int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    changeComing();
    return methodsOf(f)->xWrite(realOf(f), buffer, amount, offset);
}
int truncate(sqlite3_file* f, sqlite3_int64 size)
{
    changeComing();
    return methodsOf(f)->xTruncate(realOf(f), size);
}
int sync(sqlite3_file* f, int flags)
{
    changeComing();
    return methodsOf(f)->xSync(realOf(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return methodsOf(f)->xFileSize(realOf(f), size);
}
int lock(sqlite3_file* f, int level)
{
    return methodsOf(f)->xLock(realOf(f), level);
}
int unlock(sqlite3_file* f, int level)
{
    return methodsOf(f)->xUnlock(realOf(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out)
{
    return methodsOf(f)->xCheckReservedLock(realOf(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return methodsOf(f)->xFileControl(realOf(f), op, arg);
}
int sectorSize(sqlite3_file* f)
{
    return methodsOf(f)->xSectorSize(realOf(f));
}
int deviceCharacteristics(sqlite3_file* f)
{
    return methodsOf(f)->xDeviceCharacteristics(realOf(f));
}
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return methodsOf(f)->xShmMap(realOf(f), region, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return methodsOf(f)->xShmLock(realOf(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f)
{
    methodsOf(f)->xShmBarrier(realOf(f));
}
int shmUnmap(sqlite3_file* f, int deleteFlag)
{
    return methodsOf(f)->xShmUnmap(realOf(f), deleteFlag);
}
int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return methodsOf(f)->xFetch(realOf(f), offset, amount, out);
}
int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return methodsOf(f)->xUnfetch(realOf(f), offset, page);
}

const sqlite3_io_methods methods = {3,        close,     read,        write,       truncate,          sync,
                                    fileSize, lock,      unlock,      checkReservedLock, fileControl, sectorSize,
                                    deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, fetch, unfetch};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<File*>(file);
    shim->base.pMethods = nullptr;
    shim->real = static_cast<sqlite3_file*>(sqlite3_malloc(system->szOsFile));
    if (!shim->real)
        return SQLITE_NOMEM;
    const int rc = system->xOpen(system, name, shim->real, flags, outFlags);
    if (rc != SQLITE_OK || !shim->real->pMethods) {
        sqlite3_free(shim->real);
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    shim->base.pMethods = &methods;
    return SQLITE_OK;
}

int remove(sqlite3_vfs*, const char* name, int syncFolder)
{
    if (beforeJournalGoes && QByteArray(name).endsWith("-journal"))
        ::_exit(0);
    changeComing();
    return system->xDelete(system, name, syncFolder);
}

// In the child process only: every connection from now on goes through it.
void install(int letThrough, bool stopBeforeJournalGoes)
{
    system = sqlite3_vfs_find(nullptr);
    vfs = *system;
    vfs.zName = "stopping";
    vfs.szOsFile = sizeof(File);
    vfs.xOpen = open;
    vfs.xDelete = remove;
    changesLeft = letThrough;
    beforeJournalGoes = stopBeforeJournalGoes;
    sqlite3_vfs_register(&vfs, 1);
}
}

// Runs `write` in a process of its own that is stopped before its change number `letThrough` (counted
// from 0; -1 lets every change through), or where it would remove a committed transaction's journal.
// Exit code: 0 stopped, 1 done. `counted`, when given, receives the changes of a run let through whole.
int runStopped(int letThrough, bool beforeJournalGoes, const std::function<void()>& write, const QString& counted = {})
{
    const pid_t child = ::fork();
    if (child == 0) {
        stopping::install(letThrough, beforeJournalGoes);
        write();
        if (!counted.isEmpty())
            writeFile(counted, QByteArray::number(stopping::changes));
        ::_exit(1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void removeDatabase(const QString& file)
{
    for (const char* side : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + side);
}

const QString InstrumentKey = "Software\\KelstromLabs\\Vexa\\Instrument";

QString storedText(RegistryDatabase& db, const QString& name)
{
    RegKey key(&db);
    QString value;
    ULONG room = 200;
    if (key.Open(HKEY_CURRENT_USER, InstrumentKey, KEY_READ) != ERROR_SUCCESS
        || key.QueryStringValue(name, value, &room) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

} // namespace

// The first use of the settings: the database made, the settings key and a value stored, the
// connection closed. Stopped before each of its changes to a file, the next open takes the database
// as it was before the transaction that the stop cut (SQLite's own rollback, which a read-only look
// cannot make) and stores what is saved next; vexa-reg does so too.
TEST(RegistryStoppedWrite, AStopAtAnyChangeOfTheFirstUseLeavesADatabaseTheNextOpenUses)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/config/KelstromLabs/registry.sqlite";
    auto firstUse = [&] {
        RegistryDatabase db(file);
        RegKey key(&db);
        key.Create(HKEY_CURRENT_USER, InstrumentKey);
        key.SetStringValue("HPLCType", "Waters");
    };
    const QString counted = dir.path() + "/changes";
    ASSERT_EQ(runStopped(-1, false, firstUse, counted), 1);
    const int changes = readFile(counted).toInt();
    ASSERT_GT(changes, 5);

    int hotJournals = 0;
    for (int stop = 0; stop <= changes; ++stop) {
        SCOPED_TRACE(stop);
        removeDatabase(file);
        const int exit = runStopped(stop, false, firstUse);
        ASSERT_EQ(exit, stop < changes ? 0 : 1);
        const bool hot = QFileInfo(file + "-journal").size() > 0 && QFileInfo(file).size() > 0;
        hotJournals += hot;
        // The tool opens the database as the program does: the first to come after the stop mends it.
        if (hot) {
            const VexaRegResult set = runVexaReg(file, {"set", InstrumentKey, "InstrumentLabel", "sz", "North"});
            EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
        }
        {
            RegistryDatabase db(file);
            ASSERT_TRUE(db.isOpen()) << db.lastError().toStdString();
            // Stored as a whole or not at all.
            const QString stored = storedText(db, "HPLCType");
            EXPECT_TRUE(stored == "Waters" || stored == "<none>") << stored.toStdString();
            if (exit == 1) {
                EXPECT_EQ(stored, "Waters");
            }
            if (!hot) {
                RegKey key(&db);
                ASSERT_EQ(key.Create(HKEY_CURRENT_USER, InstrumentKey), ERROR_SUCCESS);
                ASSERT_EQ(key.SetStringValue("InstrumentLabel", "North"), ERROR_SUCCESS);
            }
            EXPECT_EQ(storedText(db, "InstrumentLabel"), "North");
        }
        EXPECT_FALSE(QFileInfo::exists(file + "-journal"));
    }
    // The stops this is about: the file written, its journal not yet removed.
    EXPECT_GT(hotJournals, 0);
}

// A database in rollback-journal mode (as an older file or another tool may leave it) whose writer was
// stopped just before it removed the journal of a committed change: the change is rolled back and the
// file used, also where its folder is reached through the operator's own link (a settings folder moved
// to another disk), where the rollback goes through the path the walk reached. A page that is damaged
// besides, which the journal does not hold, stays damaged after the rollback, and that database is
// reported as damaged, kept as the rollback left it.
TEST(RegistryStoppedWrite, AHotJournalIsRolledBackAndOnlyADatabaseStillDamagedAfterItIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/disk2/config"));
    ASSERT_TRUE(QFile::link(dir.path() + "/disk2/config", dir.path() + "/config"));
    const QString good = dir.path() + "/good.sqlite";
    writeFilledDatabase(good);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(good).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray before = readFile(good);
    const struct {
        const char* name;
        bool damaged;
        const char* file; // in the temporary folder
    } cases[] = {
        {"only the stopped change", false, "stopped.sqlite"},
        {"a torn page besides", true, "damaged.sqlite"},
        {"only the stopped change, through the operator's link", false, "config/stopped.sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.path() + "/" + c.file;
        writeFile(file, before);
        const int exit = runStopped(-1, true, [&] {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(file).constData(), &db);
            sqlite3_exec(db, "UPDATE vals SET data = 'Other' WHERE folded = 'hplctype'", nullptr, nullptr, nullptr);
        });
        ASSERT_EQ(exit, 0);
        ASSERT_GT(QFileInfo(file + "-journal").size(), 0);
        ASSERT_NE(readFile(file), before) << "the change is in the file";
        // The page is one the stopped change did not touch, so the journal holds no copy of it.
        QByteArray rolledBack = before;
        if (c.damaged) {
            QByteArray torn = readFile(file);
            const qsizetype page = torn.size() - 2 * 4096;
            ASSERT_EQ(torn.mid(page, 4096), before.mid(page, 4096));
            torn.replace(page, 4096, randomBytes(4096, 7));
            rolledBack.replace(page, 4096, randomBytes(4096, 7));
            writeFile(file, torn);
        }
        RegistryDatabase db(file);
        if (c.damaged) {
            EXPECT_FALSE(db.isOpen());
            EXPECT_EQ(db.lastError(), "database disk image is malformed");
            EXPECT_TRUE(readFile(file) == rolledBack) << "the file is as the rollback left it";
        } else {
            ASSERT_TRUE(db.isOpen()) << db.lastError().toStdString();
            EXPECT_EQ(storedText(db, "HPLCType"), "Waters");
        }
        EXPECT_FALSE(QFileInfo::exists(file + "-journal"));
    }
}
