// The common actions of the maintenance procedures.
#include "instrument/MaintenanceActions.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/TInstrumentModule.h"
#include "platform/PlatformServices.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"

// Only references are kept, so the engine, model, services, configuration and journal must all
// outlive this object.
MaintenanceActions::MaintenanceActions(const PlatformServices& services, TInstrumentModule& engine,
                                       CQuellantAPI& api, const CConfiguration& configuration,
                                       CDataIntegrityJournal& journal)
    : engine(engine),
      api(api),
      services(services),
      configuration(configuration),
      journalFile(journal)
{
}

bool MaintenanceActions::singlePump() const
{
    // The pump count is asked of the engine at each call, so it follows the engine's present
    // setting.
    return engine.bSinglePumpSystem();
}

void MaintenanceActions::turnValves(int position)
{
    api.valve1.SetPosition(position);
    if (!singlePump())
        api.valve2.SetPosition(position);
    // The mark is read after the position commands are queued, so only a status requested later
    // can confirm them; for example, with mark 40, a status answering request 41 counts and one
    // answering 40 does not.
    valveCommandMark = api.StatusRequestCount;
}

bool MaintenanceActions::valvesAt(int position) const
{
    // A stale status fails first, even when it already shows the wanted position.
    if (!api.bStatusSince(valveCommandMark) || api.valve1.GetPosition() != position)
        return false;
    return singlePump() || api.valve2.GetPosition() == position;
}

void MaintenanceActions::startFill(float volume)
{
    engine.Pump1Procedures.StartTopUp(volume);
    if (!singlePump())
        engine.Pump2Procedures.StartTopUp(volume);
}

bool MaintenanceActions::fillDone()
{
    // Both are asked on every call: a finished top-up stops its pump as soon as it is seen.
    const bool first = engine.Pump1Procedures.bTopUpDone();
    // On a single-pump system pump 2 is not asked at all.
    const bool second = singlePump() || engine.Pump2Procedures.bTopUpDone();
    return first && second;
}

void MaintenanceActions::startEmptying()
{
    engine.Pump1Procedures.StartDeliver();
    if (!singlePump())
        engine.Pump2Procedures.StartDeliver();
}

bool MaintenanceActions::emptyingStep(float rate)
{
    const bool first = engine.Pump1Procedures.DeliverStep(rate);
    // Pump 2 is stepped only on a two-pump system; otherwise its part is false.
    const bool second = !singlePump() && engine.Pump2Procedures.DeliverStep(rate);
    // True while either pump is still delivering.
    return first || second;
}

void MaintenanceActions::stopBothPumps()
{
    api.pump1.Stop();
    // Pump 2 gets its STOP even on a single-pump system.
    api.pump2.Stop();
}

void MaintenanceActions::stopPumps()
{
    api.pump1.Stop();
    if (!singlePump())
        api.pump2.Stop();
}

void MaintenanceActions::valvesRow(qint32& state, qint32 first, int position, qint32 next)
{
    // With first 10 and next 20: the first call sends and sets 11, and later calls leave 11 until
    // the valves report the position, then set 20.
    if (state == first) {
        turnValves(position);
        state = first + 1;
    } else if (valvesAt(position)) {
        state = next;
    }
}

void MaintenanceActions::fillRow(qint32& state, qint32 first, float volume, qint32 next)
{
    if (state == first) {
        startFill(volume);
        state = first + 1;
    } else if (fillDone()) {
        state = next;
    }
}

void MaintenanceActions::emptyRow(qint32& state, qint32 first, float rate, qint32 next)
{
    if (state == first) {
        startEmptying();
        state = first + 1;
    } else if (!emptyingStep(rate)) {
        // The row ends in the step in which neither pump delivers any more.
        state = next;
    }
}

void MaintenanceActions::startReactorFlush(qint32& steps)
{
    startEmptying();
    // The step count restarts at 0 for each flush.
    steps = 0;
}

bool MaintenanceActions::reactorFlushOver(qint32& steps)
{
    // The pumps are stepped even in the call that ends the flush by the limit; starting from 0,
    // the limit ends it on the 902nd call at the latest.
    const bool over = !emptyingStep(ReactorFlushRate) || steps > ReactorFlushStepLimit;
    if (over)
        stopBothPumps();
    ++steps;
    return over;
}

MbAnswer MaintenanceActions::ask(const QString& text, const QString& caption, MbButtons buttons,
                                 MbAnswer defaultButton)
{
    // The call only passes the box through to the platform's message box service and returns the
    // answer it gives.
    return services.messageBoxes->show(text, caption, buttons, defaultButton);
}

void MaintenanceActions::journal(const QString& text)
{
    journalFile.JournalWriteLine(text);
}

float MaintenanceActions::refillSpeed() const
{
    return configuration.RefillSpeed;
}
