// The DDE stand-in: service names and their folder, the frame layout, and whole conversations with the
// test data system running as a separate process.
#include "platform/DdeClient.h"
#include "platform/DdeDirectory.h"
#include "platform/DdeError.h"
#include "platform/DdeFrame.h"
#include "platform/DdeSocket.h"
#include "support/AccessAcl.h"
#include "support/FolderFlushes.h"
#include "support/ScopedEnvironment.h"
#include "tools/DdeServerProcess.h"
#include "tools/HeldTime.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
int modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(path.toLocal8Bit().constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
}

TEST(DdeDirectory, ServiceNamesCannotLeaveTheFolderAndIgnoreCase)
{
    struct Case {
        const char* service;
        const char* file;
    };
    const Case cases[] = {
        {"HPCORE1", "hpcore1"},
        {"hpcore1", "hpcore1"},
        {"Hp-Core_2", "hp-core_2"},
        {"../etc", "%2E%2E%2Fetc"},
        {"a/b", "a%2Fb"},
        {".", "%2E"},
        {"50%", "50%25"},
        {"Gr\xC3\x9Cn", "gr%C3%BCn"},
        {" x\\y", "%20x%5Cy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        EXPECT_EQ(DdeDirectory::encodeServiceName(QString::fromUtf8(c.service)), QString(c.file));
        EXPECT_EQ(DdeDirectory("/run/dde").socketPath(QString::fromUtf8(c.service)), "/run/dde/" + QString(c.file));
    }
    EXPECT_EQ(DdeDirectory("/run/dde").socketPath(""), "");
    EXPECT_EQ(DdeDirectory("/run/dde").socketPath(QString(200, 'a')), ""); // longer than a socket address
}

TEST(DdeDirectory, FolderIsTheUsersAloneOrRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());

    const QString nested = root.filePath("run/vexa-dde");
    EXPECT_TRUE(DdeDirectory(nested).ensure());
    EXPECT_EQ(modeOf(nested), 0700);

    // A folder of the user's that others, or only its group, may enter or write is closed to them.
    for (const mode_t mode : {0777, 0770, 0750, 0701}) {
        SCOPED_TRACE(mode);
        const QString loose = root.filePath(QString::asprintf("loose%o", unsigned(mode)));
        ASSERT_TRUE(QDir().mkdir(loose));
        ASSERT_EQ(::chmod(loose.toLocal8Bit().constData(), mode), 0);
        EXPECT_TRUE(DdeDirectory(loose).ensure());
        EXPECT_EQ(modeOf(loose), 0700);
    }

    const QString link = root.filePath("link");
    ASSERT_TRUE(QFile::link(nested, link));
    EXPECT_FALSE(DdeDirectory(link).ensure());

    const QString file = root.filePath("file");
    writeFile(file, "x");
    EXPECT_FALSE(DdeDirectory(file).ensure());

    if (geteuid() == 0) { // only root can give a folder away to show that a stranger's is refused
        const QString foreign = root.filePath("foreign");
        ASSERT_TRUE(QDir().mkdir(foreign));
        ASSERT_EQ(::chown(foreign.toLocal8Bit().constData(), 65534, 65534), 0);
        EXPECT_FALSE(DdeDirectory(foreign).ensure());
    }
}

// The program and the data system's server find the folder alike; without a runtime folder it is in
// the user's own data folder, which no other user can make first, as they could in /tmp.
TEST(DdeDirectory, FolderFromTheEnvironment)
{
    const struct {
        const char* name;
        const char* ddeDir;
        const char* runtime;
        const char* dataHome;
        const char* expected; // "~" for the home folder
    } cases[] = {
        {"the override", "/srv/dde", "/run/user/1000", "/data", "/srv/dde"},
        {"the runtime folder", nullptr, "/run/user/1000", "/data", "/run/user/1000/vexa-dde"},
        {"the data folder", nullptr, nullptr, "/data", "/data/KelstromLabs/vexa-dde"},
        {"the default data folder", nullptr, nullptr, nullptr, "~/.local/share/KelstromLabs/vexa-dde"},
        {"empty values count as none", "", "", "", "~/.local/share/KelstromLabs/vexa-dde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        environment.set("HOME", "/home/operator");
        environment.set("VEXA_DDE_DIR", c.ddeDir);
        environment.set("XDG_RUNTIME_DIR", c.runtime);
        environment.set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(DdeDirectory::fromEnvironment().path(), QString(c.expected).replace("~", "/home/operator"));
    }
}

TEST(DdeDirectory, TheFoldersItMakesAreFlushedIntoTheFolderAbove)
{
    QTemporaryDir root;
    FolderFlushes disk;
    EXPECT_TRUE(DdeDirectory(root.filePath("run/vexa-dde")).ensure(&disk));
    EXPECT_EQ(disk.flushed, QStringList({root.path(), root.filePath("run")}));
}

TEST(DdeFrame, LayoutIsLengthTypeTransactionAndFields)
{
    const QByteArray golden("\x1B\x00\x00\x00"          // 27 bytes follow
                            "\x04"                      // request
                            "\x07\x00\x00\x00"          // transaction 7
                            "\x04\x00\x00\x00\x01\x00\x00\x00" // format field: 1 (text)
                            "\x0A\x00\x00\x00" "ACQSTATUS$",   // item field
                            31);
    const DdeFrame request {DdeFrame::Request, 7, {DdeFrame::number(1), "ACQSTATUS$"}};
    EXPECT_EQ(request.encode(), golden);

    QByteArray buffer = golden + golden.left(10);
    DdeFrame decoded;
    ASSERT_EQ(DdeFrame::takeFrom(buffer, decoded), DdeFrame::Parse::Complete);
    EXPECT_EQ(decoded.type, DdeFrame::Request);
    EXPECT_EQ(decoded.transaction, 7u);
    ASSERT_EQ(decoded.fields.size(), 2);
    EXPECT_EQ(decoded.text(1), "ACQSTATUS$");
    EXPECT_EQ(buffer, golden.left(10)); // the start of the next frame is kept
    EXPECT_EQ(DdeFrame::takeFrom(buffer, decoded), DdeFrame::Parse::Incomplete);

    struct Bad {
        const char* what;
        QByteArray bytes;
    };
    const Bad bad[] = {
        {"length below a header", QByteArray("\x04\x00\x00\x00\x04\x00\x00\x00", 8)},
        {"length past the limit", QByteArray("\x01\x00\x10\x00\x04", 5)},
        {"unknown type", QByteArray("\x05\x00\x00\x00\x09\x00\x00\x00\x00", 9)},
        {"field past the end", QByteArray("\x0A\x00\x00\x00\x05\x00\x00\x00\x00\x09\x00\x00\x00\x41", 14)},
        {"field length cut", QByteArray("\x07\x00\x00\x00\x05\x00\x00\x00\x00\x01\x00", 11)},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        QByteArray bytes = b.bytes;
        EXPECT_EQ(DdeFrame::takeFrom(bytes, decoded), DdeFrame::Parse::Malformed);
    }
}

TEST(DdeSocket, AReceiveTakesNoMoreThanTheFrameItReturns)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    DdeSocket reader(ends[0]);
    DdeSocket writer(ends[1]);
    const DdeFrame frames[] = {
        {DdeFrame::Advise, 0, {DdeFrame::number(1), QByteArray(), "FIRST"}},
        {DdeFrame::Data, 9, {DdeFrame::number(1), QByteArray(5000, 'D')}},
        {DdeFrame::Terminate, 0, {}},
    };
    qsizetype after = 0;
    for (const DdeFrame& f : frames) {
        ASSERT_TRUE(writer.send(f));
        after += f.encode().size();
    }
    for (const DdeFrame& expected : frames) {
        after -= expected.encode().size();
        DdeFrame got;
        ASSERT_EQ(reader.receive(got, 0), DdeSocket::Result::Frame);
        EXPECT_EQ(got.type, expected.type);
        EXPECT_EQ(got.fields, expected.fields);
        // What follows the frame is still in the socket, not in the reader.
        std::vector<char> peek(size_t(after) + 1);
        const ssize_t waiting = ::recv(reader.fd(), peek.data(), peek.size(), MSG_PEEK | MSG_DONTWAIT);
        EXPECT_EQ(std::max<ssize_t>(waiting, 0), after);
    }
    DdeFrame none;
    EXPECT_EQ(reader.receive(none, 0), DdeSocket::Result::Timeout);
    writer.close();
    EXPECT_EQ(reader.receive(none, 0), DdeSocket::Result::Closed);
}

class DdeConversation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(client.initialize([this](DdeClient::Event e) {
            events.push_back(e);
            return e == DdeClient::Event::AdviseData ? 1 : 0;
        }));
    }

    QTemporaryDir root;
    QString folder = root.filePath("dde");
    DdeServerProcess server {folder};
    DdeClient client {DdeDirectory(folder)};
    std::vector<DdeClient::Event> events;
};

TEST_F(DdeConversation, ConnectsCaseBlindAndAnswersTextWithItsTerminator)
{
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(folder + "/hpcore1"), 0600);

    ASSERT_TRUE(client.connect("hpcore1", "cpnowait"));
    EXPECT_TRUE(client.isConnected());
    const auto data = client.request("acqstatus$");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, QByteArray("RUN", 4));
    EXPECT_EQ(client.lastError(), DdeError::None);

    EXPECT_FALSE(client.request("OTHER$").has_value()); // an item the server does not have
    EXPECT_EQ(client.lastError(), DdeError::NotProcessed);
    EXPECT_TRUE(client.isConnected());

    EXPECT_TRUE(client.disconnect());
    EXPECT_TRUE(server.waitForLine("terminated"));
    EXPECT_FALSE(client.request("ACQSTATUS$").has_value());
    EXPECT_EQ(client.lastError(), DdeError::NoConversation);
    EXPECT_TRUE(events.empty()); // ending it ourselves is no disconnect news
}

// A socket folder that others can write, by its mode or its ACL (or that is another user's), may hold
// anyone's socket under the service's name: no conversation is started through it, even with a server of
// our own user there.
TEST_F(DdeConversation, NoConversationThroughAFolderOthersCanWrite)
{
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0777), 0);
    EXPECT_FALSE(client.connect("HPCORE1", "CPNOWAIT"));
    EXPECT_EQ(client.lastError(), DdeError::NoConversation);
    EXPECT_EQ(server.count("connected"), 0);
    EXPECT_TRUE(DdeDirectory(folder).refusal().otherUsers);
    ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0700), 0);
    EXPECT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    // Another user let in by an ACL entry, whatever the mode says.
    client.disconnect();
    ASSERT_ACL_OR_SKIP(setAcl(folder, "user:nobody:rwx"));
    EXPECT_FALSE(client.connect("HPCORE1", "CPNOWAIT"));
    EXPECT_EQ(DdeDirectory(folder).refusal().reason,
              "the user nobody can write to the folder " + folder + " (ACL entry user:nobody:rwx)");
    EXPECT_EQ(server.count("connected"), 1);
}

TEST_F(DdeConversation, NoConversationWithoutAWillingServerOfOurUser)
{
    DdeClient uninitialized {DdeDirectory(folder)};
    EXPECT_FALSE(uninitialized.connect("HPCORE1", "CPNOWAIT"));
    EXPECT_EQ(uninitialized.lastError(), DdeError::NotInitialized);

    EXPECT_FALSE(client.connect("HPCORE1", "CPNOWAIT")); // nobody there, not even the folder
    EXPECT_EQ(client.lastError(), DdeError::NoConversation);

    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    EXPECT_FALSE(client.connect("HPCORE1", "OTHERTOPIC"));
    EXPECT_EQ(client.lastError(), DdeError::NoConversation);
    EXPECT_TRUE(server.waitForLine("refused OTHERTOPIC"));
    EXPECT_FALSE(client.connect("HPCORE2", "CPNOWAIT"));
    EXPECT_EQ(client.lastError(), DdeError::NoConversation);

    // A server under another user id: the check is told the real peer's uid and refuses it.
    std::vector<uid_t> asked;
    client.setPeerCheck([&](uid_t uid) {
        asked.push_back(uid);
        return uid == geteuid() + 1;
    });
    EXPECT_FALSE(client.connect("HPCORE1", "CPNOWAIT"));
    EXPECT_EQ(client.lastError(), DdeError::NoConversation);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], geteuid());
    client.setPeerCheck(&DdeClient::sameUser);
    EXPECT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    ASSERT_TRUE(server.waitForLine("connected"));
    EXPECT_EQ(server.count("connected"), 1); // the refused client never got as far as the topic

    // A server that refuses the topic.
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--refuse-topic"}));
    EXPECT_FALSE(client.connect("HPCORE1", "CPNOWAIT"));
    EXPECT_EQ(client.lastError(), DdeError::NoConversation);
}

TEST_F(DdeConversation, AServerThatGoesAwayEndsTheConversationOnce)
{
    struct Case {
        const char* how;
        QStringList arguments;
        bool crash; // killed: its socket file stays behind
    };
    const Case cases[] = {
        {"drops the conversation", {"--drop-after", "1"}, false},
        {"stops", {}, false},
        {"crashes", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        events.clear();
        ASSERT_TRUE(server.start(QStringList {"--service", "HPCORE1", "--text", "RUN"} + c.arguments));
        ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
        ASSERT_TRUE(client.request("ACQSTATUS$").has_value());
        if (c.arguments.isEmpty()) {
            if (c.crash)
                server.kill();
            else
                ASSERT_TRUE(server.stop());
        } else {
            ASSERT_TRUE(server.waitForLine("dropped"));
        }
        client.processEvents();
        EXPECT_FALSE(client.isConnected());
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], DdeClient::Event::Disconnect);
        client.processEvents();
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(client.connect("HPCORE1", "CPNOWAIT"), c.arguments.size() > 0);
        if (c.arguments.isEmpty()) {
            EXPECT_EQ(client.lastError(), DdeError::NoConversation);
        }
    }
    // A new server replaces the file the crashed one left behind.
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    EXPECT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
}

TEST_F(DdeConversation, DisconnectDuringARequestIsReportedAfterIt)
{
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN"}));
    ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    server.kill();
    EXPECT_FALSE(client.request("ACQSTATUS$").has_value());
    EXPECT_EQ(client.lastError(), DdeError::ServerDied);
    EXPECT_FALSE(client.isConnected());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], DdeClient::Event::Disconnect);
}

TEST_F(DdeConversation, ALateAnswerIsNeverTakenForTheNextRequest)
{
    const QString file = root.filePath("status.txt");
    writeFile(file, "FIRST");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--file", file, "--delay-ms", "600", "--delay-count", "1"}));
    ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));

    EXPECT_FALSE(client.request("ACQSTATUS$").has_value()); // gives up after its 250 ms
    EXPECT_EQ(client.lastError(), DdeError::DataTimeout);
    // The conversation ends with the request, quietly: the late answer has nowhere to go.
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(events.empty());
    writeFile(file, "SECOND");
    ASSERT_TRUE(server.waitForLine("answered 2"));

    ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    const auto data = client.request("ACQSTATUS$");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, QByteArray("SECOND", 7));
}

TEST_F(DdeConversation, AdviseDataIsAcknowledgedByTheCallback)
{
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN", "--advise", "PRERUN"}));
    ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    ASSERT_TRUE(server.waitForLine("connected"));
    const auto data = client.request("ACQSTATUS$"); // the advise arrives first and is handled on the way
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], DdeClient::Event::AdviseData);
    EXPECT_TRUE(server.waitForLine("acked"));
}

namespace {
// A call may overrun its deadline by the time the system takes to wake the thread and hand back.
constexpr qint64 WakeUpMs = 150;
} // namespace

TEST_F(DdeConversation, AServerThatStopsAcceptingCostsEachConnectItsDeadlineAtMost)
{
    // Two clients fit in a backlog of 1; after them a connect finds it full and fails at once.
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN", "--stop-accepting", "--backlog", "1"}));
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        bool connected = true;
        const qint64 held = msHeldBy(server, [&] { connected = client.connect("HPCORE1", "CPNOWAIT"); });
        ASSERT_GE(held, 0) << "the connect never returned";
        EXPECT_LE(held, DdeClient::DefaultTimeoutMs + WakeUpMs);
        EXPECT_FALSE(connected);
        EXPECT_EQ(client.lastError(), DdeError::NoConversation);
        EXPECT_FALSE(client.isConnected());
    }
    EXPECT_EQ(server.count("connected"), 0);
}

TEST_F(DdeConversation, AServerThatStopsReadingCostsARequestItsDeadlineAndEndsTheConversation)
{
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN", "--stop-reading"}));
    ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    ASSERT_TRUE(server.waitForLine("connected"));

    // A request bigger than the socket holds: it cannot go out whole while nobody reads.
    const QString item(600 * 1024, 'X');
    std::optional<QByteArray> data;
    const qint64 held = msHeldBy(server, [&] { data = client.request(item); });
    ASSERT_GE(held, 0) << "the request never returned";
    EXPECT_LE(held, DdeClient::DefaultTimeoutMs + WakeUpMs);
    EXPECT_FALSE(data.has_value());
    EXPECT_EQ(client.lastError(), DdeError::DataTimeout);
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(events.empty());

    // An ordinary request goes out and waits for its answer until the deadline, and no longer.
    ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    const qint64 small = msHeldBy(server, [&] { data = client.request("ACQSTATUS$"); });
    ASSERT_GE(small, 0);
    EXPECT_GE(small, DdeClient::DefaultTimeoutMs - 10);
    EXPECT_LE(small, DdeClient::DefaultTimeoutMs + WakeUpMs);
    EXPECT_EQ(client.lastError(), DdeError::DataTimeout);
    EXPECT_FALSE(client.isConnected());
}

TEST_F(DdeConversation, AServerThatFloodsCannotKeepTheClientReading)
{
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--text", "RUN", "--flood"}));
    ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    ASSERT_TRUE(server.waitForLine("connected"));

    const qint64 news = msHeldBy(server, [&] { client.processEvents(DdeDeadline::in(DdeClient::DefaultTimeoutMs)); });
    ASSERT_GE(news, 0) << "the news were never done with";
    EXPECT_LE(news, DdeClient::DefaultTimeoutMs + WakeUpMs);
    EXPECT_FALSE(events.empty()); // the advise data that came in time was handled
    EXPECT_TRUE(std::all_of(events.begin(), events.end(), [](DdeClient::Event e) { return e == DdeClient::Event::AdviseData; }));

    // On a busy machine the server may be too slow to take the acknowledgements back before the
    // deadline; the client then ends the conversation, as it must with a peer that takes nothing back.
    // The request below needs one open.
    if (!client.isConnected()) {
        ASSERT_TRUE(client.connect("HPCORE1", "CPNOWAIT"));
    }

    // The request's answer never gets through the stream of advise data before its deadline.
    std::optional<QByteArray> data;
    const qint64 held = msHeldBy(server, [&] { data = client.request("ACQSTATUS$"); });
    ASSERT_GE(held, 0) << "the request never returned";
    EXPECT_LE(held, DdeClient::DefaultTimeoutMs + WakeUpMs);
    EXPECT_FALSE(data.has_value());
    EXPECT_EQ(client.lastError(), DdeError::DataTimeout);
    EXPECT_FALSE(client.isConnected());
}
