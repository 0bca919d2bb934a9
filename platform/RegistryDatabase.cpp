// Registry stand-in on SQLite.
#include "platform/RegistryDatabase.h"

#include "platform/OtherWriters.h"
#include "platform/PrivateFiles.h"
#include "platform/SystemText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sqlite3.h>

#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

RegValue RegValue::string(const QString& text, DWORD type)
{
    RegValue v;
    v.type = type;
    v.text = text;
    return v;
}

RegValue RegValue::dword(DWORD value)
{
    RegValue v;
    v.type = REG_DWORD;
    v.number = value;
    return v;
}

RegValue RegValue::qword(ULONGLONG value)
{
    RegValue v;
    v.type = REG_QWORD;
    v.number = value;
    return v;
}

RegValue RegValue::binary(const QByteArray& bytes)
{
    RegValue v;
    v.type = REG_BINARY;
    v.bytes = bytes;
    return v;
}

// A prepared statement taken from the cache for one use: bound, stepped, then reset on destruction.
class RegistryDatabase::Statement {
public:
    Statement(RegistryDatabase& owner, const char* sql) : owner(owner)
    {
        auto found = owner.statements.find(std::string_view(sql));
        if (found != owner.statements.end()) {
            stmt = found->second;
            return;
        }
        const int rc = sqlite3_prepare_v2(owner.db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            status = owner.fail(rc);
            sqlite3_finalize(stmt);
            stmt = nullptr;
            return;
        }
        owner.statements.emplace(sql, stmt);
    }
    ~Statement()
    {
        if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
        // Outside a transaction every statement is one of its own.
        if (owner.depth == 0)
            owner.released();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt != nullptr; }
    LONG prepareStatus() const { return status; }

    Statement& bind(int index, qint64 value)
    {
        if (stmt)
            sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    Statement& bind(int index, const QString& text)
    {
        if (stmt) {
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& bindBlob(int index, const QByteArray& bytes)
    {
        // A zero-length blob must still be a blob, not NULL.
        if (stmt)
            sqlite3_bind_blob(stmt, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return stmt ? sqlite3_step(stmt) : SQLITE_MISUSE; }

    qint64 integer(int column) const { return sqlite3_column_int64(stmt, column); }
    QString text(int column) const
    {
        // A text is read back as it was written: QString::fromUtf8 would drop a leading U+FEFF.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return utf8(QByteArrayView(data, sqlite3_column_bytes(stmt, column)));
    }
    QByteArray blob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QByteArray(data, sqlite3_column_bytes(stmt, column));
    }

private:
    RegistryDatabase& owner;
    sqlite3_stmt* stmt = nullptr;
    LONG status = ERROR_SUCCESS;
};

// Groups the statements of one operation: a transaction of its own when none is open (immediate for
// writers, so that the write lock is taken before the first read), else a savepoint.
class RegistryDatabase::Scope {
public:
    Scope(RegistryDatabase& owner, bool writes) : owner(owner)
    {
        if (!owner.isOpen()) {
            status = ERROR_REGISTRY_IO_FAILED;
            return;
        }
        if (owner.depth == 0) {
            status = owner.exec(writes ? "BEGIN IMMEDIATE" : "BEGIN");
            outer = true;
        } else if (writes && owner.transactionGivenUp()) {
            // Outside a transaction a savepoint starts one of its own, which its release would commit
            // while the caller's transaction reports failure.
            status = ERROR_REGISTRY_IO_FAILED;
        } else {
            status = owner.exec("SAVEPOINT operation");
        }
        active = status == ERROR_SUCCESS;
        if (active)
            ++owner.depth;
    }
    ~Scope()
    {
        if (active)
            finish(false);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    LONG status = ERROR_SUCCESS;

    // Ends the scope with the operation's result: kept on success, undone on failure.
    LONG end(LONG result)
    {
        if (!active)
            return result;
        const LONG finished = finish(result == ERROR_SUCCESS);
        return result == ERROR_SUCCESS ? finished : result;
    }

private:
    LONG finish(bool keep)
    {
        active = false;
        --owner.depth;
        if (outer) {
            const LONG rc = keep ? owner.exec("COMMIT") : ERROR_SUCCESS;
            if (!keep || rc != ERROR_SUCCESS)
                owner.undo("ROLLBACK");
            owner.released();
            return rc;
        }
        if (keep)
            return owner.exec("RELEASE operation");
        owner.undo("ROLLBACK TO operation");
        owner.undo("RELEASE operation");
        return ERROR_SUCCESS;
    }

    RegistryDatabase& owner;
    bool outer = false;
    bool active = false;
};

RegistryDatabase::RegistryDatabase(const QString& fileName, int busyTimeoutMs, const QString& privateTop)
    : file(fileName), busyTimeoutMs(busyTimeoutMs), privateTop(privateTop)
{
    open();
}

RegistryDatabase::~RegistryDatabase()
{
    while (depth > 0)
        rollbackTransaction();
    close();
}

QString RegistryDatabase::fold(const QString& name)
{
    return name.toCaseFolded();
}

bool RegistryDatabase::isOpen()
{
    return db != nullptr || open();
}

bool RegistryDatabase::open()
{
    if (db)
        return true;
    if (!mayUse())
        return false;
    // The settings and methods are the user's alone. SQLite gives its -wal and -shm files the mode of
    // the database file, so a database made private here keeps them private too.
    if (!QFileInfo::exists(reached)) {
        QFile created(reached);
        if (!created.open(QIODevice::ReadWrite | QIODevice::NewOnly, PrivateFilePermissions)
            && !QFileInfo::exists(reached)) {
            errorText = QString("cannot create %1: %2").arg(file, created.errorString());
            return false;
        }
    }
    // An empty file holds nothing yet: SQLite takes it as a new database, and so does this.
    if (QFileInfo(reached).size() > 0 && !checkIntact())
        return false;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(reached).constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        errorText = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString("cannot open %1").arg(file);
        sqlite3_close(handle);
        return false;
    }
    db = handle;
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 0);
    if (!createSchema()) {
        close();
        return false;
    }
    return true;
}

bool RegistryDatabase::mayUse()
{
    refusalText.clear();
    const QString folder = QFileInfo(file).absolutePath();
    GuardedSaveFile::Folder judged;
    const FolderRefusal refused = preparePrivateFolder(privateTop.isEmpty() ? folder : privateTop, folder, nullptr, &judged);
    if (refused.otherUsers) {
        refusalText = errorText = refused.reason;
        return false;
    }
    if (refused.refused()) {
        errorText = refused.reason;
        return false;
    }
    // SQLite, told to follow no link, refuses one anywhere on the path: it opens the file by the path the
    // walk reached, through the links the walk judged (the operator's, the administrator's).
    reached = judged.path + "/" + QFileInfo(file).fileName();
    // Another user's database would hand them the settings and the methods, in both directions.
    struct stat info {};
    if (::lstat(QFile::encodeName(reached).constData(), &info) != 0)
        return true;
    if (S_ISLNK(info.st_mode))
        refusalText = "it is a symbolic link, which is not followed";
    else if (info.st_uid != ::geteuid())
        refusalText = belongsToAnotherUser("it", info.st_uid);
    if (!refusalText.isEmpty()) {
        errorText = refusalText;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        errorText = "it is not a regular file";
        return false;
    }
    return true;
}

bool RegistryDatabase::checkIntact()
{
    QString reason;
    int rc = quickCheck(reason);
    // A stop inside a transaction that writes through a rollback journal (the first one, which makes
    // the database, does) leaves that journal hot beside the file, and only a connection that may write
    // can roll it back, as SQLite does for every such connection. What the stop left is rolled back
    // first; only a file still damaged after that is damaged.
    if (rc == SQLITE_READONLY_ROLLBACK) {
        rollBackStoppedTransaction();
        rc = quickCheck(reason);
    }
    if (rc != SQLITE_OK)
        errorText = reason;
    return rc == SQLITE_OK;
}

int RegistryDatabase::quickCheck(QString& reason) const
{
    // A read-only connection writes nothing to the file, whatever state it is in.
    sqlite3* reader = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(reached).constData(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(reader, busyTimeoutMs);
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(reader, "PRAGMA quick_check(1)", -1, &check, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check);
            if (rc == SQLITE_ROW) {
                // The check names the first damaged page; the reason is SQLite's word for any damage.
                const auto* result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
                rc = qstrcmp(result, "ok") == 0 ? SQLITE_OK : SQLITE_CORRUPT;
                if (rc != SQLITE_OK)
                    reason = QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
            }
        }
        if (rc != SQLITE_OK && reason.isEmpty()) {
            reason = QString::fromUtf8(sqlite3_errmsg(reader));
            rc = sqlite3_extended_errcode(reader);
        }
        sqlite3_finalize(check);
    } else {
        reason = QString::fromUtf8(reader ? sqlite3_errmsg(reader) : sqlite3_errstr(rc));
    }
    sqlite3_close(reader);
    return rc;
}

void RegistryDatabase::rollBackStoppedTransaction() const
{
    // The first read of a connection that may write rolls the hot journal back. Nothing else is written:
    // the file is not made, and a write-ahead file beside it is not folded in when the connection closes.
    sqlite3* writer = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(reached).constData(), &writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                        nullptr)
        == SQLITE_OK) {
        sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(writer, busyTimeoutMs);
        sqlite3_exec(writer, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    }
    sqlite3_close(writer);
}

void RegistryDatabase::close()
{
    for (auto& [sql, stmt] : statements)
        sqlite3_finalize(stmt);
    statements.clear();
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

bool RegistryDatabase::createSchema()
{
    // Key 1 is HKEY_CURRENT_USER; AUTOINCREMENT keeps the ids of deleted keys from coming back, so an
    // old handle never reaches a new key.
    static const char* const statementsToRun[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "CREATE TABLE IF NOT EXISTS keys("
        " id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " parent INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " folded TEXT NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS keys_by_name ON keys(parent, folded)",
        "CREATE TABLE IF NOT EXISTS vals("
        " key INTEGER NOT NULL,"
        " name TEXT NOT NULL,"
        " folded TEXT NOT NULL,"
        " type INTEGER NOT NULL,"
        " data,"
        " PRIMARY KEY(key, folded)) WITHOUT ROWID",
        "INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES(1, 0, 'HKEY_CURRENT_USER', '')",
    };
    for (const char* sql : statementsToRun) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            errorText = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            return false;
        }
    }
    return true;
}

LONG RegistryDatabase::fail(int sqliteCode)
{
    errorText = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(sqliteCode));
    const int primary = sqliteCode & 0xff;
    return (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) ? ERROR_BUSY : ERROR_REGISTRY_IO_FAILED;
}

bool RegistryDatabase::transactionGivenUp() const
{
    return depth > 0 && db && sqlite3_get_autocommit(db);
}

LONG RegistryDatabase::countWrite()
{
    // After some failures (a full disk among them) SQLite rolls the whole transaction back by itself. A
    // write after that would go in on its own, outside the transaction its caller counts on, so it
    // fails as well, with the reason of the failure that ended the transaction.
    if (transactionGivenUp())
        return ERROR_REGISTRY_IO_FAILED;
    ++writes;
    if (writesUntilFailure > 0 && --writesUntilFailure == 0) {
        errorText = "write failed (test hook)";
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

void RegistryDatabase::released()
{
    if (!releaseHook || inReleaseHook)
        return;
    inReleaseHook = true;
    releaseHook();
    inReleaseHook = false;
}

LONG RegistryDatabase::exec(const char* sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? ERROR_SUCCESS : fail(rc);
}

void RegistryDatabase::undo(const char* sql)
{
    // SQLite rolls a transaction back by itself after some failures (a full disk among them), and the
    // undo then fails as well ("cannot rollback - no transaction is active"); the reason that counts is
    // the failure that made the undo necessary, so it stays.
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

LONG RegistryDatabase::findChild(HKEY parent, const QString& name, HKEY* child)
{
    Statement st(*this, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
    if (!st.ok())
        return st.prepareStatus();
    st.bind(1, parent).bind(2, fold(name));
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        *child = st.integer(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : fail(rc);
}

LONG RegistryDatabase::resolve(HKEY parent, const QStringList& components, HKEY* key)
{
    if (parent <= 0)
        return ERROR_INVALID_HANDLE;
    if (!keyExists(parent))
        return ERROR_KEY_DELETED;
    HKEY current = parent;
    for (const QString& component : components) {
        const LONG rc = findChild(current, component, &current);
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    *key = current;
    return ERROR_SUCCESS;
}

bool RegistryDatabase::keyExists(HKEY key)
{
    if (!isOpen())
        return false;
    Statement st(*this, "SELECT 1 FROM keys WHERE id = ?1");
    return st.ok() && st.bind(1, key).step() == SQLITE_ROW;
}

LONG RegistryDatabase::openKey(HKEY parent, const QStringList& components, HKEY* key)
{
    Scope scope(*this, false);
    if (scope.status != ERROR_SUCCESS)
        return scope.status;
    return scope.end(resolve(parent, components, key));
}

LONG RegistryDatabase::createKey(HKEY parent, const QStringList& components, HKEY* key, bool* created)
{
    if (created)
        *created = false;
    Scope scope(*this, true);
    if (scope.status != ERROR_SUCCESS)
        return scope.status;
    HKEY current = 0;
    LONG rc = resolve(parent, {}, &current);
    for (int i = 0; rc == ERROR_SUCCESS && i < components.size(); ++i) {
        const QString& component = components[i];
        rc = findChild(current, component, &current);
        if (rc != ERROR_FILE_NOT_FOUND)
            continue;
        rc = countWrite();
        if (rc != ERROR_SUCCESS)
            break;
        Statement st(*this, "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
        if (!st.ok()) {
            rc = st.prepareStatus();
            break;
        }
        const int step = st.bind(1, current).bind(2, component).bind(3, fold(component)).step();
        if (step != SQLITE_DONE) {
            rc = fail(step);
            break;
        }
        current = sqlite3_last_insert_rowid(db);
        if (created)
            *created = true;
    }
    rc = scope.end(rc);
    if (rc == ERROR_SUCCESS)
        *key = current;
    else if (created)
        *created = false;
    return rc;
}

LONG RegistryDatabase::deleteKey(HKEY parent, const QStringList& components, bool recursive)
{
    Scope scope(*this, true);
    if (scope.status != ERROR_SUCCESS)
        return scope.status;
    HKEY key = 0;
    LONG rc = resolve(parent, components, &key);
    if (rc == ERROR_SUCCESS && key == HKEY_CURRENT_USER)
        rc = ERROR_ACCESS_DENIED;
    if (rc == ERROR_SUCCESS && !recursive) {
        QString first;
        if (enumKey(key, 0, &first) == ERROR_SUCCESS)
            rc = ERROR_ACCESS_DENIED;
    }
    if (rc == ERROR_SUCCESS)
        rc = countWrite();
    if (rc == ERROR_SUCCESS) {
        static const char* const deletes[] = {
            "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
            " DELETE FROM vals WHERE key IN (SELECT id FROM sub)",
            "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id)"
            " DELETE FROM keys WHERE id IN (SELECT id FROM sub)",
        };
        for (const char* sql : deletes) {
            Statement st(*this, sql);
            if (!st.ok()) {
                rc = st.prepareStatus();
                break;
            }
            const int step = st.bind(1, key).step();
            if (step != SQLITE_DONE) {
                rc = fail(step);
                break;
            }
        }
    }
    return scope.end(rc);
}

LONG RegistryDatabase::enumKey(HKEY key, int index, QString* name)
{
    if (!isOpen())
        return ERROR_REGISTRY_IO_FAILED;
    if (index < 0)
        return ERROR_NO_MORE_ITEMS;
    // Enumerations run from index 0 upward: the next index starts after the name the last call
    // returned instead of counting the rows again. Only the position is remembered; the rows are read
    // each time.
    const bool next = enumPosition.key == key && enumPosition.index + 1 == index;
    Statement st(*this, next ? "SELECT name, folded FROM keys WHERE parent = ?1 AND folded > ?2 ORDER BY folded LIMIT 1"
                             : "SELECT name, folded FROM keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2");
    if (!st.ok())
        return st.prepareStatus();
    st.bind(1, key);
    if (next)
        st.bind(2, enumPosition.folded);
    else
        st.bind(2, index);
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        *name = st.text(0);
        enumPosition = {key, index, st.text(1)};
        return ERROR_SUCCESS;
    }
    enumPosition = {};
    return rc == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : fail(rc);
}

namespace {
// The stored column back into a value of its type.
template <typename Row>
RegValue valueFromRow(const Row& row, DWORD type, int column)
{
    RegValue v;
    v.type = type;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        v.text = row.text(column);
        break;
    case REG_DWORD:
        v.number = quint32(row.integer(column));
        break;
    case REG_QWORD:
        v.number = quint64(row.integer(column));
        break;
    default:
        v.bytes = row.blob(column);
        break;
    }
    return v;
}
}

LONG RegistryDatabase::queryValue(HKEY key, const QString& name, RegValue* value)
{
    if (!isOpen())
        return ERROR_REGISTRY_IO_FAILED;
    Statement st(*this, "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2");
    if (!st.ok())
        return st.prepareStatus();
    const int rc = st.bind(1, key).bind(2, fold(name)).step();
    if (rc == SQLITE_ROW) {
        *value = valueFromRow(st, DWORD(st.integer(0)), 1);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : fail(rc);
}

LONG RegistryDatabase::setValue(HKEY key, const QString& name, const RegValue& value)
{
    if (!isOpen())
        return ERROR_REGISTRY_IO_FAILED;
    // Only the key's existence is checked with the write, so a handle to a deleted key writes nothing;
    // an existing value keeps the case of its name.
    Statement st(*this,
                 "INSERT INTO vals(key, name, folded, type, data)"
                 " SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS(SELECT 1 FROM keys WHERE id = ?1)"
                 " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    if (!st.ok())
        return st.prepareStatus();
    st.bind(1, key).bind(2, name).bind(3, fold(name)).bind(4, qint64(value.type));
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        st.bind(5, value.text);
        break;
    case REG_DWORD:
        st.bind(5, qint64(quint32(value.number)));
        break;
    case REG_QWORD:
        st.bind(5, qint64(value.number));
        break;
    case REG_BINARY:
        st.bindBlob(5, value.bytes);
        break;
    default:
        return ERROR_INVALID_PARAMETER;
    }
    const LONG counted = countWrite();
    if (counted != ERROR_SUCCESS)
        return counted;
    const int rc = st.step();
    if (rc != SQLITE_DONE)
        return fail(rc);
    return sqlite3_changes(db) > 0 ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG RegistryDatabase::deleteValue(HKEY key, const QString& name)
{
    if (!isOpen())
        return ERROR_REGISTRY_IO_FAILED;
    const LONG counted = countWrite();
    if (counted != ERROR_SUCCESS)
        return counted;
    Statement st(*this, "DELETE FROM vals WHERE key = ?1 AND folded = ?2");
    if (!st.ok())
        return st.prepareStatus();
    const int rc = st.bind(1, key).bind(2, fold(name)).step();
    if (rc != SQLITE_DONE)
        return fail(rc);
    return sqlite3_changes(db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegistryDatabase::listValues(HKEY key, std::vector<RegNamedValue>* values)
{
    values->clear();
    if (!isOpen())
        return ERROR_REGISTRY_IO_FAILED;
    Statement st(*this, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY folded");
    if (!st.ok())
        return st.prepareStatus();
    st.bind(1, key);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW)
        values->push_back({st.text(0), valueFromRow(st, DWORD(st.integer(1)), 2)});
    return rc == SQLITE_DONE ? ERROR_SUCCESS : fail(rc);
}

LONG RegistryDatabase::beginTransaction()
{
    if (!isOpen())
        return ERROR_REGISTRY_IO_FAILED;
    // A nested transaction in one that SQLite gave up would be a new outer one, committed on its own.
    if (transactionGivenUp())
        return ERROR_REGISTRY_IO_FAILED;
    const LONG rc = exec(depth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
    if (rc == ERROR_SUCCESS)
        ++depth;
    return rc;
}

LONG RegistryDatabase::commitTransaction()
{
    if (depth == 0)
        return ERROR_INVALID_PARAMETER;
    if (depth > 1) {
        --depth;
        return exec("RELEASE nested");
    }
    LONG rc = countWrite();
    if (rc == ERROR_SUCCESS)
        rc = exec("COMMIT");
    if (rc != ERROR_SUCCESS) {
        undo("ROLLBACK");
        depth = 0;
        released();
        return rc;
    }
    depth = 0;
    released();
    return ERROR_SUCCESS;
}

void RegistryDatabase::rollbackTransaction()
{
    if (depth == 0)
        return;
    if (depth > 1) {
        undo("ROLLBACK TO nested");
        undo("RELEASE nested");
        --depth;
        return;
    }
    undo("ROLLBACK");
    depth = 0;
    released();
}

RegTransaction::RegTransaction(RegistryDatabase& database)
    : database(database), beginStatus(database.beginTransaction()), active(beginStatus == ERROR_SUCCESS)
{
}

RegTransaction::~RegTransaction()
{
    rollback();
}

LONG RegTransaction::commit()
{
    if (!active)
        return beginStatus == ERROR_SUCCESS ? ERROR_INVALID_PARAMETER : beginStatus;
    active = false;
    return database.commitTransaction();
}

void RegTransaction::rollback()
{
    if (active)
        database.rollbackTransaction();
    active = false;
}
