// A whole instrument link for tests in virtual time: settings, log, a simulated instrument, and the
// instrument model whose USB link reaches the simulator through the HID backend interface, with a
// stand-in for the run engine's 500 ms status poll.
#pragma once

#include "instrument/CQuellantAPI.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "sim/SimulatedHidBackend.h"
#include "sim/SimulatedInstrument.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <functional>

class InstrumentRig {
public:
    static constexpr int SliceMs = 50;
    static constexpr int PollPeriodMs = 500;

    // The model is initialised, so the link's 50 ms exchange timer runs; with `poll` the status poll
    // runs too. Nothing is connected until the first exchange finds the simulator.
    explicit InstrumentRig(bool poll = true)
    {
        model.link.setHidBackend(&hid);
        model.initInstrumentAPI();
        if (poll)
            startPolling();
    }
    ~InstrumentRig() { stopPolling(); }
    InstrumentRig(const InstrumentRig&) = delete;
    InstrumentRig& operator=(const InstrumentRig&) = delete;

    // The run engine's 500 ms poll (pollInstrument), until the run engine itself is there.
    void startPolling()
    {
        env.scheduler.startTimer(&pollTimer, PollTimerId, PollPeriodMs, [this] { model.pollInstrument(); });
    }
    void stopPolling() { env.scheduler.stopTimer(&pollTimer, PollTimerId); }

    // Moves virtual time on in 50 ms slices; every exchange, poll and other timer due on the way fires.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += SliceMs)
            env.scheduler.advance(std::min<qint64>(SliceMs, ms - done));
    }
    // Advances in 50 ms slices until `predicate` holds, at most `limitMs`; true when it held.
    bool advanceUntil(const std::function<bool()>& predicate, qint64 limitMs)
    {
        return env.scheduler.advanceUntil(predicate, limitMs, SliceMs);
    }
    // Runs until the link is up and the model communicates (the fourth good status), at most 10 s.
    bool connect()
    {
        return advanceUntil([this] { return model.link.IsConnected() && model.bCommunicating(); }, 10000);
    }

    // The log lines written since the last call.
    QStringList takeLines()
    {
        const QStringList lines = capture.lines.mid(linesTaken);
        linesTaken = int(capture.lines.size());
        return lines;
    }

    TestEnvironment env;
    CLogFile log {env.services, configuration};
    CConfiguration configuration {env.services, log};
    LogCapture capture {log};
    SimulatedInstrument instrument {env.clock};
    SimulatedHidBackend hid {instrument};
    CQuellantAPI model {env.services, log, configuration};

private:
    static constexpr int PollTimerId = 1;
    char pollTimer = 0; // the poll timer's owner, apart from every component's own timers
    int linesTaken = 0;
};
