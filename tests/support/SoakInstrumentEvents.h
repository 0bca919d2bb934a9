// The unreliable instrument and HPLC of a soak run: from a seeded generator, faults put on the simulator
// for a while and taken off again (unplugged, silent, a valve error, a stuck valve, a stalled pump, high
// pressure from a blocked reactor outlet, a missing temperature or pressure sensor, lost and late
// answers, failed writes), and the HPLC's run signal for the configured data system (the relay input,
// or the OpenLab agent's state and heartbeat in the registry, an agent that may stop beating).
#pragma once

#include "platform/RegKey.h"
#include "platform/RegistryDatabase.h"
#include "sim/SimulatedInstrument.h"
#include "sim/SimulatedValve.h"
#include "support/SoakActionLog.h"

#include <QString>
#include <functional>
#include <random>
#include <vector>

class SoakInstrumentEvents {
public:
    SoakInstrumentEvents(std::mt19937& random, SoakActionLog& actions, const QString& hplcType, bool onePump)
        : random(random), actions(actions), hplcType(hplcType), onePump(onePump)
    {
    }

    // A new instrument (the program was started again): whatever was wrong with the old one is gone.
    void instrumentReplaced(qint64 nowMs)
    {
        active.clear();
        blockedByFault = false;
        unionFitted = false;
        lastFaultMs = nowMs;
    }

    // One second of the instrument's and the HPLC's life, at `nowMs`.
    void second(qint64 nowMs, SimulatedInstrument& sim, RegistryDatabase& registry)
    {
        for (auto it = active.begin(); it != active.end();) {
            if (nowMs >= it->endsMs) {
                actions.add(nowMs, "instrument: " + it->name + " ends");
                it->end(sim);
                lastFaultMs = nowMs;
                it = active.erase(it);
            } else {
                ++it;
            }
        }
        if (!active.empty())
            lastFaultMs = nowMs;
        for (const Fault& fault : active) {
            if (fault.holdsWaits)
                lastWaitHoldingMs = nowMs;
        }
        if (nowMs >= nextFaultMs) {
            if (nextFaultMs > 0)
                startFault(nowMs, sim);
            nextFaultMs = nowMs + 1000 * std::exponential_distribution<double>(1.0 / 420.0)(random);
        }
        hplcSecond(nowMs, sim, registry);
    }

    // The operator fits the blocked union to the end of the reactor for the system pressure test, or
    // takes it off again.
    void fitBlockedUnion(SimulatedInstrument& sim, bool fitted)
    {
        unionFitted = fitted;
        sim.setReactorBlocked(unionFitted || blockedByFault);
    }
    bool blockedUnionFitted() const { return unionFitted; }

    // No fault is on the instrument now.
    bool healthy() const { return active.empty(); }
    // The last moment a fault was on the instrument (or was taken off it).
    qint64 lastFaultMs = 0;
    // The last moment a fault was on that may leave a command undone or a valve short of its position,
    // so that a wait of a procedure lasts until the operator ends it (there is no time-out on those).
    qint64 lastWaitHoldingMs = -1;

private:
    struct Fault {
        QString name;
        qint64 endsMs = 0;
        bool holdsWaits = false;
        std::function<void(SimulatedInstrument&)> end;
    };

    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    int unit() { return onePump ? 0 : uniform(0, 1); }

    bool isActive(const QString& name) const
    {
        for (const Fault& fault : active) {
            if (fault.name == name)
                return true;
        }
        return false;
    }

    void put(qint64 nowMs, const QString& name, int seconds, bool holdsWaits,
             std::function<void(SimulatedInstrument&)> end)
    {
        actions.add(nowMs, QString("instrument: %1 for %2 s").arg(name).arg(seconds));
        active.push_back({name, nowMs + 1000LL * seconds, holdsWaits, std::move(end)});
        lastFaultMs = nowMs;
        if (holdsWaits)
            lastWaitHoldingMs = nowMs;
    }

    void startFault(qint64 nowMs, SimulatedInstrument& sim)
    {
        const int kind = uniform(0, 12);
        switch (kind) {
        case 0: {
            if (isActive("unplugged"))
                return;
            sim.unplug();
            put(nowMs, "unplugged", uniform(1, 90), false, [](SimulatedInstrument& s) { s.plugIn(); });
            break;
        }
        case 1: {
            if (isActive("silent"))
                return;
            sim.setSilent(true);
            // Commands taken while silent are never carried out.
            put(nowMs, "silent", uniform(1, 40), true, [](SimulatedInstrument& s) { s.setSilent(false); });
            break;
        }
        case 2:
        case 3: {
            const int v = unit();
            const QString name = QString("valve %1 fault").arg(v + 1);
            if (isActive(name))
                return;
            static const SimulatedValve::Fault faults[] = {SimulatedValve::Fault::Error10,
                                                           SimulatedValve::Fault::Error15, SimulatedValve::Fault::Lost};
            const int which = uniform(0, 3);
            if (which < 3)
                sim.valve(v).setFault(faults[which]);
            else
                sim.valve(v).setStuck(true);
            static const char* const names[] = {"error 10", "error 15", "position lost", "stuck"};
            put(nowMs, name + " (" + names[which] + ")", uniform(5, 300), true, [v](SimulatedInstrument& s) {
                s.valve(v).setFault(SimulatedValve::Fault::None);
                s.valve(v).setStuck(false);
            });
            break;
        }
        case 4: {
            const int p = unit();
            const QString name = QString("pump %1 stalled").arg(p + 1);
            if (isActive(name))
                return;
            sim.pump(p).setStalled(true);
            put(nowMs, name, uniform(10, 300), false, [p](SimulatedInstrument& s) { s.pump(p).setStalled(false); });
            break;
        }
        case 5:
        case 6: {
            if (isActive("reactor outlet blocked"))
                return;
            blockedByFault = true;
            sim.setReactorBlocked(true);
            put(nowMs, "reactor outlet blocked", uniform(10, 900), false, [this](SimulatedInstrument& s) {
                blockedByFault = false;
                s.setReactorBlocked(unionFitted);
            });
            break;
        }
        case 7: {
            const int h = uniform(0, 1);
            const QString name = QString("%1 temperature sensor missing").arg(h == 0 ? "reactor" : "column");
            if (isActive(name))
                return;
            sim.setTemperatureSensorMissing(h, true);
            put(nowMs, name, uniform(10, 300), false,
                [h](SimulatedInstrument& s) { s.setTemperatureSensorMissing(h, false); });
            break;
        }
        case 8: {
            const int p = unit();
            const QString name = QString("pump %1 pressure sensor missing").arg(p + 1);
            if (isActive(name))
                return;
            sim.setPressureSensorMissing(p, true);
            put(nowMs, name, uniform(10, 300), false,
                [p](SimulatedInstrument& s) { s.setPressureSensorMissing(p, false); });
            break;
        }
        case 9: {
            const int count = uniform(1, 3);
            sim.loseAnswers(count);
            put(nowMs, QString("the next %1 answers lost").arg(count), 2, false, [](SimulatedInstrument&) {});
            break;
        }
        case 10: {
            const int count = uniform(1, 2);
            sim.answerLate(count);
            put(nowMs, QString("the next %1 answers late").arg(count), 2, false, [](SimulatedInstrument&) {});
            break;
        }
        case 11: {
            const int count = uniform(1, 5);
            sim.failWrites(count);
            put(nowMs, QString("the next %1 writes fail").arg(count), 2, false, [](SimulatedInstrument&) {});
            break;
        }
        default: {
            // The operator opens the column door by hand and closes it again.
            if (isActive("column door open"))
                return;
            sim.setDoorOpen(true);
            put(nowMs, "column door open", uniform(5, 120), false, [](SimulatedInstrument& s) { s.setDoorOpen(false); });
            break;
        }
        }
    }

    // The data system's side: runs of a few minutes with pauses between them, now and then a long
    // silence; the OpenLab agent beats every few seconds unless it has hung.
    void hplcSecond(qint64 nowMs, SimulatedInstrument& sim, RegistryDatabase& registry)
    {
        const bool relay = hplcType == "Other" || hplcType == "Waters" || hplcType == "Varian StarWS"
                           || hplcType == "PE TotalChrom";
        const bool openLab = hplcType == "Agilent OpenLab";
        if (!relay && !openLab)
            return;
        if (openLab && nowMs >= agentChangeMs) {
            agentHung = !agentHung && uniform(0, 9) == 0;
            const int seconds = agentHung ? uniform(5, 1200) : uniform(60, 1800);
            if (agentHung)
                actions.add(nowMs, QString("HPLC: the OpenLab agent hangs for %1 s").arg(seconds));
            agentChangeMs = nowMs + 1000LL * seconds;
        }
        if (nowMs >= nextHplcChangeMs) {
            running = !running && uniform(0, 9) < 8;
            int seconds = running ? uniform(60, 600) : uniform(5, 240);
            if (!running && uniform(0, 9) == 0)
                seconds = uniform(900, 1500);
            if (openLab) {
                static const char* const idle[] = {"PreRun", "Idle", "NotReady", "Error", "PostRun"};
                state = running ? "Run" : idle[uniform(0, 4)];
            } else {
                sim.setRemoteInput(running);
            }
            actions.add(nowMs, QString("HPLC: %1 for %2 s").arg(openLab ? state : running ? "run (relay closed)"
                                                                                        : "no run (relay open)")
                                   .arg(seconds));
            nextHplcChangeMs = nowMs + 1000LL * seconds;
            if (openLab && !agentHung)
                writeAgent(registry);
        }
        if (openLab && !agentHung && nowMs >= nextBeatMs) {
            writeAgent(registry);
            nextBeatMs = nowMs + 1000LL * uniform(1, 8);
        }
    }

    void writeAgent(RegistryDatabase& registry)
    {
        RegKey key(&registry);
        if (key.Create(HKEY_CURRENT_USER, "Software\\KelstromLabs\\Vexa\\Instrument") != ERROR_SUCCESS)
            return;
        key.SetStringValue("OpenLabInstrumentState", state);
        key.SetDWORDValue("OpenLabHeartbeat", DWORD(++beats == 0 ? ++beats : beats));
    }

    std::mt19937& random;
    SoakActionLog& actions;
    const QString hplcType;
    const bool onePump;
    std::vector<Fault> active;
    bool blockedByFault = false;
    bool unionFitted = false;
    qint64 nextFaultMs = 0;
    bool running = false;
    QString state = "PreRun";
    qint64 nextHplcChangeMs = 0;
    bool agentHung = false;
    qint64 agentChangeMs = 0;
    qint64 nextBeatMs = 0;
    DWORD beats = 0;
};
