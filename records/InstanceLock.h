// One VexaZKV per user: an advisory lock on a file in the program's data folder, taken at start and held
// for the life of the program. A second instance must end before it touches the log, the journal or
// the instrument, which the two would otherwise split and overwrite between them.
#pragma once

#include "platform/Paths.h"

#include <QFile>
#include <QString>

class FileWriter;

class InstanceLock {
public:
    // Takes the lock on the lock file in the data folder, creating the folder (0700, flushed into the
    // folder above it through `writer`, null: the system's) and the file (0600) when they are missing.
    // A data folder, or the XDG data folder above it, that is another user's or that others can write
    // is not used, and the lock is not held. The lock is released when the object goes, or with the
    // process.
    explicit InstanceLock(const PlatformPaths& paths, FileWriter* writer = nullptr);
    ~InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // The folder of the log files and of the lock file; empty without an application-data folder.
    static QString dataFolder(const PlatformPaths& paths);

    // True while this object holds the lock, so that this instance may write the log and the journal.
    bool isHeld() const { return held; }
    // For the operator's box when the lock is not held: another VexaZKV holds it, the data folder may not
    // be used (naming it and its owner), or the lock file cannot be used. Empty while the lock is held.
    QString refusalText() const;
    QString lockFilePath() const { return path; }

    static constexpr char FileName[] = "VexaZKV.lock";

private:
    QString path;
    QFile lockFile;
    bool held = false;
    bool takenByAnother = false;
    QString folderRefusal; // why the data folder is not used
    QString failure;       // why the lock file could not be used
};
