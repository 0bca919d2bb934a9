// The instrument settings key of the registry stand-in, as tests set values into it and read back what
// the settings object stored.
#pragma once

#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"

#include <QString>
#include <gtest/gtest.h>

inline const QString SettingsKeyPath = "Software\\KelstromLabs\\Vexa\\Instrument";

inline void setSettingText(RegistryDatabase& registry, const QString& name, const QString& value, DWORD type = REG_SZ)
{
    RegKey key(&registry);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, SettingsKeyPath), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(name, value, type), ERROR_SUCCESS);
}

inline void setSettingDword(RegistryDatabase& registry, const QString& name, DWORD value)
{
    RegKey key(&registry);
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, SettingsKeyPath), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(name, value), ERROR_SUCCESS);
}

// The stored value as "type:text" ("sz:psi", "dword:70", "other:..." for another text type), or
// "<absent>", or "<no key>".
inline QString storedSetting(RegistryDatabase& registry, const QString& name)
{
    RegKey key(&registry);
    if (key.Open(HKEY_CURRENT_USER, SettingsKeyPath, KEY_READ) != ERROR_SUCCESS)
        return "<no key>";
    RegValue v;
    if (registry.queryValue(key, name, &v) != ERROR_SUCCESS)
        return "<absent>";
    if (v.type == REG_DWORD)
        return "dword:" + QString::number(v.number);
    return (v.type == REG_SZ ? "sz:" : "other:") + v.text;
}
