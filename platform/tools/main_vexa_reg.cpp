// vexa-reg: reads and writes the registry stand-in from the command line, for operators, scripts and
// outside agents (the OpenLab hand-shake). Keys are paths under HKEY_CURRENT_USER.
#include "platform/Paths.h"
#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"

#include <QString>

#include <cstdio>

namespace {
// Exit codes: 0 on success, 1 when opening the database or a registry call fails, 2 for a command
// line that cannot be run, given after the usage text.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

void print(FILE* stream, const QString& text)
{
    // Text goes out as UTF-8 with one newline added, so a multi-line text such as the usage ends
    // with a single line break.
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

int usage(const QString& problem)
{
    // An empty problem prints only the synopsis, as for a call with no arguments; usage always
    // returns ExitUsage so callers can return its result directly.
    if (!problem.isEmpty())
        print(stderr, "vexa-reg: " + problem);
    print(stderr,
          "usage: vexa-reg get KEY NAME\n"
          "       vexa-reg set KEY NAME sz|dword|qword VALUE\n"
          "       vexa-reg delete KEY [NAME]\n"
          "       vexa-reg list KEY\n"
          "KEY is a path under HKEY_CURRENT_USER such as Software\\KelstromLabs\\Vexa\\Instrument.\n"
          "The database is $VEXA_REGISTRY or $XDG_CONFIG_HOME/KelstromLabs/registry.sqlite.");
    return ExitUsage;
}

// The key path without an optional root prefix; false when it is not a valid path.
bool keyPath(QString key, QString* path)
{
    // Either root name, in any case, is taken off: alone it leaves an empty path, the root itself;
    // followed by a backslash it leaves the rest, so "hkcu\Software\X" becomes "Software\X"; other
    // keys stay as given.
    for (const QString& root : {QString("HKEY_CURRENT_USER"), QString("HKCU")}) {
        if (key.compare(root, Qt::CaseInsensitive) == 0) {
            key.clear();
            break;
        }
        if (key.startsWith(root + "\\", Qt::CaseInsensitive)) {
            key = key.mid(root.size() + 1);
            break;
        }
    }
    QStringList components;
    // SplitPath only validates here: the components are discarded and the unsplit path is kept.
    if (RegKey::SplitPath(key, &components) != ERROR_SUCCESS)
        return false;
    *path = key;
    return true;
}

QString typeName(DWORD type)
{
    switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_QWORD: return "REG_QWORD";
    default: return QString::asprintf("type %u", type);
    }
}

QString valueText(const RegValue& v)
{
    switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return v.text;
    case REG_DWORD:
    case REG_QWORD:
        // Both widths print as unsigned decimal, so a DWORD of 0xFFFFFFFF prints 4294967295.
        return QString::asprintf("%llu", static_cast<unsigned long long>(v.number));
    default:
        // Other types print as hex bytes separated by spaces, such as "01 ab".
        return QString::fromLatin1(v.bytes.toHex(' '));
    }
}

int failure(const QString& what, LONG rc, RegistryDatabase& db)
{
    // The usual codes get words of their own; busy and unknown codes add the database's last error
    // text.
    QString reason;
    switch (rc) {
    case ERROR_FILE_NOT_FOUND: reason = "not found"; break;
    case ERROR_KEY_DELETED: reason = "the key was deleted meanwhile"; break;
    case ERROR_ACCESS_DENIED: reason = "refused"; break;
    case ERROR_BUSY: reason = "the registry database is busy: " + db.lastError(); break;
    default: reason = QString::asprintf("error %d: ", rc) + db.lastError(); break;
    }
    print(stderr, "vexa-reg: " + what + ": " + reason);
    return ExitFailed;
}

int openKey(RegistryDatabase& db, RegKey& key, const QString& path)
{
    // Keys are opened with full access for every command.
    const LONG rc = key.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS);
    return rc == ERROR_SUCCESS ? ExitOk : failure("key " + path, rc, db);
}

int get(RegistryDatabase& db, const QString& path, const QString& name)
{
    RegKey key(&db);
    if (const int rc = openKey(db, key, path); rc != ExitOk)
        return rc;
    RegValue v;
    const LONG rc = db.queryValue(key, name, &v);
    if (rc != ERROR_SUCCESS)
        return failure("value " + name + " in " + path, rc, db);
    print(stdout, valueText(v));
    return ExitOk;
}

// A number as written by people: decimal or 0x hexadecimal, nothing after it.
bool parseNumber(const QString& text, quint64 max, quint64* value)
{
    bool ok = false;
    const QString t = text.trimmed();
    // A 0x prefix selects base 16 for the digits after it; a leading sign is refused whatever
    // toULongLong makes of it, and a value above max fails, as "4294967296" does for a dword.
    const quint64 v = t.startsWith("0x", Qt::CaseInsensitive) ? t.mid(2).toULongLong(&ok, 16) : t.toULongLong(&ok, 10);
    if (!ok || v > max || t.startsWith('-') || t.startsWith('+'))
        return false;
    *value = v;
    return true;
}

int set(RegistryDatabase& db, const QString& path, const QString& name, const QString& type, const QString& text)
{
    RegValue v;
    if (type == "sz") {
        v = RegValue::string(text);
    } else if (type == "dword" || type == "qword") {
        const bool dword = type == "dword";
        quint64 number = 0;
        // A number that does not parse or does not fit counts as a usage error, exit 2, not as a
        // registry failure.
        if (!parseNumber(text, dword ? 0xFFFFFFFFull : ~0ull, &number))
            return usage("not a " + type + " value: " + text);
        v = dword ? RegValue::dword(DWORD(number)) : RegValue::qword(number);
    } else {
        return usage("unknown type " + type + " (sz, dword or qword)");
    }
    RegKey key(&db);
    // set goes through Create where get, delete and list go through Open.
    LONG rc = key.Create(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS);
    if (rc != ERROR_SUCCESS)
        return failure("key " + path, rc, db);
    rc = db.setValue(key, name, v);
    return rc == ERROR_SUCCESS ? ExitOk : failure("value " + name + " in " + path, rc, db);
}

int remove(RegistryDatabase& db, const QString& path, const QString* name)
{
    RegKey key(&db);
    // With a name only that value is deleted; without one the whole key goes through
    // RecurseDeleteKey from the attached root.
    if (name) {
        if (const int rc = openKey(db, key, path); rc != ExitOk)
            return rc;
        const LONG rc = key.DeleteValue(*name);
        return rc == ERROR_SUCCESS ? ExitOk : failure("value " + *name + " in " + path, rc, db);
    }
    // An empty path here comes from a key given as the root name alone.
    if (path.isEmpty())
        return usage("the root key cannot be deleted");
    key.Attach(HKEY_CURRENT_USER);
    const LONG rc = key.RecurseDeleteKey(path);
    return rc == ERROR_SUCCESS ? ExitOk : failure("key " + path, rc, db);
}

int list(RegistryDatabase& db, const QString& path)
{
    RegKey key(&db);
    if (const int rc = openKey(db, key, path); rc != ExitOk)
        return rc;
    QString sub;
    LONG rc = ERROR_SUCCESS;
    // Subkeys print first, each with a trailing backslash to set it apart from values;
    // ERROR_NO_MORE_ITEMS ends the listing, and any other code fails after the subkeys already
    // printed.
    for (DWORD i = 0; (rc = key.EnumKey(i, sub)) == ERROR_SUCCESS; ++i)
        print(stdout, sub + "\\");
    if (rc != ERROR_NO_MORE_ITEMS)
        return failure("subkeys of " + path, rc, db);
    std::vector<RegNamedValue> values;
    rc = db.listValues(key, &values);
    if (rc != ERROR_SUCCESS)
        return failure("values of " + path, rc, db);
    for (const RegNamedValue& v : values)
        print(stdout, v.name + "\t" + typeName(v.value.type) + "\t" + valueText(v.value));
    return ExitOk;
}
}

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return usage(QString());
    const QString command = args.takeFirst();
    // Each row pairs with the command at the same index in commands: the fewest and the most
    // arguments after the command.
    const int counts[][2] = {{2, 2}, {4, 4}, {1, 2}, {1, 1}};
    const QStringList commands {"get", "set", "delete", "list"};
    const int which = int(commands.indexOf(command));
    if (which < 0)
        return usage("unknown command " + command);
    if (args.size() < counts[which][0] || args.size() > counts[which][1])
        return usage("wrong number of arguments for " + command);
    QString path;
    // args[0] exists here, since every command needs at least one argument, and it is always the
    // key.
    if (!keyPath(args[0], &path))
        return usage("not a valid key path (empty component): " + args[0]);

    const PlatformPaths paths = PlatformPaths::fromEnvironment();
    // The database opens only once the command line has checked out, so a usage error never
    // touches it.
    RegistryDatabase db(paths.registryFile, RegistryDatabase::DefaultBusyTimeoutMs, paths.registryTop);
    if (!db.isOpen()) {
        print(stderr, "vexa-reg: cannot open the registry database " + db.fileName() + ": " + db.lastError());
        return ExitFailed;
    }
    switch (which) {
    case 0: return get(db, path, args[1]);
    case 1: return set(db, path, args[1], args[2], args[3]);
    // The optional name is passed as a pointer into args, which lives until main returns.
    case 2: return remove(db, path, args.size() > 1 ? &args[1] : nullptr);
    default: return list(db, path);
    }
}
