// Registry text reads with the stores' size limit.
#include "records/RegistryText.h"

bool readRegistryText(RegKey& key, const QString& name, QString& value)
{
    ULONG room = RegistryTextRoom;
    return key.QueryStringValue(name, value, &room) == ERROR_SUCCESS;
}
