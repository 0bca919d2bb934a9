// Registry key holder over the registry database.
#include "platform/RegKey.h"

#include <limits>

// A null database is allowed: every call that reaches it then returns ERROR_INVALID_HANDLE, after
// any check of a missing size argument.
RegKey::RegKey(RegistryDatabase* database) : db(database) {}

RegKey::~RegKey()
{
    Close();
}

void RegKey::Attach(HKEY key, REGSAM access)
{
    Close();
    m_hKey = key;
    sam = access;
}

HKEY RegKey::Detach()
{
    const HKEY key = m_hKey;
    // With the handle and access cleared, later calls on this holder return ERROR_INVALID_HANDLE
    // until a key is attached or opened again.
    m_hKey = 0;
    sam = 0;
    return key;
}

LONG RegKey::Close()
{
    // A handle is only a key's row id, so closing forgets it and its access without touching the
    // database, and it always succeeds.
    m_hKey = 0;
    sam = 0;
    return ERROR_SUCCESS;
}

LONG RegKey::CheckKeyName(const QString& component)
{
    return (component.isEmpty() || component.contains('\\')) ? ERROR_INVALID_NAME : ERROR_SUCCESS;
}

LONG RegKey::SplitPath(const QString& path, QStringList* components)
{
    components->clear();
    // An empty path gives no components, which the database takes as the parent itself.
    if (path.isEmpty())
        return ERROR_SUCCESS;
    *components = path.split('\\');
    for (const QString& c : *components)
        if (c.isEmpty())
            return ERROR_INVALID_NAME;
    return ERROR_SUCCESS;
}

LONG RegKey::openOrCreate(HKEY parent, const QString& path, REGSAM access, bool create)
{
    if (!db)
        return ERROR_INVALID_HANDLE;
    if (parent == 0)
        return ERROR_INVALID_HANDLE;
    QStringList components;
    LONG rc = SplitPath(path, &components);
    if (rc != ERROR_SUCCESS)
        return rc;
    HKEY key = 0;
    rc = create ? db->createKey(parent, components, &key) : db->openKey(parent, components, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The old key is dropped only after the database succeeds, so a failed open or create leaves
    // the holder as it was.
    Close();
    m_hKey = key;
    sam = access;
    return ERROR_SUCCESS;
}

LONG RegKey::Create(HKEY parent, const QString& path, REGSAM access)
{
    return openOrCreate(parent, path, access, true);
}

LONG RegKey::Open(HKEY parent, const QString& path, REGSAM access)
{
    return openOrCreate(parent, path, access, false);
}

LONG RegKey::query(const QString& name, REGSAM needed, RegValue* value)
{
    if (!db || m_hKey == 0)
        return ERROR_INVALID_HANDLE;
    // Every bit of `needed` must be in the access given: KEY_READ (0x20019) holds KEY_QUERY_VALUE
    // (0x0001) but not KEY_SET_VALUE (0x0002), so a key opened only for reading can query but
    // cannot write.
    if ((sam & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return db->queryValue(m_hKey, name, value);
}

LONG RegKey::set(const QString& name, const RegValue& value)
{
    if (!db || m_hKey == 0)
        return ERROR_INVALID_HANDLE;
    if ((sam & KEY_SET_VALUE) != KEY_SET_VALUE)
        return ERROR_ACCESS_DENIED;
    return db->setValue(m_hKey, name, value);
}

LONG RegKey::QueryStringValue(const QString& name, QString& value, ULONG* chars)
{
    if (!chars)
        return ERROR_INVALID_PARAMETER;
    RegValue v;
    const LONG rc = query(name, KEY_QUERY_VALUE, &v);
    if (rc != ERROR_SUCCESS)
        return rc;
    // A value of another type reads as missing, just as an absent one does.
    if (v.type != REG_SZ && v.type != REG_EXPAND_SZ)
        return ERROR_FILE_NOT_FOUND;
    // The terminator is counted: "abc" needs 4, so with room 3 the call returns ERROR_MORE_DATA
    // and sets *chars to 4.
    const ULONG needed = ULONG(v.text.size()) + 1;
    const ULONG room = *chars;
    *chars = needed;
    if (needed > room)
        return ERROR_MORE_DATA;
    value = v.text;
    return ERROR_SUCCESS;
}

LONG RegKey::SetStringValue(const QString& name, const QString& value, DWORD type)
{
    // Any other type is refused before the database is reached.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_PARAMETER;
    return set(name, RegValue::string(value, type));
}

LONG RegKey::QueryDWORDValue(const QString& name, DWORD& value)
{
    RegValue v;
    const LONG rc = query(name, KEY_QUERY_VALUE, &v);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (v.type != REG_DWORD)
        return ERROR_FILE_NOT_FOUND;
    // DWORD keeps the low 32 bits of the stored number.
    value = DWORD(v.number);
    return ERROR_SUCCESS;
}

LONG RegKey::SetDWORDValue(const QString& name, DWORD value)
{
    return set(name, RegValue::dword(value));
}

LONG RegKey::QueryQWORDValue(const QString& name, ULONGLONG& value)
{
    RegValue v;
    const LONG rc = query(name, KEY_QUERY_VALUE, &v);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (v.type != REG_QWORD)
        return ERROR_FILE_NOT_FOUND;
    value = v.number;
    return ERROR_SUCCESS;
}

LONG RegKey::SetQWORDValue(const QString& name, ULONGLONG value)
{
    return set(name, RegValue::qword(value));
}

LONG RegKey::QueryBinaryValue(const QString& name, QByteArray& value, ULONG* bytes)
{
    if (!bytes)
        return ERROR_INVALID_PARAMETER;
    RegValue v;
    const LONG rc = query(name, KEY_QUERY_VALUE, &v);
    if (rc != ERROR_SUCCESS)
        return rc;
    if (v.type != REG_BINARY)
        return ERROR_FILE_NOT_FOUND;
    const ULONG room = *bytes;
    *bytes = ULONG(v.bytes.size());
    if (*bytes > room)
        return ERROR_MORE_DATA;
    value = v.bytes;
    return ERROR_SUCCESS;
}

LONG RegKey::SetBinaryValue(const QString& name, const QByteArray& value)
{
    return set(name, RegValue::binary(value));
}

LONG RegKey::DeleteValue(const QString& name)
{
    if (!db || m_hKey == 0)
        return ERROR_INVALID_HANDLE;
    // Deleting a value needs the same access as setting one.
    if ((sam & KEY_SET_VALUE) != KEY_SET_VALUE)
        return ERROR_ACCESS_DENIED;
    return db->deleteValue(m_hKey, name);
}

LONG RegKey::deleteKey(const QString& path, bool recursive)
{
    if (!db || m_hKey == 0)
        return ERROR_INVALID_HANDLE;
    // An empty path would name the holder's own key: a delete always names what goes.
    if (path.isEmpty())
        return ERROR_INVALID_NAME;
    QStringList components;
    const LONG rc = SplitPath(path, &components);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The database decides whether a key with subkeys may go, and it refuses to delete
    // HKEY_CURRENT_USER itself.
    return db->deleteKey(m_hKey, components, recursive);
}

LONG RegKey::DeleteSubKey(const QString& path)
{
    return deleteKey(path, false);
}

LONG RegKey::RecurseDeleteKey(const QString& path)
{
    return deleteKey(path, true);
}

LONG RegKey::EnumKey(DWORD index, QString& name)
{
    if (!db || m_hKey == 0)
        return ERROR_INVALID_HANDLE;
    if ((sam & KEY_ENUMERATE_SUB_KEYS) != KEY_ENUMERATE_SUB_KEYS)
        return ERROR_ACCESS_DENIED;
    // The database takes an int index, so an index beyond that range lies past every subkey and
    // reports ERROR_NO_MORE_ITEMS.
    if (index > DWORD(std::numeric_limits<int>::max()))
        return ERROR_NO_MORE_ITEMS;
    return db->enumKey(m_hKey, int(index), &name);
}
