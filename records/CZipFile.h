// The packing job of the log sender: one log file deflated into a new ZIP archive under an entry name.
// The UI thread fills the job, runs Compress on the worker thread through CompressThreadProc, waits for
// the status to leave -1 and joins the worker before the job goes away.
#pragma once

#include <QString>
#include <atomic>

class GuardedSaveFile;

class CZipFile {
public:
    // The results besides 0 (success). -1 is never a result: it means the worker still runs.
    enum Result {
        Success = 0,
        ArchiveNotCreated = 1, // no archive could be made in the target's folder
        SourceNotRead = 2,     // the log file could not be opened or read
        ArchiveNotWritten = 3, // writing the entry failed
        ArchiveNotClosed = 4,  // the archive could not be completed or put in place
        LinkRefused = 5,       // the target leads through a symbolic link of another user
    };

    CZipFile() = default;
    CZipFile(const CZipFile&) = delete;
    CZipFile& operator=(const CZipFile&) = delete;
    virtual ~CZipFile() = default;

    // Reads the source whole and deflates it into a new archive (0600, like the log it holds) beside the
    // target, written only through the descriptor that created it; only when every step (the archive's
    // close included) succeeded, puts the archive at the target path. An archive that failed is removed
    // and an existing file at the target is left as it was; a target reached through another user's
    // symbolic link is refused. Then sets the status to the result, and returns it.
    int Compress();

    // Why the job failed, in words for the operator (empty after success).
    QString failureText() const;

    QString sourcePath;
    QString entryName;
    QString archivePath;
    std::atomic<int> status {-1};

private:
    int pack(GuardedSaveFile& archive);

    // The system's reason for the failed step; written by the worker before the status, read after the join.
    QString detail;
};

// The worker thread's procedure: Compress on the job; 1 without a job.
int CompressThreadProc(CZipFile* job);
