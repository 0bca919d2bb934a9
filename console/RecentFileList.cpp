// The recent-file list.
#include "console/RecentFileList.h"

#include "platform/RegKey.h"

namespace {

QString valueName(int index)
{
    // Index 0 maps to value name File1, so File1 holds the newest entry.
    return QString::asprintf("File%d", index + 1);
}

}

QStringList RecentFileList::Entries() const
{
    QStringList entries;
    RegKey key(registry);
    // A key that cannot be opened gives an empty list rather than an error.
    if (key.Open(HKEY_CURRENT_USER, KeyPath, KEY_READ) != ERROR_SUCCESS)
        return entries;
    for (int i = 0; i < Size; ++i) {
        QString value;
        ULONG chars = 261;
        // Missing and empty values are skipped, so the list closes up its gaps: if only File1 and
        // File3 exist, two entries come back.
        if (key.QueryStringValue(valueName(i), value, &chars) == ERROR_SUCCESS && !value.isEmpty())
            entries << value;
    }
    return entries;
}

bool RecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return false;
    QStringList entries = Entries();
    // Matching ignores case, so re-adding a name that differs only in case moves it to the front
    // with the new spelling.
    entries.removeIf([&](const QString& entry) { return entry.compare(path, Qt::CaseInsensitive) == 0; });
    entries.prepend(path);
    while (entries.size() > Size)
        entries.removeLast();

    RegKey key(registry);
    if (key.Create(HKEY_CURRENT_USER, KeyPath) != ERROR_SUCCESS)
        return false;
    bool stored = true;
    for (int i = 0; i < int(entries.size()); ++i)
        stored = key.SetStringValue(valueName(i), entries.at(i)) == ERROR_SUCCESS && stored;
    return stored;
}
