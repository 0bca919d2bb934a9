// The four most recently used document files, kept where the framework keeps them for this program:
// "Recent File List" with the values File1 (the newest) to File4 under Software\KelstromLabs\ZKV7100.
#pragma once

#include <QString>
#include <QStringList>

class RegistryDatabase;

class RecentFileList {
public:
    static constexpr int Size = 4;
    static inline const QString KeyPath = QStringLiteral("Software\\KelstromLabs\\ZKV7100\\Recent File List");

    explicit RecentFileList(RegistryDatabase* registry) : registry(registry) {}

    // Puts the path first (an entry naming the same file, without regard to case, moves up) and stores
    // the list at once. False when the list could not be stored.
    bool Add(const QString& path);
    // The stored entries, newest first.
    QStringList Entries() const;

private:
    RegistryDatabase* registry;
};
