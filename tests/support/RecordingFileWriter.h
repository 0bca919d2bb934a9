// A file writer for the tests of the journal and the guarded save: the system's calls, recorded in their
// order with the names they concern ("write 12 to out.exp.vexa-save-XXXXXX at 0",
// "sync out.exp.vexa-save-XXXXXX", "exchange out.exp.vexa-save-XXXXXX with out.exp", "sync folder
// /tmp/..."), the six random letters of the save's own names shown as XXXXXX. Hooks let a test act
// between two of the program's calls, as a co-user of the folder would, and play a disk that fails a
// flush or a file system with coarse change times, without the swap of two names, without a rename
// that replaces nothing ("rename a to b (replacing nothing)") or without second names.
#pragma once

#include "platform/FileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

class RecordingFileWriter : public FileWriter {
public:
    QStringList events;
    // The names of the files created so far, as they were (the random letters of a temporary kept).
    QList<QByteArray> created;

    // Called with the name just before a file is created in the folder, and with the two names just
    // before a rename, and with the file's shown name just before it is flushed.
    std::function<void(int folder, const QByteArray& name)> beforeCreate;
    std::function<void(int folder, const QByteArray& from, const QByteArray& to)> beforeRename;
    std::function<void(const QString& name)> beforeSync;
    // Called with the folder's path just before it is flushed.
    std::function<void(const QString& folder)> beforeSyncFolder;
    // Called first in every call that changes a file or a folder (a write, a flush, a file or folder
    // made, a rename, a second name, a name removed), before the hooks above: a test that ends the
    // process there plays a kill between two of the program's calls.
    std::function<void()> beforeChange;
    // The flushes of a file that fail, by its shown name; "*" fails every one.
    QStringList failingSyncs;
    // The flushes of a folder that fail, by its path; "*" fails every one.
    QStringList failingFolderSyncs;
    // The file system cannot swap two names: RENAME_EXCHANGE gives this error (EINVAL, or ENOTSUP and
    // ENOSYS as some file systems and kernels answer it).
    bool noExchange = false;
    int noExchangeError = EINVAL;
    // The file system cannot rename without replacing: RENAME_NOREPLACE gives EINVAL.
    bool noReplacingNothing = false;
    // The file system has no second names (a hard link gives EPERM).
    bool noLinks = false;
    // Every creation of a file fails with this errno (0: none does).
    int createError = 0;
    // The renames that fail, as the events show them ("rename old.exp.vexa-old-XXXXXX to old.exp"),
    // with EIO.
    QStringList failingRenames;
    // The file system's change times show no change (status() reports them as changeTimeShiftNs), as a
    // coarse clock's do for changes within one tick; a test moves them on by hand.
    bool coarseChangeTimes = false;
    qint64 changeTimeShiftNs = 0;
    // Called with what status() reports of a file, which it may change, as another file system's
    // numbers would differ.
    std::function<void(struct stat& info)> afterStatus;

    // The name of an open file or folder, as the events show it.
    static QString shownName(int descriptor, bool folder = false)
    {
        char link[PATH_MAX + 1] = {};
        const QByteArray proc = "/proc/self/fd/" + QByteArray::number(descriptor);
        const ssize_t length = ::readlink(proc.constData(), link, PATH_MAX);
        const QString path = length > 0 ? QFile::decodeName(QByteArray(link, int(length))) : QString("?");
        return folder ? path : temporaryShown(QFileInfo(path).fileName());
    }
    static QString temporaryShown(const QString& name)
    {
        static const QRegularExpression suffix("\\.vexa-(save|old)-[A-Za-z0-9]{6}$");
        QString shown = name;
        return shown.replace(suffix, ".vexa-\\1-XXXXXX");
    }

    qint64 write(QFileDevice& file, QByteArrayView bytes, QString& reason) override
    {
        changing();
        events << QString("write %1 to %2 at %3").arg(bytes.size()).arg(shownName(file.handle())).arg(file.pos());
        return system.write(file, bytes, reason);
    }
    bool sync(QFileDevice& file, QString& reason) override
    {
        changing();
        const QString name = shownName(file.handle());
        if (beforeSync)
            beforeSync(name);
        events << "sync " + name;
        if (failingSyncs.contains("*") || failingSyncs.contains(name)) {
            reason = "Input/output error";
            return false;
        }
        return FileWriter::sync(file, reason);
    }
    bool syncFolder(int folder, QString& reason) override
    {
        changing();
        const QString shown = shownName(folder, true);
        if (beforeSyncFolder)
            beforeSyncFolder(shown);
        events << "sync folder " + shown;
        if (failingFolderSyncs.contains("*") || failingFolderSyncs.contains(shown)) {
            reason = "Input/output error";
            return false;
        }
        return FileWriter::syncFolder(folder, reason);
    }
    int openFile(int folder, const QByteArray& name, int flags, mode_t mode) override
    {
        if (flags & O_CREAT) {
            changing();
            if (beforeCreate)
                beforeCreate(folder, name);
            events << "create " + temporaryShown(QFile::decodeName(name)) + " in " + shownName(folder, true);
            created << name;
            if (createError) {
                errno = createError;
                return -1;
            }
        }
        return FileWriter::openFile(folder, name, flags, mode);
    }
    int makeFolder(int folder, const QByteArray& name, mode_t mode) override
    {
        changing();
        events << "make folder " + shownName(folder, true) + "/" + QFile::decodeName(name);
        return FileWriter::makeFolder(folder, name, mode);
    }
    int rename(int folder, const QByteArray& from, const QByteArray& to, unsigned flags) override
    {
        changing();
        if (beforeRename)
            beforeRename(folder, from, to);
        const QString fromShown = temporaryShown(QFile::decodeName(from));
        const QString toShown = temporaryShown(QFile::decodeName(to));
        const QString event = flags & RENAME_EXCHANGE ? "exchange " + fromShown + " with " + toShown
                              : flags & RENAME_NOREPLACE
                                  ? "rename " + fromShown + " to " + toShown + " (replacing nothing)"
                                  : "rename " + fromShown + " to " + toShown;
        events << event;
        if (noExchange && (flags & RENAME_EXCHANGE)) {
            errno = noExchangeError;
            return -1;
        }
        if (noReplacingNothing && (flags & RENAME_NOREPLACE)) {
            errno = EINVAL;
            return -1;
        }
        if (failingRenames.contains(event)) {
            errno = EIO;
            return -1;
        }
        return FileWriter::rename(folder, from, to, flags);
    }
    int link(int folder, const QByteArray& from, const QByteArray& to) override
    {
        changing();
        events << "link " + temporaryShown(QFile::decodeName(from)) + " to " + temporaryShown(QFile::decodeName(to));
        if (noLinks) {
            errno = EPERM;
            return -1;
        }
        return FileWriter::link(folder, from, to);
    }
    int remove(int folder, const QByteArray& name) override
    {
        changing();
        events << "remove " + temporaryShown(QFile::decodeName(name));
        return FileWriter::remove(folder, name);
    }
    int status(int descriptor, struct stat& info) override
    {
        const int result = FileWriter::status(descriptor, info);
        if (result == 0 && coarseChangeTimes)
            info.st_ctim = {time_t(changeTimeShiftNs / 1000000000), long(changeTimeShiftNs % 1000000000)};
        if (result == 0 && afterStatus)
            afterStatus(info);
        return result;
    }

    // The events from the first one that names `text` on.
    QStringList eventsFrom(const QString& text) const
    {
        for (qsizetype i = 0; i < events.size(); ++i)
            if (events[i].contains(text))
                return events.mid(i);
        return {};
    }

private:
    void changing()
    {
        if (beforeChange)
            beforeChange();
    }
    SystemFileWriter system;
};
