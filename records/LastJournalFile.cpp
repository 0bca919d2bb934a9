// The journal file written last, in the program's own small file beside the log.
#include "records/LastJournalFile.h"

#include "platform/FileWriter.h"
#include "platform/GuardedSaveFile.h"
#include "platform/OwnFile.h"
#include "platform/PrivateFiles.h"
#include "platform/SystemText.h"
#include "records/CConfiguration.h"
#include "records/InstanceLock.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

QString LastJournalFile::filePath() const
{
    const QString folder = InstanceLock::dataFolder(services.paths);
    return folder.isEmpty() ? QString() : folder + FileName;
}

LastJournalFile::Reading LastJournalFile::read() const
{
    Reading reading;
    FileWriter& writer = fileWriterOr(services.fileWriter);
    const GuardedSaveFile::Folder folder = GuardedSaveFile::reachFolder(
        InstanceLock::dataFolder(services.paths), GuardedSaveFile::MissingFolders::Refused, &writer);
    if (folder.reached()) {
        // What a store stopped part-way left beside the name: the program's own temporaries, nobody else's.
        reading.folder = folder.path;
        reading.leftovers = GuardedSaveFile::clearLeftoversOf(folder, FileName, &writer);
        QFile file;
        const OwnFileOpening opening = openOwnFile(folder.descriptor, FileName, file, writer, false);
        if (opening.opened) {
            const qint64 size = file.size();
            const QByteArray bytes = file.readAll();
            if (bytes.size() == size) {
                // The name is written with a line end after it; a journal file's name never ends in one.
                reading.path = QFile::decodeName(bytes.endsWith('\n') ? bytes.chopped(1) : bytes);
                return reading;
            }
            reading.problem = "it could not be read: " + asClause(file.errorString());
        } else if (!opening.missing) {
            reading.problem = opening.refusal;
        }
    }
    // Earlier versions kept the name in the settings: a file they left torn is still found.
    reading.path = configuration.lastJournalFile();
    return reading;
}

bool LastJournalFile::store(const QString& path, QString& reason) const
{
    // The folder as it was judged, so that a link under the name is replaced, never followed.
    GuardedSaveFile::Folder reached;
    const FolderRefusal refused = preparePrivateFolder(services.paths.appData, InstanceLock::dataFolder(services.paths),
                                                       services.fileWriter, &reached);
    if (refused.refused()) {
        reason = refused.reason;
        return false;
    }
    // Only the operator (or root) can have put anything but a file under the name in the private data
    // folder: a link, pipe or empty folder of theirs would fail every store; a folder with files stays.
    struct stat info {};
    if (::fstatat(reached.descriptor, FileName, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid())
        ::unlinkat(reached.descriptor, FileName, S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0);
    GuardedSaveFile save(reached, FileName, GuardedSaveFile::Permissions::Private, services.fileWriter);
    const QByteArray bytes = QFile::encodeName(path) + '\n';
    if (!save.open() || save.write(bytes) != bytes.size() || !save.commit()) {
        reason = save.errorString();
        return false;
    }
    // The data folder may not be on the disk yet (a start stopped right after making it).
    return GuardedSaveFile::flushIntoParent(reached, services.fileWriter, reason);
}
