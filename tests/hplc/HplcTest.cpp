// The HPLC run state: the status words of both data systems, the relay types, the type without an HPLC,
// the log line per change, and the OpenLab hand-shake with vexa-reg as the agent in another process.
#include "instrument/CHPLC.h"
#include "instrument/CQuellantAPI.h"
#include "platform/RegKey.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/InstrumentRig.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/VexaReg.h"
#include "tools/DdeServerProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
enum Type { ChemStation = 0, OpenLab = 1, NoHplc = 6 };

class HplcFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(env.services.paths.windowsDir);
        QFile ini(env.services.paths.windowsDir + "/win.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[PCS,1]\n_DDEOnLine=HPCORE1\n");
    }

    void useType(int type) { configuration.eHPLCType = type; }

    // What the OpenLab agent writes, from inside this process.
    void writeOpenLab(const QString& state, DWORD heartbeat)
    {
        RegKey key(env.services.registry);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, configuration.InstrumentKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("OpenLabInstrumentState", state), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORDValue("OpenLabHeartbeat", heartbeat), ERROR_SUCCESS);
    }

    // One update a second, as the tick does.
    void updateFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            env.clock.advanceSeconds(1);
            hplc.Update();
        }
    }

    // The state lines, one text, so a failure shows them readably.
    std::string stateLines() const { return capture.lines.filter("#CHPLC:").join(" | ").toStdString(); }

    TestEnvironment env;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    LogCapture capture {log};
    CQuellantAPI instrument {env.services, log, configuration};
    CHPLC hplc {env.services, configuration, log, instrument, DdeDirectory(env.root() + "/dde")};
    DdeServerProcess server {env.root() + "/dde"};
};
}

TEST_F(HplcFixture, StatusWordsOfBothDataSystemsGiveTheirStates)
{
    struct Case {
        const char* what;
        QStringList server;      // the DDE answer
        const char* openLab;     // the agent's state text, nullptr: no heartbeat for 11 s
        qint32 chemStation;
        qint32 openLabState;
    };
    const Case cases[] = {
        {"RUN", {"--text", "RUN"}, "RUN", CHPLC::eRun, CHPLC::eRun},
        {"lower case", {"--text", "run"}, "run", CHPLC::eRun, CHPLC::eRun},
        // The DDE text is trimmed; the registry value is taken as the agent wrote it.
        {"blanks around", {"--text", "  RUN \r\n"}, "  RUN \r\n", CHPLC::eRun, CHPLC::ePreRun},
        {"ERROR", {"--text", "ERROR"}, "Error", CHPLC::eError, CHPLC::eError},
        {"NOTREADY", {"--text", "NOTREADY"}, "notready", CHPLC::eError, CHPLC::eError},
        {"PostRun is not a run", {"--text", "PostRun"}, "PostRun", CHPLC::ePreRun, CHPLC::ePreRun},
        {"empty text", {"--text", ""}, "", CHPLC::ePreRun, CHPLC::ePreRun},
        {"no bytes, no heartbeat", {"--text", "", "--raw"}, nullptr, CHPLC::eUnknown, CHPLC::eUnknown},
        {"request refused", {"--item", "OTHER$"}, nullptr, CHPLC::eUnknown, CHPLC::eUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useType(ChemStation);
        ASSERT_TRUE(server.start(QStringList {"--service", "HPCORE1"} + c.server));
        hplc.ChemStation.client().processEvents(); // the last case's server is gone
        ASSERT_TRUE(hplc.ChemStation.bEnsureConnection());
        hplc.Update();
        EXPECT_EQ(hplc.State, c.chemStation);

        useType(OpenLab);
        if (c.openLab) {
            writeOpenLab(c.openLab, 1);
            hplc.Update();
        } else {
            updateFor(11);
        }
        EXPECT_EQ(hplc.State, c.openLabState);
    }
}

TEST_F(HplcFixture, StateNamesAndTheRunQuestion)
{
    struct Case {
        qint32 state;
        const char* name;
    };
    const Case cases[] = {{0, "PreRun"}, {1, "Run"},     {2, "PostRun"}, {3, "Stop"},
                          {4, "Error"},  {5, "Unknown"}, {6, "Unknown"}, {-1, "Unknown"}};
    for (const auto& c : cases) {
        hplc.State = c.state;
        EXPECT_EQ(hplc.GetStateName(), c.name) << c.state;
        EXPECT_EQ(hplc.IsRun(), c.state == 1) << c.state;
    }
}

TEST_F(HplcFixture, WithoutAnHplcTheStateIsRunAndLoggedOnce)
{
    EXPECT_EQ(hplc.State, CHPLC::eStop);
    EXPECT_EQ(hplc.GetStateName(), "Stop");
    useType(NoHplc);
    hplc.Update();
    EXPECT_TRUE(hplc.IsRun());
    updateFor(5);
    EXPECT_EQ(capture.lines, QStringList {"#CHPLC: HPLC state=1"});
}

TEST(HplcRelay, RelayTypesFollowTheInstrumentsRelayInputAndLogEachChangeOnce)
{
    // The simulated instrument behind the real link; the state is updated once a second as the tick does.
    InstrumentRig rig;
    LogCapture capture {rig.log};
    CHPLC hplc {rig.env.services, rig.configuration, rig.log, rig.model, DdeDirectory(rig.env.root() + "/dde")};
    rig.env.scheduler.startTimer(&hplc, 1, 1000, [&] { hplc.Update(); });
    rig.configuration.eHPLCType = 2;
    ASSERT_TRUE(rig.connect());

    for (int type = 2; type <= 5; ++type) {
        SCOPED_TRACE(type);
        rig.configuration.eHPLCType = type;
        capture.lines.clear();
        for (const bool closed : {true, false, true, false}) {
            rig.instrument.setRemoteInput(closed);
            rig.advance(3000);
            EXPECT_EQ(hplc.State, closed ? CHPLC::eRun : CHPLC::ePreRun);
            EXPECT_EQ(hplc.IsRun(), closed);
        }
        EXPECT_EQ(capture.lines.filter("#CHPLC:").join(" | ").toStdString(),
                  "#CHPLC: HPLC state=1 | #CHPLC: HPLC state=0 | #CHPLC: HPLC state=1 | #CHPLC: HPLC state=0");
    }
    rig.env.scheduler.stopTimer(&hplc, 1);
}

TEST_F(HplcFixture, AnUnknownTypeIndexLeavesTheStateAlone)
{
    useType(7);
    updateFor(2);
    EXPECT_EQ(hplc.State, CHPLC::eStop); // logged once: the last logged state starts as Unknown
    useType(NoHplc);
    hplc.Update();
    for (const int type : {7, -1}) {
        useType(type);
        updateFor(2);
        EXPECT_EQ(hplc.State, CHPLC::eRun);
    }
    EXPECT_EQ(stateLines(), "#CHPLC: HPLC state=3 | #CHPLC: HPLC state=1");
}

TEST_F(HplcFixture, ChemStationStateFollowsTheServerAcrossItsAbsence)
{
    useType(ChemStation);
    const QString statusFile = env.root() + "/acqstatus.txt";
    auto setStatus = [&](const QByteArray& text) {
        QFile file(statusFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };

    updateFor(3); // nobody serves yet: the connect error every update, the state change once
    EXPECT_EQ(hplc.State, CHPLC::eUnknown);
    EXPECT_EQ(capture.count("DdeConnect Error: 16394"), 3);

    setStatus("PreRun");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--file", statusFile}));
    updateFor(2);
    EXPECT_EQ(hplc.State, CHPLC::ePreRun);
    setStatus("RUN");
    updateFor(2);
    EXPECT_TRUE(hplc.IsRun());
    setStatus("NOTREADY");
    updateFor(1);
    EXPECT_EQ(hplc.State, CHPLC::eError);

    server.kill();
    updateFor(1);
    EXPECT_EQ(hplc.State, CHPLC::eUnknown);
    EXPECT_EQ(hplc.ChemStation.StatusText, "N/A");

    setStatus("RUN");
    ASSERT_TRUE(server.start({"--service", "HPCORE1", "--file", statusFile}));
    updateFor(1);
    EXPECT_TRUE(hplc.IsRun());
    // Stop to Unknown is not logged: the last logged state starts as Unknown.
    EXPECT_EQ(stateLines(), "#CHPLC: HPLC state=0 | #CHPLC: HPLC state=1 | #CHPLC: HPLC state=4 | #CHPLC: HPLC state=5 | #CHPLC: HPLC state=1");
}

TEST_F(HplcFixture, OpenLabHandShakeWithTheAgentInAnotherProcess)
{
    const QString registryFile = env.services.paths.registryFile;
    const QString key = configuration.InstrumentKeyPath;
    auto agent = [&](const QStringList& args) {
        const VexaRegResult r = runVexaReg(registryFile, args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.trimmed();
    };
    useType(OpenLab);
    agent({"set", key, "OpenLabInstrumentState", "sz", "RUN"});
    agent({"set", key, "OpenLabHeartbeat", "dword", "1"});

    hplc.Update();
    EXPECT_TRUE(hplc.IsRun());
    EXPECT_EQ(agent({"get", key, "OpenLabHeartbeat"}), "0"); // cleared for the agent to set again

    updateFor(10); // ten seconds without a heartbeat keep the state
    EXPECT_TRUE(hplc.IsRun());
    EXPECT_EQ(hplc.OpenLab.StateText, "RUN");
    updateFor(1); // the eleventh does not
    EXPECT_EQ(hplc.State, CHPLC::eUnknown);
    EXPECT_EQ(hplc.OpenLab.StateText, "N/A");
    updateFor(5);
    EXPECT_EQ(hplc.State, CHPLC::eUnknown);

    agent({"set", key, "OpenLabInstrumentState", "sz", "PreRun"});
    agent({"set", key, "OpenLabHeartbeat", "dword", "7"});
    updateFor(1);
    EXPECT_EQ(hplc.State, CHPLC::ePreRun);
    EXPECT_EQ(hplc.OpenLab.StateText, "PreRun");
    EXPECT_EQ(stateLines(), "#CHPLC: HPLC state=1 | #CHPLC: HPLC state=5 | #CHPLC: HPLC state=0");
}

// The agent may write at any moment the poll leaves the registry to other writers. A beat written at
// one of them is either read by the poll (it then reads the agent's new state with it) or still there
// for the next poll: the reset never erases a beat the poll has not read.
TEST_F(HplcFixture, ABeatTheAgentWritesDuringAPollIsReadOrKept)
{
    RegistryDatabase agentConnection(env.services.paths.registryFile);
    auto agentWrites = [&](const QString& state) {
        RegKey key(&agentConnection);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, configuration.InstrumentKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("OpenLabInstrumentState", state), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORDValue("OpenLabHeartbeat", 1), ERROR_SUCCESS); // an agent that always writes 1
    };
    int moment = 1;
    for (;; ++moment) {
        SCOPED_TRACE("the agent writes at moment " + std::to_string(moment));
        agentWrites("Old");
        int moments = 0;
        env.services.registry->setReleaseHook([&] {
            if (++moments == moment)
                agentWrites("New");
        });
        const bool alive = hplc.OpenLab.bPoll();
        env.services.registry->setReleaseHook({});
        if (moments < moment)
            break; // the poll had fewer moments: every one has been tried
        EXPECT_TRUE(alive);
        if (hplc.OpenLab.StateText == "Old") {
            RegKey key(&agentConnection);
            DWORD heartbeat = 0;
            ASSERT_EQ(key.Open(HKEY_CURRENT_USER, configuration.InstrumentKeyPath, KEY_READ), ERROR_SUCCESS);
            ASSERT_EQ(key.QueryDWORDValue("OpenLabHeartbeat", heartbeat), ERROR_SUCCESS);
            EXPECT_EQ(heartbeat, 1u) << "the beat written after the read was erased";
        } else {
            EXPECT_EQ(hplc.OpenLab.StateText, "New");
        }
    }
    EXPECT_GT(moment, 1) << "the poll never left the registry to the agent";
}

TEST_F(HplcFixture, TheHeartbeatTimeoutRunsFromConstruction)
{
    useType(OpenLab);
    writeOpenLab("RUN", 0); // a state but never a heartbeat
    updateFor(10);
    EXPECT_TRUE(hplc.IsRun());
    updateFor(1);
    EXPECT_EQ(hplc.State, CHPLC::eUnknown);
    EXPECT_EQ(hplc.OpenLab.StateText, "N/A");
}
