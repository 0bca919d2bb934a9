// Reading the registry stand-in directly, as tests check what a store wrote: one value at a key path,
// or whether a key exists.
#pragma once

#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"

#include <optional>

// The value at `path` below HKEY_CURRENT_USER, or none when the key or the value is missing.
inline std::optional<RegValue> storedValue(RegistryDatabase& registry, const QString& path, const QString& name)
{
    RegKey key(&registry);
    if (key.Open(HKEY_CURRENT_USER, path, KEY_READ) != ERROR_SUCCESS)
        return std::nullopt;
    RegValue value;
    if (registry.queryValue(key, name, &value) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

inline bool storedKeyExists(RegistryDatabase& registry, const QString& path)
{
    RegKey key(&registry);
    return key.Open(HKEY_CURRENT_USER, path, KEY_READ) == ERROR_SUCCESS;
}
