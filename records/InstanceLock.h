// One VexaZKV per user: an advisory lock on a file in the program's data folder, taken at start and held
// for the life of the program. A second instance finds it taken and must end before it touches the log
// or the journal, which the two would otherwise split and overwrite between them.
#pragma once

#include "platform/Paths.h"

#include <QString>

class InstanceLock {
public:
    // Takes the lock on the lock file in `folder`, creating the folder (0700) and the file (0600) when
    // they are missing. The lock is released when the object goes, or with the process.
    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The folder of the log files and of the lock file; empty without an application-data folder.
    static QString dataFolder(const PlatformPaths& paths);

    // True while this object holds the lock, so that this instance may write the log and the journal.
    bool isHeld() const { return descriptor >= 0; }
    // For the operator's box when the lock is not held: another VexaZKV holds it, or the lock file
    // cannot be used. Empty while the lock is held.
    QString refusalText() const;
    QString lockFilePath() const { return path; }

    static constexpr char FileName[] = "VexaZKV.lock";

private:
    QString path;
    int descriptor = -1;
    bool takenByAnother = false;
    QString failure; // why the lock file could not be used
};
