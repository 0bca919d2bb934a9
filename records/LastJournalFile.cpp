// The journal file written last, in the program's own small file beside the log.
#include "records/LastJournalFile.h"

#include "platform/FileWriter.h"
#include "platform/GuardedSaveFile.h"
#include "platform/OwnFile.h"
#include "platform/PrivateFiles.h"
#include "records/CConfiguration.h"
#include "records/InstanceLock.h"

#include <QFile>

LastJournalFile::LastJournalFile(const PlatformServices& services, const CConfiguration& configuration)
    : services(services), configuration(configuration)
{
}

QString LastJournalFile::filePath() const
{
    const QString folder = InstanceLock::dataFolder(services.paths);
    return folder.isEmpty() ? QString() : folder + FileName;
}

LastJournalFile::Reading LastJournalFile::read() const
{
    Reading reading;
    FileWriter& writer = fileWriterOr(services.fileWriter);
    const QString folderPath = InstanceLock::dataFolder(services.paths);
    const GuardedSaveFile::Folder folder =
        folderPath.isEmpty() ? GuardedSaveFile::Folder()
                             : GuardedSaveFile::reachFolder(folderPath, GuardedSaveFile::MissingFolders::Refused, &writer);
    if (folder.reached()) {
        QFile file;
        const OwnFileOpening opening = openOwnFile(folder.descriptor, FileName, file, writer, false);
        if (opening.opened) {
            const qint64 size = file.size();
            QByteArray bytes = file.readAll();
            if (bytes.size() == size) {
                // The name is written with a line end after it; a journal file's name never ends in one.
                if (bytes.endsWith('\n'))
                    bytes.chop(1);
                reading.path = QFile::decodeName(bytes);
                return reading;
            }
            reading.problem = "it could not be read: " + file.errorString();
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
    const QString folder = InstanceLock::dataFolder(services.paths);
    const FolderRefusal refused = preparePrivateFolder(services.paths.appData, folder, services.fileWriter);
    if (refused.refused()) {
        reason = refused.reason;
        return false;
    }
    // Reached as the read reaches it, so that a link under the name is replaced, never followed.
    const GuardedSaveFile::Folder reached =
        GuardedSaveFile::reachFolder(folder, GuardedSaveFile::MissingFolders::Refused, services.fileWriter);
    if (!reached.reached()) {
        reason = reached.error;
        return false;
    }
    // What a store stopped part-way left beside the name: the program's own temporaries, nobody else's.
    GuardedSaveFile::removeTemporariesOf(reached, FileName);
    GuardedSaveFile save(reached, FileName, GuardedSaveFile::Permissions::Private, services.fileWriter);
    const QByteArray bytes = QFile::encodeName(path) + '\n';
    if (!save.open() || save.write(bytes) != bytes.size() || !save.commit()) {
        reason = save.errorString();
        return false;
    }
    // The data folder itself may not be on the disk yet (a start stopped right after making it), and a
    // power cut would take the name with it.
    return GuardedSaveFile::flushIntoParent(reached, services.fileWriter, reason);
}
