// A holder of one open registry key with the operations the program's stores use, in the shape of the
// classic key class: Win32-style results, key paths of components separated by "\".
#pragma once

#include "platform/RegStatus.h"
#include "platform/RegistryDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class RegKey {
public:
    explicit RegKey(RegistryDatabase* database);
    ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    operator HKEY() const { return m_hKey; }
    RegistryDatabase* database() const { return db; }

    // Takes over a key handle (for example HKEY_CURRENT_USER) with the given access, closing the old one.
    void Attach(HKEY key, REGSAM access = KEY_ALL_ACCESS);
    HKEY Detach();

    // Opens or creates the key at `path` below `parent` (a path of one or more components; an empty
    // path is the parent itself). On success the holder closes its old key and holds the new one.
    LONG Create(HKEY parent, const QString& path, REGSAM access = KEY_READ | KEY_WRITE);
    LONG Open(HKEY parent, const QString& path, REGSAM access = KEY_READ | KEY_WRITE);
    LONG Close();

    // `chars` holds the room in characters, terminator included, and receives the characters needed
    // (terminator included). A text that does not fit gives ERROR_MORE_DATA and leaves `value` alone.
    // REG_SZ and REG_EXPAND_SZ are read, the latter without expansion; any other type reads as missing.
    LONG QueryStringValue(const QString& name, QString& value, ULONG* chars);
    LONG SetStringValue(const QString& name, const QString& value, DWORD type = REG_SZ);
    LONG QueryDWORDValue(const QString& name, DWORD& value);
    LONG SetDWORDValue(const QString& name, DWORD value);
    LONG QueryQWORDValue(const QString& name, ULONGLONG& value);
    LONG SetQWORDValue(const QString& name, ULONGLONG value);
    // `bytes` holds the room in bytes and receives the size of the value.
    LONG QueryBinaryValue(const QString& name, QByteArray& value, ULONG* bytes);
    LONG SetBinaryValue(const QString& name, const QByteArray& value);
    LONG DeleteValue(const QString& name);

    // Deletes the subkey at `path`; DeleteSubKey refuses one that has subkeys of its own,
    // RecurseDeleteKey deletes everything below it first.
    LONG DeleteSubKey(const QString& path);
    LONG RecurseDeleteKey(const QString& path);

    // The name of the subkey at `index` in sorted order, or ERROR_NO_MORE_ITEMS past the last.
    LONG EnumKey(DWORD index, QString& name);

    // A name from outside (an operator, an import file, the instrument) that must be one key component:
    // not empty and without "\". ERROR_SUCCESS or ERROR_INVALID_NAME.
    static LONG CheckKeyName(const QString& component);
    static bool IsValidKeyName(const QString& component) { return CheckKeyName(component) == ERROR_SUCCESS; }
    // Splits a path into its components; ERROR_INVALID_NAME for an empty component.
    static LONG SplitPath(const QString& path, QStringList* components);

    HKEY m_hKey = 0;

private:
    LONG openOrCreate(HKEY parent, const QString& path, REGSAM access, bool create);
    LONG query(const QString& name, REGSAM needed, RegValue* value);
    LONG set(const QString& name, const RegValue& value);
    LONG deleteKey(const QString& path, bool recursive);

    RegistryDatabase* db;
    REGSAM sam = 0;
};
