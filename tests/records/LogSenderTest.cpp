// The log sender over a temporary log folder of four files (today's, yesterday's, an undated one and a
// missing one) with scripted save dialogs: the captions, the default names, packing checked with
// Python's zipfile, today's file packed while the log goes on, a day change while the operator picks
// the name, cancel, the mail link, the plain copy, and failures shown with their reason and no mail.
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/CZipFile.h"
#include "records/LogSendView.h"
#include "support/FileModes.h"
#include "support/LogCapture.h"
#include "support/StrangersLinks.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ZipInspector.h"
#include "support/Recorded.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const char* const MailLink =
    "mailto:support@kelstromlabs.example?subject=Log%20File&body=Please,%20attach%20compressed%20file%20to%20this%20email!";

// Files an earlier run left behind; the clock stands at 10:00 on 15 June 2026.
const QByteArray todaysStart = "08:00:00 15/06/2026\nVexaZKV, instance 1\n\n08:00:01.000,earlier today\n";
const QByteArray yesterdays = "09:30:00 14/06/2026\n\n09:30:01.000,yesterday\n";
const QByteArray undated = "short file\n";

// The dialog's side as the log sender sees it: every status text shown, the passes of the wait.
struct RecordingView : LogSendView {
    void showStatusText(const QString& text) override { texts << text; }
    void waitPass(const CZipFile& job) override
    {
        ++passes;
        job.status.wait(-1);
    }
    QObject* boxOwner() override { return &owner; }
    QStringList texts;
    int passes = 0;
    QObject owner;
};

struct LogSenderTest : ::testing::Test {
    LogSenderTest()
    {
        writeFile(path(0), todaysStart);
        writeFile(path(1), yesterdays);
        writeFile(path(2), undated);
        QDir().mkpath(env.services.paths.desktop);
        QDir().mkpath(out());
        log.open();
        log.setSendView(&view);
    }
    ~LogSenderTest() override { log.setSendView(nullptr); }

    QString path(int index) const { return logFileUnder(env.services, index); }
    QString out() const { return env.root() + "/out"; }
    QString target(const QString& name) const { return out() + "/" + name; }
    void save(int chosen, int action)
    {
        log.chosenFile = chosen;
        log.action = action;
        log.OnSave();
    }
    // The one entry of an archive, after Python found it whole.
    ZipEntryInfo onlyEntry(const QString& archive)
    {
        const ZipArchiveInfo zip = inspectZip(archive);
        EXPECT_TRUE(zip.readable) << zip.error.toStdString();
        EXPECT_TRUE(zip.crcGood);
        EXPECT_EQ(zip.entries.size(), 1u);
        return zip.entries.empty() ? ZipEntryInfo {} : zip.entries.front();
    }
    QString completionLine(int chosen, int status) const
    {
        return "#LogFile: file compress complete; filename: " + path(chosen) + QString::asprintf("; status=%d", status);
    }

    TestEnvironment env;
    CConfiguration config {env.services, log};
    CLogFile log {env.services, config};
    LogCapture lines {log};
    RecordingView view;
};

TEST_F(LogSenderTest, OlderFilesAreCaptionedWithTheirDates)
{
    EXPECT_EQ(log.olderFileCaption(1), "Log File from Sun Jun 14 09:30:00 2026\n");
    EXPECT_EQ(log.olderFileCaption(2), "Log File from Day Before");
    EXPECT_EQ(log.olderFileCaption(3), "Log File from 3rd Day");
}

TEST_F(LogSenderTest, TheSaveDialogSuggestsANameFromTheChosenFilesDate)
{
    const struct {
        int chosen;
        int action;
        const char* name;
    } cases[] = {
        {0, 0, "Vexa2026-06-15.zip"}, {1, 1, "Vexa2026-06-14.zip"}, {2, 0, "VexaZKV.zip"},
        {3, 1, "VexaZKV.zip"},        {1, -1, "Vexa2026-06-14.log"},
    };
    for (const auto& c : cases) {
        env.fileDialogs.nextResult(std::nullopt);
        save(c.chosen, c.action);
        EXPECT_EQ(lastOf(env.fileDialogs.startPaths), env.services.paths.desktop + "/" + c.name) << c.name;
        EXPECT_EQ(lastOf(env.fileDialogs.captions), "Save As");
        EXPECT_EQ(lastOf(env.fileDialogs.filters), "All Files (*.*)");
    }
    EXPECT_TRUE(env.urlOpener.urls.isEmpty());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_TRUE(QDir(out()).isEmpty());
}

TEST_F(LogSenderTest, AnOlderFileIsPackedAndTheCompletionLineIsLogged)
{
    env.fileDialogs.nextResult(target("Vexa2026-06-14.zip"));
    save(1, 0);

    const ZipEntryInfo entry = onlyEntry(target("Vexa2026-06-14.zip"));
    EXPECT_EQ(entry.name, "Vexa2026-06-14.log");
    EXPECT_EQ(entry.compressType, 8);
    EXPECT_EQ(entry.data, yesterdays);
    EXPECT_TRUE(readFile(path(0)).endsWith(",#LogFile: file compress complete; filename: " + path(1).toUtf8() + "; status=0\n"));
    EXPECT_TRUE(env.urlOpener.urls.isEmpty());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    // The status turned while the worker ran and is empty again.
    ASSERT_FALSE(view.texts.isEmpty());
    EXPECT_EQ(view.texts.last(), "");
    for (int i = 0; i + 1 < view.texts.size(); ++i)
        EXPECT_EQ(view.texts[i], QString("compressing ") + "|/-\\"[i % 4]);
    EXPECT_EQ(log.statusText, "");
}

TEST_F(LogSenderTest, TheSecondActionOpensTheMailToSupportAfterTheArchiveIsWritten)
{
    env.fileDialogs.nextResult(target("Vexa2026-06-14.zip"));
    save(1, 1);
    EXPECT_EQ(onlyEntry(target("Vexa2026-06-14.zip")).data, yesterdays);
    EXPECT_EQ(env.urlOpener.urls, QStringList({MailLink}));
}

// Lines written while the operator picks the name stay in today's file and in the archive; the log
// goes on in the same file afterwards.
TEST_F(LogSenderTest, TodaysFileIsPackedWithTheLogGoingOnInTheSameFile)
{
    env.fileDialogs.nextResult(target("Vexa2026-06-15.zip"), [&] {
        env.clock.advanceSeconds(20);
        log.Log("written while the operator browses");
    });
    save(0, 1);
    env.clock.advanceSeconds(1);
    log.Log("written after the save");

    const QByteArray today = readFile(path(0));
    EXPECT_TRUE(today.startsWith(todaysStart));
    EXPECT_TRUE(today.contains(",written while the operator browses\n"));
    EXPECT_TRUE(today.endsWith(",written after the save\n"));
    // The completion line falls into the time today's file was closed.
    EXPECT_TRUE(lines.contains(completionLine(0, 0)));
    EXPECT_FALSE(today.contains("#LogFile: file compress complete"));

    const ZipEntryInfo entry = onlyEntry(target("Vexa2026-06-15.zip"));
    EXPECT_EQ(entry.name, "Vexa2026-06-15.log");
    EXPECT_EQ(entry.data, today.left(today.indexOf("10:00:21.000,written after the save")));
    EXPECT_TRUE(entry.data.endsWith(",written while the operator browses\n"));
    EXPECT_EQ(env.urlOpener.urls, QStringList({MailLink}));
    EXPECT_EQ(log.state(), CLogFile::Open);
    EXPECT_FALSE(QFileInfo::exists(path(3)));
}

// Midnight passes while the save dialog is open: the file the operator chose has moved one name back,
// and that file is packed, not the new day's.
TEST_F(LogSenderTest, ADayChangeWhileTheNameIsPickedPacksTheChosenDay)
{
    env.fileDialogs.nextResult(target("Vexa2026-06-15.zip"), [&] {
        env.clock.setLocal(2026, 6, 16, 0, 0, 5);
        log.Log("first line of the new day");
    });
    save(0, 0);
    env.clock.advanceSeconds(1);
    log.Log("second line of the new day");

    const QByteArray chosenDay = readFile(path(1));
    EXPECT_TRUE(chosenDay.startsWith(todaysStart));
    EXPECT_EQ(onlyEntry(target("Vexa2026-06-15.zip")).data, chosenDay);
    const QByteArray newDay = readFile(path(0));
    EXPECT_TRUE(newDay.startsWith("00:00:05 16/06/2026\n"));
    EXPECT_TRUE(newDay.contains(",first line of the new day\n"));
    EXPECT_TRUE(newDay.endsWith(",second line of the new day\n"));
    // An older file was packed, so the completion line is in today's file.
    EXPECT_TRUE(newDay.contains(",#LogFile: file compress complete; filename: " + path(1).toUtf8() + "; status=0\n"));
    EXPECT_EQ(readFile(path(2)), yesterdays);
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(LogSenderTest, CancelCopiesNothingOpensNoMailAndKeepsTheLogOpen)
{
    env.fileDialogs.nextResult(std::nullopt);
    save(0, 1);
    log.Log("after the cancel");

    EXPECT_TRUE(env.urlOpener.urls.isEmpty());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_TRUE(QDir(out()).isEmpty());
    EXPECT_TRUE(QDir(env.services.paths.desktop).isEmpty());
    EXPECT_FALSE(lines.lines.join('\n').contains("compress"));
    EXPECT_TRUE(readFile(path(0)).endsWith(",after the cancel\n"));
    EXPECT_EQ(readFile(path(1)), yesterdays);
}

TEST_F(LogSenderTest, AFailedPackIsShownWithItsReasonAndOpensNoMail)
{
    writeFile(target("kept.zip"), "the operator's earlier archive");
    const struct {
        const char* what;
        int chosen;
        QString target;
        const char* reason;
        const char* completion; // the completion line, or "" when nothing was packed
    } cases[] = {
        {"missing log file", 3, target("kept.zip"), "The log file could not be read: ", "status=2"},
        {"missing folder", 1, target("gone/x.zip"), "The archive could not be created: ", "status=1"},
        {"over a log file", 1, path(2), "The log files cannot be saved over one another.", ""},
        {"over today's file", 2, path(0), "The log files cannot be saved over one another.", ""},
    };
    for (const auto& c : cases) {
        env.messageBoxes.clear();
        lines.lines.clear();
        env.messageBoxes.expect(c.reason, MbAnswer::Ok);
        env.fileDialogs.nextResult(c.target);
        save(c.chosen, 1);

        ASSERT_EQ(env.messageBoxes.shown().size(), 1u) << c.what;
        const MessageBoxRequest& box = env.messageBoxes.shown().front();
        EXPECT_EQ(box.caption, "Error") << c.what;
        EXPECT_EQ(box.icon, MbIcon::Error) << c.what;
        EXPECT_EQ(box.buttons, MbButtons::Ok) << c.what;
        EXPECT_EQ(box.owner, &view.owner) << c.what;
        EXPECT_TRUE(box.text.startsWith("The log file could not be packed into " + c.target + ".\n\n")) << c.what;
        EXPECT_TRUE(box.text.endsWith("\n\nNo e-mail was created.")) << c.what;
        EXPECT_TRUE(env.urlOpener.urls.isEmpty()) << c.what;
        EXPECT_EQ(lines.lines.join('\n').contains("compress complete"), *c.completion != 0) << c.what;
        if (*c.completion) {
            EXPECT_TRUE(lines.lines.join('\n').contains(c.completion)) << c.what;
        }
        EXPECT_TRUE(lastOf(lines.lines).startsWith("ERROR: CLogFile::OnSave: ")) << c.what;
    }
    EXPECT_EQ(readFile(target("kept.zip")), QByteArray("the operator's earlier archive"));
    EXPECT_FALSE(QFileInfo::exists(target("gone")));
    EXPECT_EQ(readFile(path(2)), undated);
    EXPECT_TRUE(readFile(path(0)).startsWith(todaysStart));
    EXPECT_EQ(log.state(), CLogFile::Open);
}

TEST_F(LogSenderTest, WithoutAnActionTheFileIsCopiedUnchanged)
{
    writeFile(target("copy.log"), "an older copy");
    env.fileDialogs.nextResult(target("copy.log"));
    save(1, -1);
    EXPECT_EQ(readFile(target("copy.log")), yesterdays);
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_TRUE(env.urlOpener.urls.isEmpty());

    env.fileDialogs.nextResult(target("copy-today.log"), [&] { log.Log("while browsing"); });
    save(0, -1);
    EXPECT_TRUE(readFile(target("copy-today.log")).endsWith(",while browsing\n"));
    EXPECT_EQ(readFile(target("copy-today.log")), readFile(path(0)));

    env.messageBoxes.expect("The copy could not be created: ", MbAnswer::Ok);
    env.fileDialogs.nextResult(target("gone/copy.log"));
    save(1, -1);
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_TRUE(env.messageBoxes.shown()[0].text.startsWith("The log file could not be copied to " + target("gone/copy.log")));
    EXPECT_FALSE(env.messageBoxes.shown()[0].text.contains("e-mail"));
}

// A copy of the log is as private as the log, whatever the umask.
TEST_F(LogSenderTest, ThePlainCopyIsPrivateLikeTheLog)
{
    ScopedUmask desktopDefaults;
    writeFile(target("copy.log"), "an older copy anyone could read");
    ::chmod(QFile::encodeName(target("copy.log")).constData(), 0644);
    for (const char* name : {"copy.log", "new copy.log"}) {
        env.fileDialogs.nextResult(target(name));
        save(1, -1);
        EXPECT_EQ(readFile(target(name)), yesterdays);
        EXPECT_EQ(fileMode(target(name)), 0600) << name;
    }
}

// A co-user made the name the operator picks a link to one of the operator's files: neither the archive
// nor the copy goes through it, the box says why, and no mail is opened.
TEST_F(LogSenderTest, AnArchiveOrACopyThroughAnotherUsersLinkIsRefusedWithABox)
{
    SKIP_UNLESS_LINKS_CAN_BE_GIVEN_AWAY();
    const QString note = env.root() + "/home/note.txt";
    writeFile(note, "the operator's note");
    // The folder of the saved files is one that every user can write.
    QDir().mkpath(out());
    ASSERT_EQ(::chmod(QFile::encodeName(out()).constData(), 0777), 0);
    ASSERT_TRUE(makeStrangersLink(note, target("Vexa2026-06-14.zip")));
    ASSERT_TRUE(makeStrangersLink(note, target("Vexa2026-06-14.log")));
    const QString refusal = " is a symbolic link that belongs to another user (nobody), and every user can write to the "
                            "folder " + QDir::cleanPath(out()) + " that holds it (mode 0777), so the link is not "
                            "followed: someone else could have made it lead the file onto any file of yours.";
    const struct {
        int action;
        QString target;
        QString text;
    } cases[] = {
        {1, target("Vexa2026-06-14.zip"),
         "The log file could not be packed into " + target("Vexa2026-06-14.zip") +
             ".\n\nThe archive was not written: " + QDir::cleanPath(target("Vexa2026-06-14.zip")) + refusal +
             "\n\nNo e-mail was created."},
        {-1, target("Vexa2026-06-14.log"),
         "The log file could not be copied to " + target("Vexa2026-06-14.log") +
             ".\n\nThe copy was not written: " + QDir::cleanPath(target("Vexa2026-06-14.log")) + refusal},
    };
    for (const auto& c : cases) {
        env.messageBoxes.clear();
        env.messageBoxes.expect("link", MbAnswer::Ok);
        env.fileDialogs.nextResult(c.target);
        save(1, c.action);
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        EXPECT_EQ(env.messageBoxes.shown()[0].text, c.text);
        EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Error");
        EXPECT_TRUE(QFileInfo(c.target).isSymLink());
    }
    EXPECT_EQ(readFile(note), "the operator's note");
    EXPECT_TRUE(env.urlOpener.urls.isEmpty());
}

TEST_F(LogSenderTest, ANameTypedWithoutExtensionGetsIt)
{
    env.fileDialogs.nextResult(target("for support"));
    save(1, 0);
    EXPECT_EQ(onlyEntry(target("for support.zip")).name, "for support.log");

    // The chooser asked about the name without the extension: replacing the file with it is asked here.
    env.messageBoxes.expect("for support.zip already exists.\nDo you want to replace it?", MbAnswer::No);
    env.fileDialogs.nextResult(target("for support"));
    env.fileDialogs.nextResult(std::nullopt);
    save(0, 0);
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Confirm Save As");
    EXPECT_EQ(env.messageBoxes.shown()[0].defaultButton, MbAnswer::No);
    EXPECT_EQ(env.fileDialogs.captions.size(), 3);
    EXPECT_EQ(onlyEntry(target("for support.zip")).data, yesterdays);

    env.messageBoxes.expect("already exists", MbAnswer::Yes);
    env.fileDialogs.nextResult(target("for support"));
    save(2, 0);
    EXPECT_EQ(onlyEntry(target("for support.zip")).data, undated);
}

}
