// The log archive, the log copy and the journal in a folder shared with a co-user, run by hand as the
// operator with tests/tools/shared_folder_probe.sh: the co-user's links are refused (also a link where
// the journal folder is to be), and a co-user who swaps the archive's temporary for a link while a large
// log is packed never gets the operator's file changed or the link put in place of the archive.
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/CZipFile.h"
#include "support/SharedFolderProbe.h"
#include "support/TestEnvironment.h"
#include "support/ZipInspector.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(SharedFolderProbe, TheLogArchiveAndCopyRefuseTheCoUsersLinks)
{
    const SharedFolderProbe probe;
    SKIP_UNLESS_SHARED_FOLDER_PROBE(probe);
    struct Objects {
        TestEnvironment env;
        CConfiguration configuration {env.services, log};
        CLogFile log {env.services, configuration};
    } objects;
    TestEnvironment& env = objects.env;
    CLogFile& log = objects.log;
    // Today's file and yesterday's, as an earlier run left them (the clock stands on 15 June 2026).
    writeFile(logFileUnder(env.services, 0), "08:00:00 15/06/2026\nVexaZKV, instance 1\n\n");
    writeFile(logFileUnder(env.services, 1), "09:30:00 14/06/2026\n\n09:30:01.000,yesterday\n");
    log.open();
    for (const auto& [name, action] : {std::pair {"Vexa.zip", 0}, std::pair {"Vexa.log", -1}}) {
        SCOPED_TRACE(name);
        env.messageBoxes.clear();
        env.messageBoxes.expect("is a symbolic link that belongs to another user", MbAnswer::Ok);
        env.fileDialogs.nextResult(probe.in(name));
        log.chosenFile = 1;
        log.action = action;
        log.OnSave();
        EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
        probe.expectCoUsersLink(name);
    }
    probe.expectPrivateFileUntouched();
}

// Tries as the script asks (VEXA_PROBE_TRIES), each packing a 6.8 MB log into race.zip while the
// co-user's loop swaps every race.zip.* temporary it sees for a link to the private file.
TEST(SharedFolderProbe, ALogPackedWhileTheCoUserSwapsItsTemporary)
{
    const SharedFolderProbe probe;
    SKIP_UNLESS_SHARED_FOLDER_PROBE(probe);
    const int tries = qEnvironmentVariableIntValue("VEXA_PROBE_TRIES");
    if (tries <= 0)
        GTEST_SKIP() << "VEXA_PROBE_TRIES not set";
    QTemporaryDir own;
    const QString source = own.filePath("Vexa.log");
    QByteArray bytes = "09:30:00 14/06/2026\nVexaZKV, instance 1\n\n";
    for (int i = 0; bytes.size() < 6800 * 1024; ++i)
        bytes += QString::asprintf("09:%02d:%02d.%03d,Enqueued command 0x%02X pump %d, valve %d\n", (i / 60) % 60, i % 60,
                                   i % 1000, i % 256, i % 2 + 1, i % 7)
                     .toLatin1();
    writeFile(source, bytes);

    int packed = 0;
    int refused = 0;
    int other = 0;
    for (int i = 0; i < tries; ++i) {
        CZipFile job;
        job.sourcePath = source;
        job.entryName = "Vexa.log";
        job.archivePath = probe.in("race.zip");
        const int status = job.Compress();
        const QFileInfo archive(probe.in("race.zip"));
        // Never the co-user's link in place of the archive, and the private file never touched.
        EXPECT_FALSE(archive.isSymLink()) << "try " << i;
        EXPECT_EQ(readFile(probe.privateFile), probe.privateBytes) << "try " << i;
        EXPECT_EQ(fileMode(probe.privateFile), 0600) << "try " << i;
        if (status == CZipFile::Success) {
            ++packed;
            EXPECT_EQ(fileMode(archive.filePath()), 0600) << "try " << i;
            const ZipArchiveInfo zip = inspectZip(archive.filePath());
            EXPECT_TRUE(zip.readable && zip.crcGood && zip.entries.size() == 1 && zip.entries[0].data == bytes)
                << "try " << i;
        } else if (job.failureText().contains("replaced by someone else")) {
            ++refused;
        } else {
            ++other;
            ADD_FAILURE() << "try " << i << ": " << job.failureText().toStdString();
        }
        QFile::remove(archive.filePath());
    }
    std::cout << "tries " << tries << ": packed " << packed << ", swap found and refused " << refused << ", other "
              << other << std::endl;
    probe.expectPrivateFileUntouched();
}

// The co-user made a link where the operator's journal folder is to be, to a folder of their own that
// everybody may write: no entry goes there, nothing is made there, and the operator is told.
TEST(SharedFolderProbe, TheJournalRefusesACoUsersLinkWhereItsFolderIsToBe)
{
    const SharedFolderProbe probe;
    SKIP_UNLESS_SHARED_FOLDER_PROBE(probe);
    const QString coUsersFolder = qEnvironmentVariable("VEXA_PROBE_CO_FOLDER");
    ASSERT_FALSE(coUsersFolder.isEmpty()) << "the script names the co-user's folder";
    struct Objects {
        TestEnvironment env;
        CConfiguration configuration {env.services, log};
        CLogFile log {env.services, configuration};
        CDataIntegrityJournal journal {env.services, configuration, log};
    } objects;
    objects.configuration.KeepJournal = true;
    QStringList lines;
    objects.log.addLineObserver([&](const QString& line) { lines << line; });
    for (const QString& folder : {probe.in("journal-link"), probe.in("journal-link") + "/below"}) {
        SCOPED_TRACE(folder.toStdString());
        lines.clear();
        objects.configuration.JournalPath = folder;
        objects.journal.JournalWriteLine("Probe entry");
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(probe.in("journal-link") + " is a symbolic link that belongs to another user"))
            << lines[0].toStdString();
        std::cout << lines[0].toStdString() << std::endl;
    }
    EXPECT_TRUE(objects.journal.takeFailureNotice().contains("is a symbolic link that belongs to another user"));
    EXPECT_TRUE(QDir(coUsersFolder).isEmpty()) << "nothing went into the co-user's folder";
    probe.expectCoUsersLink("journal-link");
    probe.expectPrivateFileUntouched();
}

}
