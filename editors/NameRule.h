// The one rule for the names of methods and sequences, which become registry key names: used by both
// editors and by the import.
#pragma once

#include <QString>

// Not empty, no backslash (a name is one registry key component) and at most 255 characters.
bool IsValidRecordName(const QString& name);
