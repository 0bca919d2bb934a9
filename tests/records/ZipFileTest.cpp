// The packing job against real files, each archive read back with Python's zipfile: one deflated
// entry with the same bytes, the UTF-8 name flag only for a name that is not ASCII, and failures that
// carry their reason, leave no broken archive and keep a file already at the target.
#include "records/CZipFile.h"
#include "support/FileModes.h"
#include "support/StrangersLinks.h"
#include "support/TestFiles.h"
#include "support/ZipInspector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

struct ZipFileTest : ::testing::Test {
    QString path(const QString& name) const { return dir.filePath(name); }
    // A log of a busy day: more than one read chunk, and lines that compress well.
    static QByteArray busyLog()
    {
        QByteArray log = "09:30:00 14/06/2026\nVexaZKV, instance 1\n\n";
        for (int i = 0; i < 6000; ++i)
            log += QString::asprintf("09:%02d:%02d.%03d,Enqueued command 0x%02X pump %d\n", (i / 60) % 60, i % 60,
                                     i % 1000, i % 256, i % 2 + 1)
                       .toLatin1();
        return log;
    }
    void fill(CZipFile& job, const QString& source, const QString& entry, const QString& archive)
    {
        job.sourcePath = source;
        job.entryName = entry;
        job.archivePath = archive;
    }
    // The files in the folder, to see that no half-written archive stays behind.
    QStringList folderFiles() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir tmp;
    QDir dir {tmp.path()};
};

TEST_F(ZipFileTest, ALogFileIsPackedAsOneDeflatedEntryWithTheSameBytes)
{
    const QByteArray log = busyLog();
    ASSERT_GT(log.size(), 64 * 1024);
    writeFile(path("Vexa.log2"), log);
    CZipFile job;
    fill(job, path("Vexa.log2"), "Vexa2026-06-14.log", path("Vexa2026-06-14.zip"));

    // On a worker, as the log sender runs it; the thread is joined before the job goes.
    int exitCode = -1;
    std::thread worker([&] { exitCode = CompressThreadProc(&job); });
    job.status.wait(-1);
    worker.join();

    EXPECT_EQ(job.status.load(), CZipFile::Success);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(job.failureText().isEmpty());
    const ZipArchiveInfo zip = inspectZip(path("Vexa2026-06-14.zip"));
    ASSERT_TRUE(zip.readable) << zip.error.toStdString();
    EXPECT_TRUE(zip.crcGood);
    ASSERT_EQ(zip.entries.size(), 1u);
    EXPECT_EQ(zip.entries[0].name, "Vexa2026-06-14.log");
    EXPECT_EQ(zip.entries[0].compressType, 8);
    EXPECT_EQ(zip.entries[0].flagBits & 0x800, 0);
    EXPECT_TRUE(zip.entries[0].data == log);
    // Deflate did its work.
    EXPECT_LT(QFileInfo(path("Vexa2026-06-14.zip")).size(), log.size() / 4);
    EXPECT_EQ(folderFiles(), QStringList({"Vexa.log2", "Vexa2026-06-14.zip"}));
}

TEST_F(ZipFileTest, ANameThatIsNotAsciiCarriesTheUtf8Flag)
{
    writeFile(path("Vexa.log"), "10:00:00 15/06/2026\n");
    CZipFile job;
    fill(job, path("Vexa.log"), QString::fromUtf8("Prüfung-Köln.log"), path("out.zip"));
    EXPECT_EQ(job.Compress(), CZipFile::Success);
    const ZipArchiveInfo zip = inspectZip(path("out.zip"));
    ASSERT_EQ(zip.entries.size(), 1u);
    EXPECT_EQ(zip.entries[0].name, QString::fromUtf8("Prüfung-Köln.log"));
    EXPECT_EQ(zip.entries[0].flagBits & 0x800, 0x800);
    EXPECT_EQ(zip.entries[0].data, QByteArray("10:00:00 15/06/2026\n"));
}

TEST_F(ZipFileTest, AnEmptyLogGivesAnEmptyEntry)
{
    writeFile(path("Vexa.log3"), QByteArray());
    CZipFile job;
    fill(job, path("Vexa.log3"), "VexaZKV.log", path("VexaZKV.zip"));
    EXPECT_EQ(job.Compress(), CZipFile::Success);
    const ZipArchiveInfo zip = inspectZip(path("VexaZKV.zip"));
    ASSERT_EQ(zip.entries.size(), 1u);
    EXPECT_TRUE(zip.entries[0].data.isEmpty());
}

TEST_F(ZipFileTest, FailuresCarryTheirReasonAndKeepWhatWasAtTheTarget)
{
    writeFile(path("Vexa.log"), "10:00:00 15/06/2026\n");
    writeFile(path("earlier.zip"), "an archive the operator made before");
    struct Case {
        const char* what;
        QString source;
        QString archive;
        int status;
        const char* reason;
    };
    const Case cases[] = {
        {"missing log file", path("Vexa.log4"), path("earlier.zip"), CZipFile::SourceNotRead,
         "The log file could not be read: "},
        {"missing folder", path("Vexa.log"), path("no such folder/out.zip"), CZipFile::ArchiveNotCreated,
         "The archive could not be created: "},
        {"no archive name", path("Vexa.log"), QString(), CZipFile::ArchiveNotCreated, "The archive could not be created"},
    };
    for (const Case& c : cases) {
        CZipFile job;
        fill(job, c.source, "x.log", c.archive);
        EXPECT_EQ(job.Compress(), c.status) << c.what;
        EXPECT_EQ(job.status.load(), c.status) << c.what;
        EXPECT_TRUE(job.failureText().startsWith(c.reason)) << c.what << ": " << job.failureText().toStdString();
        EXPECT_TRUE(job.failureText().endsWith(".")) << c.what;
    }
    EXPECT_EQ(readFile(path("earlier.zip")), QByteArray("an archive the operator made before"));
    EXPECT_EQ(folderFiles(), QStringList({"Vexa.log", "earlier.zip"}));
}

// The archive's end is written when it is closed: a close that fails is the job's result, and the
// target keeps what it held.
TEST_F(ZipFileTest, AFailedCloseIsTheResult)
{
    writeFile(path("Vexa.log"), "10:00:00 15/06/2026\n09:00:00.000,a line\n");
    writeFile(path("out.zip"), "kept");
    // Files may grow to 100 bytes only: the entry's data waits in the stream's buffer, so the failing
    // write comes when the archive is closed.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CZipFile job;
    fill(job, path("Vexa.log"), "Vexa.log", path("out.zip"));
    const int result = job.Compress();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, CZipFile::ArchiveNotClosed);
    EXPECT_EQ(job.status.load(), CZipFile::ArchiveNotClosed);
    EXPECT_TRUE(job.failureText().startsWith("The archive could not be completed")) << job.failureText().toStdString();
    EXPECT_EQ(readFile(path("out.zip")), QByteArray("kept"));
    EXPECT_EQ(folderFiles(), QStringList({"Vexa.log", "out.zip"}));
}

// The archive holds the log, which is the operator's own: it is as private as the log, whatever the umask.
TEST_F(ZipFileTest, TheArchiveIsPrivateLikeTheLog)
{
    writeFile(path("Vexa.log"), "10:00:00 15/06/2026\n");
    writeFile(path("replaced.zip"), "an archive anyone could read");
    ::chmod(QFile::encodeName(path("replaced.zip")).constData(), 0644);
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        ScopedUmask umask(mask);
        for (const char* name : {"new.zip", "replaced.zip"}) {
            CZipFile job;
            fill(job, path("Vexa.log"), "Vexa.log", path(name));
            ASSERT_EQ(job.Compress(), CZipFile::Success);
            EXPECT_EQ(fileMode(path(name)), 0600) << name << " under umask " << mask;
        }
    }
}

TEST_F(ZipFileTest, TheOperatorsOwnLinkLeadsTheArchiveToItsTarget)
{
    writeFile(path("Vexa.log"), "10:00:00 15/06/2026\n");
    QDir().mkpath(path("for support"));
    ASSERT_TRUE(makeOwnLink(path("for support/Vexa.zip"), path("Vexa.zip")));
    CZipFile job;
    fill(job, path("Vexa.log"), "Vexa.log", path("Vexa.zip"));
    ASSERT_EQ(job.Compress(), CZipFile::Success) << job.failureText().toStdString();
    EXPECT_TRUE(QFileInfo(path("Vexa.zip")).isSymLink());
    EXPECT_EQ(inspectZip(path("for support/Vexa.zip")).entries.size(), 1u);
}

TEST_F(ZipFileTest, AnotherUsersLinkAtTheTargetIsRefused)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    writeFile(path("Vexa.log"), "10:00:00 15/06/2026\n");
    writeFile(path("private/note.txt"), "the operator's note");
    // In a folder that every user can write.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_TRUE(makeStrangersLink(path("private/note.txt"), path("Vexa.zip")));
    CZipFile job;
    fill(job, path("Vexa.log"), "Vexa.log", path("Vexa.zip"));
    EXPECT_EQ(job.Compress(), CZipFile::LinkRefused);
    EXPECT_EQ(job.failureText(), "The archive was not written: " + QDir::cleanPath(path("Vexa.zip")) +
                                     " is a symbolic link that belongs to another user (nobody), and every user can "
                                     "write to the folder " + QDir::cleanPath(dir.path()) + " that holds it (mode "
                                     "0777), so the link is not followed: someone else could have made it lead the "
                                     "file onto any file of yours.");
    EXPECT_EQ(readFile(path("private/note.txt")), "the operator's note");
    EXPECT_TRUE(QFileInfo(path("Vexa.zip")).isSymLink());
    EXPECT_EQ(folderFiles(), QStringList({"Vexa.log", "Vexa.zip"}));
}

// A co-user of a shared folder swaps the temporary archive for a link to one of the operator's files
// while the log is packed. The log here comes through a pipe, so that the swap falls between the
// making of the archive and its first byte. The operator's file keeps its bytes and its mode, and the
// co-user's link is not put in place as the archive to be mailed.
TEST_F(ZipFileTest, ATemporarySwappedForALinkWhilePackingLeavesTheLinksTargetAlone)
{
    writeFile(path("private/note.txt"), "the operator's note");
    ::chmod(QFile::encodeName(path("private/note.txt")).constData(), 0600);
    writeFile(path("Vexa.zip"), "the earlier archive");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Vexa.pipe")).constData(), 0600), 0);

    CZipFile job;
    fill(job, path("Vexa.pipe"), "Vexa.log", path("Vexa.zip"));
    std::thread worker([&] { job.Compress(); });
    // The worker opens the pipe only once its archive exists.
    const int pipe = ::open(QFile::encodeName(path("Vexa.pipe")).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(pipe, 0);
    QStringList temporaries = folderFiles().filter("Vexa.zip.");
    ASSERT_EQ(temporaries.size(), 1) << folderFiles().join(' ').toStdString();
    ASSERT_TRUE(QFile::remove(path(temporaries[0])));
    ASSERT_TRUE(makeOwnLink(path("private/note.txt"), path(temporaries[0])));
    const QByteArray log = busyLog();
    ASSERT_EQ(::write(pipe, log.constData(), size_t(log.size())), log.size());
    ::close(pipe);
    worker.join();

    EXPECT_EQ(job.status.load(), CZipFile::ArchiveNotClosed);
    EXPECT_TRUE(job.failureText().contains("was replaced by someone else while it was written")) << job.failureText().toStdString();
    EXPECT_EQ(readFile(path("private/note.txt")), "the operator's note");
    EXPECT_EQ(fileMode(path("private/note.txt")), 0600);
    EXPECT_FALSE(QFileInfo(path("Vexa.zip")).isSymLink());
    EXPECT_EQ(readFile(path("Vexa.zip")), "the earlier archive");
}

TEST_F(ZipFileTest, TheThreadProcedureWithoutAJobEndsWithOne)
{
    EXPECT_EQ(CompressThreadProc(nullptr), 1);
}

}
