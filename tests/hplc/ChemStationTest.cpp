// The data system's DDE client: where it finds the service name, and whole conversations with the test
// data system as a separate process. The client's own timing (renewal) runs on the manual clock.
#include "instrument/CChemStationDDE.h"
#include "platform/DdeError.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/LargeFiles.h"
#include "support/LogCapture.h"
#include "support/OpenWatchdog.h"
#include "support/TestEnvironment.h"
#include "tools/DdeServerProcess.h"
#include "tools/HeldTime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class ChemStationFixture : public ::testing::Test {
protected:
    QString programDataIni() const { return env.services.paths.programData + "/Agilent Technologies/ChemStation/ChemStation.ini"; }
    QString windowsIni(const char* name) const { return env.services.paths.windowsDir + "/" + name; }
    QString ddeFolder() const { return env.root() + "/dde"; }
    void writeServiceName(const char* service)
    {
        writeFile(windowsIni("win.ini"), QByteArray("[PCS,1]\n_DDEOnLine=") + service + "\n");
    }

    TestEnvironment env;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    LogCapture capture {log};
    CChemStationDDE chem {env.services, configuration, log, DdeDirectory(ddeFolder())};
    DdeServerProcess server {ddeFolder()};
};
}

TEST_F(ChemStationFixture, ServiceNameComesFromTheFirstIniThatHasIt)
{
    struct Case {
        const char* what;
        const char* programData; // nullptr: no such file
        const char* chemstation;
        const char* win;
        const char* instance;
        const char* expected;    // "" : nothing found
    };
    const Case cases[] = {
        {"program data first", "[PCS,1]\n_DDEOnLine=FROMPD\n", "[PCS,1]\n_DDEOnLine=FROMCS\n",
         "[PCS,1]\n_DDEOnLine=FROMWIN\n", "1", "FROMPD"},
        {"then chemstation.ini", nullptr, "[PCS,1]\n_DDEOnLine=FROMCS\n", "[PCS,1]\n_DDEOnLine=FROMWIN\n", "1",
         "FROMCS"},
        {"then win.ini", nullptr, nullptr, "[pcs,1]\n_ddeonline = FROMWIN \n", "1", "FROMWIN"},
        {"an empty value falls through", "[PCS,1]\n_DDEOnLine=\n", "[PCS,1]\n_DDEOnLine=   \n",
         "[PCS,1]\n_DDEOnLine=FROMWIN\n", "1", "FROMWIN"},
        {"the instance picks the section", "[PCS,1]\n_DDEOnLine=ONE\n[PCS,3]\n_DDEOnLine=THREE\n", nullptr,
         nullptr, "3", "THREE"},
        {"another instance's section is not used", "[PCS,1]\n_DDEOnLine=ONE\n", nullptr,
         "[PCS,2]\n_DDEOnLine=TWO\n", "4", ""},
        {"nothing anywhere", nullptr, nullptr, nullptr, "1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& path : {programDataIni(), windowsIni("chemstation.ini"), windowsIni("win.ini")})
            QFile::remove(path);
        if (c.programData)
            writeFile(programDataIni(), c.programData);
        if (c.chemstation)
            writeFile(windowsIni("chemstation.ini"), c.chemstation);
        if (c.win)
            writeFile(windowsIni("win.ini"), c.win);
        QString service = "stale";
        EXPECT_EQ(chem.bLookUpServiceName(c.instance, service), *c.expected != 0);
        EXPECT_EQ(service, QString(c.expected));
    }
}

TEST_F(ChemStationFixture, ProgramDataIsSkippedWhenItIsNotKnown)
{
    writeFile(programDataIni(), "[PCS,1]\n_DDEOnLine=FROMPD\n");
    writeServiceName("FROMWIN");
    env.services.paths.programData.clear();
    QString service;
    EXPECT_TRUE(chem.bLookUpServiceName("1", service));
    EXPECT_EQ(service, "FROMWIN");
}

// A named pipe under the data system's file (in a folder a co-user can write) is not waited for nor
// read: the lookup goes on to the next file, and the operator hears of it once, at the end of the update,
// and again only after the name was a file in between.
TEST_F(ChemStationFixture, AnIniNameThatIsNoFileIsPassedOverAndToldOnce)
{
    writeServiceName("FROMWIN");
    QDir().mkpath(QFileInfo(programDataIni()).path());
    const QByteArray pipe = QFile::encodeName(programDataIni());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0666), 0);
    const QString told = "The data system's file\n" + programDataIni()
                         + "\nis a named pipe (FIFO), not a regular file, so it is not read. The service name of the "
                           "data system's status conversation is looked for in the next file.";
    const QString logged = "WARNING: CChemStationDDE: the data system's file " + programDataIni()
                           + " is a named pipe (FIFO), not a regular file; it is not read";
    const struct {
        const char* name;
        bool pipeFirst; // the name is a pipe again, after it was a file
        int boxes;      // boxes shown so far
    } updates[] = {
        {"the first update", false, 1},
        {"the next update", false, 1},
        {"a pipe again after a file", true, 2},
    };
    for (const auto& u : updates) {
        SCOPED_TRACE(u.name);
        if (u.pipeFirst) {
            ASSERT_TRUE(QFile::remove(programDataIni()));
            writeFile(programDataIni(), "[PCS,1]\n_DDEOnLine=\n");
            EXPECT_FALSE(chem.bRequestStatus());
            ASSERT_TRUE(QFile::remove(programDataIni()));
            ASSERT_EQ(::mkfifo(pipe.constData(), 0666), 0);
        }
        if (u.boxes > int(env.messageBoxes.shown().size()))
            env.messageBoxes.expect(told, MbAnswer::Ok);
        {
            OpenWatchdog watchdog;
            EXPECT_FALSE(chem.bRequestStatus());
        }
        EXPECT_EQ(chem.ServiceName, "FROMWIN");
        ASSERT_EQ(int(env.messageBoxes.shown().size()), u.boxes);
        EXPECT_EQ(env.messageBoxes.shown().back().text, told);
        EXPECT_EQ(env.messageBoxes.shown().back().caption, "Warning");
        EXPECT_EQ(capture.lines.filter("WARNING: CChemStationDDE").size(), u.boxes);
        EXPECT_EQ(capture.lines.filter("WARNING: CChemStationDDE").last(), logged);
        env.clock.advanceSeconds(1);
    }
}

// A data system's file larger than an ini file can be (a co-worker's sparse file of 1.5 GB, a link to a
// file of the system's that gives bytes without end) is not read whole: the lookup goes on to the next
// file at once, and the operator hears of it once.
TEST_F(ChemStationFixture, AnIniFileTooLargeForOneIsPassedOverAndToldOnce)
{
    writeServiceName("FROMWIN");
    QDir().mkpath(QFileInfo(programDataIni()).path());
    const struct {
        const char* name;
        std::function<void()> make;
        QString why;
    } cases[] = {
        {"a sparse file", [&] { writeSparseFile(programDataIni(), HugeSparseSize); },
         "holds more than 1 MB (1048576 bytes), the most an ini file can hold: its size is 1610612736 bytes"},
        {"an endless file", [&] { linkEndlessFile(programDataIni()); },
         "holds more than 1 MB (1048576 bytes), the most an ini file can hold, though its size shows 0 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(programDataIni());
        c.make();
        CChemStationDDE fresh(env.services, configuration, log, DdeDirectory(ddeFolder()));
        env.messageBoxes.clear();
        capture.lines.clear();
        const QString told = "The data system's file\n" + programDataIni() + "\n" + c.why
                             + ", so it is not read. The service name of the data system's status conversation is "
                               "looked for in the next file.";
        env.messageBoxes.expect(told, MbAnswer::Ok);
        for (int update = 0; update < 2; ++update) {
            EXPECT_FALSE(fresh.bRequestStatus());
            EXPECT_EQ(fresh.ServiceName, "FROMWIN");
            env.clock.advanceSeconds(1);
        }
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        EXPECT_EQ(env.messageBoxes.shown()[0].text, told);
        EXPECT_EQ(capture.lines.filter("WARNING: CChemStationDDE"),
                  QStringList {"WARNING: CChemStationDDE: the data system's file " + programDataIni() + " " + c.why
                               + "; it is not read"});
    }
}

// A socket folder that another user made first (or that others can write) would keep the conversation
// from ever starting with nothing but a log line every second: the operator is told once which folder
// and why, and again only after the folder was fine in between.
TEST_F(ChemStationFixture, ASocketFolderOfAnotherUserIsToldOnce)
{
    writeServiceName("HPCORE1");
    ASSERT_TRUE(QDir().mkpath(ddeFolder()));
    const QByteArray folder = QFile::encodeName(ddeFolder());
    const QString reason = "every user can write to the folder " + ddeFolder() + " (mode 0777)";
    const QString told = "The status conversation with the data system cannot start: " + reason
                         + ". A socket in that folder could be another user's, so the program does not use it, and "
                           "the HPLC state stays Unknown.\n\nHave the folder removed, or set XDG_RUNTIME_DIR (or "
                           "VEXA_DDE_DIR) to a folder of your own that only you can write, for the program and the "
                           "data system alike.";
    const struct {
        const char* name;
        bool fineFirst; // the folder was fine in an update before this one
        int boxes;      // boxes shown so far
    } updates[] = {
        {"the first update", false, 1},
        {"the next update", false, 1},
        {"taken again after it was fine", true, 2},
    };
    for (const auto& u : updates) {
        SCOPED_TRACE(u.name);
        if (u.fineFirst) {
            ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
            EXPECT_FALSE(chem.bRequestStatus());
            env.clock.advanceSeconds(1);
        }
        ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
        if (u.boxes > int(env.messageBoxes.shown().size()))
            env.messageBoxes.expect(told, MbAnswer::Ok);
        EXPECT_FALSE(chem.bRequestStatus());
        ASSERT_EQ(int(env.messageBoxes.shown().size()), u.boxes);
        EXPECT_EQ(env.messageBoxes.shown().back().text, told);
        EXPECT_EQ(capture.lines.filter("WARNING: CChemStationDDE").size(), u.boxes);
        EXPECT_EQ(capture.lines.filter("WARNING: CChemStationDDE").last(),
                  "WARNING: CChemStationDDE: " + reason + "; the data system's status conversation does not use it");
        env.clock.advanceSeconds(1);
    }

    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder away";
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    EXPECT_FALSE(chem.bRequestStatus());
    ASSERT_EQ(::chown(folder.constData(), 65534, 65534), 0);
    env.messageBoxes.expect("cannot start: the folder " + ddeFolder() + " belongs to another user (nobody).", MbAnswer::Ok);
    env.clock.advanceSeconds(1);
    EXPECT_FALSE(chem.bRequestStatus());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

TEST_F(ChemStationFixture, WithoutIniEntryEveryRequestLogsTheEmptyName)
{
    for (int second = 0; second < 3; ++second) {
        EXPECT_FALSE(chem.bRequestStatus());
        env.clock.advanceSeconds(1);
    }
    EXPECT_EQ(capture.lines, QStringList(3, "#Agilent DDE bConnectionOpen: incorrect name ||"));
    EXPECT_EQ(chem.ServiceName, "");
    EXPECT_EQ(chem.Connected, 0);
    EXPECT_EQ(chem.StatusText, "Not Initialized yet");
}

TEST_F(ChemStationFixture, FollowsTheServerFromAbsenceThroughLossToReturn)
{
    writeServiceName("HPCORE1");
    const QString statusFile = env.root() + "/acqstatus.txt";

    // No server: the connect error every second, with the DDE number for no conversation.
    for (int second = 0; second < 2; ++second) {
        EXPECT_FALSE(chem.bRequestStatus());
        env.clock.advanceSeconds(1);
    }
    EXPECT_EQ(capture.lines, (QStringList {"DdeConnect Error: 16394", "#Agilent DDE bConnectionOpen: HPCORE1",
                                           "DdeConnect Error: 16394", "#Agilent DDE bConnectionOpen: HPCORE1"}));
    EXPECT_EQ(chem.Connected, 0);

    // The server comes: its text, trimmed, re-read at every request.
    writeFile(statusFile, "  RUN \r\n");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--file", statusFile}));
    capture.lines.clear();
    EXPECT_TRUE(chem.bRequestStatus());
    EXPECT_EQ(chem.Connected, 1);
    EXPECT_EQ(chem.StatusText, "RUN");
    EXPECT_EQ(chem.ItemName, "ACQSTATUS$");
    EXPECT_EQ(capture.lines, QStringList {"#Agilent DDE bConnectionOpen: HPCORE1"});
    writeFile(statusFile, "PostRun");
    env.clock.advanceSeconds(1);
    EXPECT_TRUE(chem.bRequestStatus());
    EXPECT_EQ(chem.StatusText, "PostRun");
    EXPECT_EQ(server.count("connected"), 1);

    // The server goes away: the conversation ends as a disconnect does and the text says so.
    server.kill();
    capture.lines.clear();
    env.clock.advanceSeconds(1);
    EXPECT_FALSE(chem.bRequestStatus());
    EXPECT_EQ(chem.StatusText, "N/A");
    EXPECT_EQ(chem.Connected, 0);
    EXPECT_EQ(capture.lines, (QStringList {"DdeConnect Error: 16394", "#Agilent DDE bConnectionOpen: HPCORE1"}));

    // It comes back: the next update connects again.
    writeFile(statusFile, "NOTREADY");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--file", statusFile}));
    env.clock.advanceSeconds(1);
    EXPECT_TRUE(chem.bRequestStatus());
    EXPECT_EQ(chem.StatusText, "NOTREADY");
    EXPECT_EQ(chem.Connected, 1);
}

TEST_F(ChemStationFixture, AConversationTheServerEndsIsReopenedInTheSameUpdate)
{
    writeServiceName("HPCORE1");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN", "--drop-after", "1"}));
    EXPECT_TRUE(chem.bRequestStatus());
    ASSERT_TRUE(server.waitForLine("dropped"));
    env.clock.advanceSeconds(1);
    EXPECT_TRUE(chem.bRequestStatus()); // the disconnect is handled first, then a new conversation
    EXPECT_EQ(chem.StatusText, "RUN");
    EXPECT_EQ(chem.Connected, 1);
    EXPECT_EQ(capture.count("#Agilent DDE bConnectionOpen: HPCORE1"), 2);
}

TEST_F(ChemStationFixture, TheConversationIsRenewedAfter1200Seconds)
{
    writeServiceName("HPCORE1");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    ASSERT_TRUE(chem.bRequestStatus());
    env.clock.advanceSeconds(1200); // expiry itself is not past it
    ASSERT_TRUE(chem.bRequestStatus());
    ASSERT_TRUE(server.waitForLine("connected"));
    EXPECT_EQ(server.count("connected"), 1);

    env.clock.advanceSeconds(1);
    ASSERT_TRUE(chem.bRequestStatus());
    ASSERT_TRUE(server.waitForLine("terminated"));
    ASSERT_TRUE(server.waitForLine("connected"));
    EXPECT_EQ(server.count("connected"), 2);
    EXPECT_EQ(capture.count("#Agilent DDE bConnectionOpen: HPCORE1"), 2);
    EXPECT_EQ(chem.StatusText, "RUN");

    // The next renewal counts from the new conversation.
    env.clock.advanceSeconds(1200);
    ASSERT_TRUE(chem.bRequestStatus());
    EXPECT_EQ(capture.count("#Agilent DDE bConnectionOpen: HPCORE1"), 2);
}

TEST_F(ChemStationFixture, AnswersAreCutAndTerminatedAsTheyArrive)
{
    struct Case {
        const char* what;
        QStringList arguments;
        bool result;
        QString text;
    };
    const QString long250(250, 'R');
    const Case cases[] = {
        {"250 bytes keep 198", {"--text", long250}, true, QString(198, 'R')},
        {"198 bytes and the zero fit whole", {"--text", QString(198, 'R')}, true, QString(198, 'R')},
        {"an answer without its zero loses its last byte", {"--text", "RUNX", "--raw"}, true, "RUN"},
        {"an empty text is a text", {"--text", ""}, true, ""},
        {"no bytes at all is no answer", {"--text", "", "--raw"}, false, "previous"},
        {"a refused request is no answer", {"--item", "OTHER$"}, false, "previous"},
    };
    writeServiceName("HPCORE1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server.start(QStringList {"--service", "HPCORE1"} + c.arguments));
        chem.client().processEvents(); // the last case's server is gone
        ASSERT_TRUE(chem.bEnsureConnection());
        chem.StatusText = "previous";
        EXPECT_EQ(chem.bRequestStatus(), c.result);
        EXPECT_EQ(chem.StatusText, c.text);
    }
}

TEST_F(ChemStationFixture, AServerOfAnotherUserIsNotTalkedTo)
{
    writeServiceName("HPCORE1");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    chem.client().setPeerCheck([](uid_t) { return false; }); // as if the server ran under another uid
    EXPECT_FALSE(chem.bRequestStatus());
    EXPECT_EQ(chem.Connected, 0);
    EXPECT_EQ(capture.lines, (QStringList {"DdeConnect Error: 16394", "#Agilent DDE bConnectionOpen: HPCORE1"}));
    EXPECT_EQ(chem.StatusText, "Not Initialized yet");
}

TEST_F(ChemStationFixture, AnUpdateNeverOutlastsItsDeadlineWhateverTheServerDoes)
{
    // A call may overrun its deadline by the time the system takes to wake the thread and hand back.
    constexpr qint64 WakeUpMs = 150;
    struct Case {
        const char* what;
        QStringList arguments;
        int updates;
        int connects; // conversations the server saw opened
    };
    const Case cases[] = {
        // Clients wait in its backlog for ever; once it is full, a connect fails at once.
        {"stops accepting", {"--stop-accepting", "--backlog", "1"}, 8, 0},
        // Each request goes unanswered: the conversation ends and the next update opens a new one.
        {"stops reading", {"--stop-reading"}, 4, 4},
        // The answer never gets through the stream of advise data.
        {"floods", {"--flood"}, 4, 4},
    };
    writeServiceName("HPCORE1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server.start(QStringList {"--service", "HPCORE1", "--text", "RUN"} + c.arguments));
        chem.StatusText = "previous";
        for (int update = 0; update < c.updates; ++update) {
            SCOPED_TRACE(update);
            bool answered = true;
            const qint64 held = msHeldBy(server, [&] { answered = chem.bRequestStatus(); });
            ASSERT_GE(held, 0) << "the update never returned";
            EXPECT_LE(held, DdeClient::DefaultTimeoutMs + WakeUpMs);
            EXPECT_FALSE(answered);
            env.clock.advanceSeconds(1);
        }
        EXPECT_EQ(chem.StatusText, "previous"); // a request that failed leaves the text
        EXPECT_EQ(server.count("connected"), c.connects);
        ASSERT_TRUE(server.stop());
        chem.client().processEvents();
        chem.Connected = 0;
    }

    // A server that answers again is talked to at the next update.
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    EXPECT_TRUE(chem.bRequestStatus());
    EXPECT_EQ(chem.StatusText, "RUN");
}
