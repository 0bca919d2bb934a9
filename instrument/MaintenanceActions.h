// What the three maintenance procedures do with both pumps and both valves, one operation per common
// action of their step tables: turn the valves and wait for them, fill and empty both syringes, stop
// both pumps, ask the operator and journal. Pump 2 and valve 2 take part only on a two-pump system,
// except where an operation says otherwise.
#pragma once

#include "platform/MessageBoxService.h"

#include <QString>
#include <QtGlobal>

class CConfiguration;
class CDataIntegrityJournal;
class CQuellantAPI;
class TInstrumentModule;
struct PlatformServices;

class MaintenanceActions {
public:
    MaintenanceActions(const PlatformServices& services, TInstrumentModule& engine, CQuellantAPI& api,
                       const CConfiguration& configuration, CDataIntegrityJournal& journal);

    bool singlePump() const;

    // SET_VALVE_POSITION on valve 1 and valve 2.
    void turnValves(int position);
    // Both valves report `position` in a status asked for after the last turnValves; 9 (busy) and the
    // position a stale status still shows do not count.
    bool valvesAt(int position) const;

    // Refill both syringes from wherever their valves stand up to `volume` ml (nothing for a syringe that
    // already holds it), and whether both have got there or stopped.
    void startFill(float volume);
    bool fillDone();

    // Arm the deliver machines, then empty both syringes through the valves' present position at `rate`
    // ml/min; false once both have finished.
    void startEmptying();
    bool emptyingStep(float rate);

    // STOP to pump 1 and pump 2, also on a single-pump system.
    void stopBothPumps();
    // STOP to pump 1 and, on a two-pump system, pump 2.
    void stopPumps();

    // The paired rows of the step tables: in `state` == `first` the commands go out (or the machines are
    // armed) and the state moves on to `first` + 1, which waits and then moves to `next`.
    void valvesRow(qint32& state, qint32 first, int position, qint32 next);
    void fillRow(qint32& state, qint32 first, float volume, qint32 next);
    void emptyRow(qint32& state, qint32 first, float rate, qint32 next);

    // The reactor flush: both syringes emptied at 0.3 ml/min through the valves (at REACTOR) until both
    // are empty or `steps` is above the limit, then STOP to both pumps; true in the step that ends it.
    // About a quarter of an hour at most, whatever the syringes hold.
    static constexpr qint32 ReactorFlushStepLimit = 900;
    static constexpr float ReactorFlushRate = 0.3f;
    void startReactorFlush(qint32& steps);
    bool reactorFlushOver(qint32& steps);

    // A box modal to the main window; the caller has entered its box state first, because the tick
    // keeps stepping the procedure while the box is open.
    MbAnswer ask(const QString& text, const QString& caption, MbButtons buttons, MbAnswer defaultButton);
    void journal(const QString& text);

    // The RefillSpeed setting (ml/min), read at each use.
    float refillSpeed() const;

    TInstrumentModule& engine;
    CQuellantAPI& api;

private:
    const PlatformServices& services;
    const CConfiguration& configuration;
    CDataIntegrityJournal& journalFile;
    // The status request count when the valves were last commanded.
    qint64 valveCommandMark = 0;
};
