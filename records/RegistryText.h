// Reading texts from the registry the way every store of the program does: with room for 200
// characters, terminator included; a longer text, another type or a missing value is not read.
#pragma once

#include "platform/RegKey.h"

#include <QString>

inline constexpr ULONG RegistryTextRoom = 200;

// True and `value` set when the text was read; otherwise `value` is left as it was.
bool readRegistryText(RegKey& key, const QString& name, QString& value);
