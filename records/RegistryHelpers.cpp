// Registry helpers shared by the stores.
#include "records/RegistryHelpers.h"

bool readRegistryText(RegKey& key, const QString& name, QString& value)
{
    // The room is passed by address; it starts at 200, the longest record text plus its null.
    ULONG room = RegistryTextRoom;
    return key.QueryStringValue(name, value, &room) == ERROR_SUCCESS;
}

QStringList enumerateSubkeys(RegKey& key)
{
    QStringList names;
    QString name;
    // Any result other than success ends the list, whether the end of the subkeys or a failure.
    for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i)
        names << name;
    return names;
}

LONG replaceKeyWhole(RegKey& holder, const QString& path, const std::function<LONG(RegKey& key)>& write)
{
    // Without a database no transaction can be opened.
    if (!holder.database())
        return ERROR_INVALID_HANDLE;
    RegTransaction transaction(*holder.database());
    if (transaction.status() != ERROR_SUCCESS)
        return transaction.status();
    // The path is taken below HKEY_CURRENT_USER for the delete.
    holder.Attach(HKEY_CURRENT_USER);
    LONG rc = holder.RecurseDeleteKey(path);
    // A key that is not there yet is no failure: the record is stored for the first time.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
        return rc;
    rc = holder.Create(HKEY_CURRENT_USER, path, KEY_READ | KEY_WRITE);
    if (rc != ERROR_SUCCESS)
        return rc;
    // A failure while filling returns before the commit, so nothing is committed.
    rc = write(holder);
    if (rc != ERROR_SUCCESS)
        return rc;
    return transaction.commit();
}
