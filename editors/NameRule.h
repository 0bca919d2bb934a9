// The one rule for the names of methods and sequences, which become registry key names: used by both
// editors and by the import.
#pragma once

#include <QString>

// Not empty, no backslash (a name is one registry key component), at most 255 characters, and whole
// UTF-16 text: the registry keeps names as UTF-8, in which a lone surrogate has no place, so a key made
// under such a name could not be found again by the name it lists.
bool IsValidRecordName(const QString& name);
