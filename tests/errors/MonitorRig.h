// The error monitor on the instrument model, the USB link and the simulator in virtual time, with the
// journal, the HPLC synchronization, the pump procedures that judge the valves, a recording main frame
// and a recording error list; each tick is one second of the link and the poll, then one check.
#pragma once

#include "instrument/CHPLC.h"
#include "instrument/CPumpProcedures.h"
#include "instrument/cErrorMessagesDialog.h"
#include "records/CDataIntegrityJournal.h"
#include "support/FakeFrame.h"
#include "support/InstrumentRig.h"
#include "support/JournalReader.h"
#include "support/RecordingErrorList.h"

#include <QDir>
#include <QStringList>
#include <ostream>
#include <set>
#include <vector>


class MonitorRig {
public:
    MonitorRig()
    {
        QDir(rig.env.root()).mkpath("journal");
        rig.configuration.JournalPath = rig.env.root() + "/journal";
        rig.configuration.KeepJournal = true;
        pump1Procedures.Bind(rig.model.pump1, rig.model.valve1);
        pump2Procedures.Bind(rig.model.pump2, rig.model.valve2);
        monitor.setFrame(&frame);
        monitor.setErrorListWindow(&errorList);
        // The simulator's idle pumps hold whatever pressure a test gives them.
        sim().pump(0).setLeak(0.0);
        sim().pump(1).setLeak(0.0);
    }

    SimulatedInstrument& sim() { return rig.instrument; }
    CQuellantAPI& model() { return rig.model; }

    // Runs the link and the poll until the status reports flow (four in a row), then lets the answers to
    // the new connection's requests arrive.
    bool connect()
    {
        const bool up = rig.advanceUntil([this] { return model().link.IsConnected() && model().bStatusFlowing(); },
                                         10000);
        rig.advance(2000);
        return up;
    }
    // Connects, then stops the poll and lets the link empty its queue, so that a test sets the model's
    // values by hand and they stay as set.
    bool connectAndHold()
    {
        const bool up = connect();
        rig.stopPolling();
        rig.advance(1000);
        return up && model().link.CommandQueue.isEmpty() && model().link.IsConnected();
    }

    // One second of the program, then the check the main frame's tick makes; with `updateHplc` also
    // the HPLC state's update that follows it in the tick.
    bool tick()
    {
        rig.advance(1000);
        const bool critical = monitor.CheckInstrumentErrors(singlePump);
        if (updateHplc)
            hplc.Update();
        return critical;
    }
    // `seconds` ticks; whether the last one reported critical.
    bool tickFor(int seconds)
    {
        bool critical = false;
        for (int i = 0; i < seconds; ++i)
            critical = tick();
        return critical;
    }

    // The positions whose message is latched, and those whose message is raised or shown.
    std::set<int> latched() const
    {
        std::set<int> positions;
        for (int p = 0; p < monitor.messages.size(); ++p)
            if (monitor.messages.at(p).latched)
                positions.insert(p);
        return positions;
    }
    std::set<int> active() const
    {
        std::set<int> positions;
        for (int p = 0; p < monitor.messages.size(); ++p)
            if (monitor.messages.at(p).state != cErrorMessage::Clear)
                positions.insert(p);
        return positions;
    }

    QStringList journalEntries() const { return ::journalEntries(journal.JournalFilePath()); }
    bool logged(const QString& line) const { return rig.capture.contains(line); }
    int loggedCount(const QString& line) const { return rig.capture.count(line); }

    InstrumentRig rig;
    CDataIntegrityJournal journal {rig.env.services, rig.configuration, rig.log};
    CHPLC hplc {rig.env.services, rig.configuration, rig.log, rig.model, DdeDirectory(rig.env.root() + "/dde")};
    CPumpProcedures pump1Procedures {rig.model, rig.configuration, rig.env.clock, 0};
    CPumpProcedures pump2Procedures {rig.model, rig.configuration, rig.env.clock, 1};
    FakeFrame frame;
    RecordingErrorList errorList;
    cErrorMessagesDialog monitor {rig.env.services,  rig.model, pump1Procedures, pump2Procedures,
                                  hplc,              journal,   rig.log};
    bool singlePump = false;
    bool updateHplc = false;
};
