// The pump model: its derived state and the pump commands.
#include "instrument/cPump.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/UsbCode.h"

float cPump::GetSetRate() const
{
    // The direction comes from the status response, the rates from the program: FlowDirection 1
    // with EmptyRate 2.5 gives 2.5 whatever FlowRate holds.
    switch (FlowDirection) {
    case 0: return RefillRate;
    case 1: return EmptyRate;
    case 2: return 0.0f;
    default: return -1.0f;
    }
}

int cPump::GetMotion() const
{
    // Running (State 2) and the reported direction together decide; a running pump with direction
    // 2 or 3 counts as not moving.
    if (State == 2 && FlowDirection == 1)
        return 1;
    if (State == 2 && FlowDirection == 0)
        return 0;
    return 2;
}

bool cPump::bPositionKnown()
{
    // The position test comes first, so a lost position answers false without asking the link.
    if (Position > 100.0f)
        return false;
    return owner->checkConnection();
}

bool cPump::SetEmptyRate(float rate)
{
    EmptyRate = rate;
    // FlowRate follows the last rate set in either direction, and it is the rate Empty and Refill
    // send.
    FlowRate = rate;
    return true;
}

bool cPump::SetRefillRate(float rate)
{
    RefillRate = rate;
    FlowRate = rate;
    return true;
}

bool cPump::Stop()
{
    UsbReport report = owner->newCommand(PUMP_STOP);
    report[2] = quint8(PumpNumber);
    owner->queueCommand(report, QString::asprintf("STOP PUMP%d;", PumpNumber));
    // Success is reported once the stop is queued; FlowRate drops to 0 at once, so a start that
    // follows sends 0.
    FlowRate = 0.0f;
    return true;
}

bool cPump::sendStart(float rate, quint8 direction, const QString& logText)
{
    UsbReport report = owner->newCommand(PUMP_START);
    report[2] = quint8(PumpNumber);
    // The rate is written from offset 3, and byte 7 carries the direction, 1 emptying and 0
    // refilling.
    owner->putFloat(report, 3, rate);
    report[7] = direction;
    owner->queueCommand(report, logText);
    return false;
}

bool cPump::Empty()
{
    // A rate of 0 or less stops the pump first; the start still follows, with the rate the stop left.
    if (EmptyRate <= 0.0f)
        Stop();
    return sendStart(FlowRate, 1, QString::asprintf("PUMP%d EMPTY at flowrate %f", PumpNumber, FlowRate));
}

bool cPump::Refill()
{
    // Sends FlowRate rather than RefillRate, so after SetEmptyRate the refill runs at that rate,
    // and after Stop at 0.
    return sendStart(FlowRate, 0, QString::asprintf("PUMP%d refill at rate %f", PumpNumber, FlowRate));
}

bool cPump::FillToVolume(float volume)
{
    // A refill rate of 0 or less queues a stop first; the move still follows with that rate.
    if (RefillRate <= 0.0f)
        Stop();
    UsbReport report = owner->newCommand(MOVE_PUMP_TO_VOLUME);
    report[2] = quint8(PumpNumber);
    // Unlike Refill this sends RefillRate itself, with direction 0 (refill) and the target volume
    // from offset 8.
    owner->putFloat(report, 3, RefillRate);
    report[7] = 0;
    owner->putFloat(report, 8, volume);
    owner->queueCommand(report, QString::asprintf("PUMP%d to FULL at flowrate %f to volume %f", PumpNumber,
                                                  RefillRate, volume));
    return false;
}
