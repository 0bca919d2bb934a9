// The current user's registry stand-in: keys, typed values and transactions in one SQLite file that
// several processes (the program, a second instance, vexa-reg, the OpenLab agent) share.
#pragma once

#include "platform/RegStatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One typed value. Texts are REG_SZ or REG_EXPAND_SZ, numbers REG_DWORD or REG_QWORD.
struct RegValue {
    DWORD type = REG_NONE;
    QString text;
    quint64 number = 0;
    QByteArray bytes;

    static RegValue string(const QString& text, DWORD type = REG_SZ);
    static RegValue dword(DWORD value);
    static RegValue qword(ULONGLONG value);
    static RegValue binary(const QByteArray& bytes);
};

struct RegNamedValue {
    QString name;
    RegValue value;
};

// Every operation reads or writes the file at once: nothing is cached, since another process may
// write at any time. Names are bound parameters; key and value names compare without regard to case
// (Unicode case folding) and keep the case they were created with. A busy or failed database makes the
// operation fail with a code, never throw. Key handles are the keys' row ids, never reused, so a handle
// to a deleted key stays dead.
class RegistryDatabase {
public:
    static constexpr int DefaultBusyTimeoutMs = 200;

    // Opens (and on first use creates, with its parent folders) the database file. A file that cannot be
    // opened now is tried again by the next operation; a damaged file is left as it is, and every
    // operation fails with SQLite's reason ("database disk image is malformed") in lastError().
    // The settings are the user's alone: the folders from `privateTop` (by default the database's own
    // folder) down to the database's folder must be the user's own that nobody else can write, and the
    // file a regular file of the user's, not a link. Otherwise nothing is made, read or written there,
    // and every operation fails with the reason in lastError() and refusal().
    explicit RegistryDatabase(const QString& fileName, int busyTimeoutMs = DefaultBusyTimeoutMs,
                              const QString& privateTop = QString());
    ~RegistryDatabase();
    RegistryDatabase(const RegistryDatabase&) = delete;
    RegistryDatabase& operator=(const RegistryDatabase&) = delete;

    QString fileName() const { return file; }
    bool isOpen();
    // The SQLite message of the last failure, for diagnostics.
    QString lastError() const { return errorText; }
    // Why the database or its folder is not used because another user could reach it (the folder or
    // the file is theirs, others can write the folder, the file is a link); empty otherwise.
    QString refusal() const { return refusalText; }

    // Keys by path below `parent`: the components are checked by the caller (RegKey).
    LONG openKey(HKEY parent, const QStringList& components, HKEY* key);
    LONG createKey(HKEY parent, const QStringList& components, HKEY* key, bool* created = nullptr);
    // Deletes the key at the path with its values; with `recursive` also everything below it, else a
    // key that has subkeys is refused with ERROR_ACCESS_DENIED. The root cannot be deleted.
    LONG deleteKey(HKEY parent, const QStringList& components, bool recursive);
    bool keyExists(HKEY key);
    // Subkeys in a fixed order, sorted by folded name.
    LONG enumKey(HKEY key, int index, QString* name);

    LONG queryValue(HKEY key, const QString& name, RegValue* value);
    LONG setValue(HKEY key, const QString& name, const RegValue& value);
    LONG deleteValue(HKEY key, const QString& name);
    // Every value of a key, sorted by folded name.
    LONG listValues(HKEY key, std::vector<RegNamedValue>* values);

    // A transaction holds the write lock from its start, so that a read and the write that depends on
    // it see no other writer in between; transactions nest (inner ones are savepoints). A failed commit
    // rolls back.
    LONG beginTransaction();
    LONG commitTransaction();
    void rollbackTransaction();
    int transactionDepth() const { return depth; }

    // Test hook: the n-th write from now (value or key written or deleted, or the commit of an outer
    // transaction) fails with ERROR_REGISTRY_IO_FAILED; 0 disarms. writeCount() counts every write
    // attempted so far, so a test can first count the writes of an operation and then fail each in turn.
    void failNthWrite(int n) { writesUntilFailure = n; }
    int writeCount() const { return writes; }
    // Test hook: runs whenever this connection leaves the database free for another writer (after each
    // operation outside a transaction, after each outer transaction), the moments at which another
    // process may write; a test plays that process in it, on a connection of its own.
    void setReleaseHook(std::function<void()> hook) { releaseHook = std::move(hook); }

    // Folded form of a name, as names are compared.
    static QString fold(const QString& name);

private:
    class Statement;
    class Scope;

    bool open();
    // The folders and the file as open() may use them; false with errorText (and refusalText) set.
    bool mayUse();
    // An existing file is looked at through a read-only connection before it is opened for writing,
    // so that a damaged one is never written to (setting up the tables would) and stays as it is for
    // the operator or support to recover. False, with SQLite's reason, when it is damaged or cannot
    // be read now. What a transaction stopped part-way left behind is rolled back before the look.
    bool checkIntact();
    // PRAGMA quick_check on a read-only connection: SQLITE_OK, SQLITE_CORRUPT, or the failure's extended
    // code, with SQLite's reason.
    int quickCheck(QString& reason) const;
    // Rolls back what a transaction stopped part-way left in the file, from its hot rollback journal.
    void rollBackStoppedTransaction() const;
    void close();
    bool createSchema();
    LONG fail(int sqliteCode);
    // True inside a transaction that SQLite has rolled back by itself (after a full disk, for one):
    // nothing more may go in until the caller ends it.
    bool transactionGivenUp() const;
    // Before every write: the test hook's count, and a refusal once SQLite has ended the transaction.
    LONG countWrite();
    LONG exec(const char* sql);
    // Runs a rollback or release after a failure without taking the place of that failure's reason.
    void undo(const char* sql);
    LONG findChild(HKEY parent, const QString& name, HKEY* child);
    LONG resolve(HKEY parent, const QStringList& components, HKEY* key);
    void released();

    QString file;
    QString reached; // the file by the path its folder was reached on, without links
    int busyTimeoutMs;
    QString privateTop;
    QString refusalText;
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements; // prepared once per SQL text
    int depth = 0;
    int writes = 0;
    int writesUntilFailure = 0;
    std::function<void()> releaseHook;
    bool inReleaseHook = false;
    QString errorText;
    // Where the last enumeration stopped: key, index and folded name returned.
    struct EnumPosition {
        HKEY key = 0;
        int index = -1;
        QString folded;
    } enumPosition;
};

// A transaction for one store: begun on construction, rolled back on destruction unless committed.
class RegTransaction {
public:
    explicit RegTransaction(RegistryDatabase& database);
    ~RegTransaction();
    RegTransaction(const RegTransaction&) = delete;
    RegTransaction& operator=(const RegTransaction&) = delete;

    LONG status() const { return beginStatus; }
    bool isActive() const { return active; }
    LONG commit();
    void rollback();

private:
    RegistryDatabase& database;
    LONG beginStatus;
    bool active;
};
