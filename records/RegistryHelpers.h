// What every registry store of the program does the same way: texts read with room for 200
// characters, subkey names collected, and a record's key replaced whole in one transaction.
#pragma once

#include "platform/RegKey.h"
#include "records/RecordTextLimit.h"

#include <QString>
#include <QStringList>

#include <functional>

// The longest record text and its terminating null.
inline constexpr ULONG RegistryTextRoom = RecordTextMaxLength + 1;

// True and `value` set when the text was read; a longer text, another type or a missing value is not
// read and leaves `value` as it was.
bool readRegistryText(RegKey& key, const QString& name, QString& value);
// The names of the key's subkeys in the registry's order, until the enumeration ends or fails.
QStringList enumerateSubkeys(RegKey& key);
// Replaces the key at `path` below HKEY_CURRENT_USER in one transaction: deletes it with everything
// below it, creates it anew in `holder` and lets `write` fill it. On any failure the transaction rolls
// back, so the old key stays whole. ERROR_SUCCESS once committed.
LONG replaceKeyWhole(RegKey& holder, const QString& path, const std::function<LONG(RegKey& key)>& write);
