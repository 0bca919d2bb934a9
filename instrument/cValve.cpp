// The valve model: its position texts and the valve commands.
#include "instrument/cValve.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/UsbCode.h"
#include "records/CLogFile.h"

QString cValve::PositionText(int position)
{
    switch (position) {
    case 0: return "HOME";
    case 1: return "REAGENT (3-4)";
    case 2: return "FLUSH (4-5)";
    case 3: return "NOT USED (5-6)";
    case 4: return "WASTE (6-1)";
    case 5: return "REACTOR (1-2)";
    case 6: return "VALVE LOST";
    default: return "UNKNOWN POSITION";
    }
}

bool cValve::SetPosition(int position)
{
    CommandedPosition = position;
    if (position == 2)
        FlushSelected = true;
    else if (position == 1)
        FlushSelected = false;
    UsbReport report = owner->newCommand(SET_VALVE_POSITION);
    report[2] = quint8(ValveNumber);
    report[3] = quint8(position);
    owner->queueCommand(report, QString::asprintf("VALVE%d to position %d", ValveNumber, position));
    return false;
}

bool cValve::sendGetHomeData(int position)
{
    UsbReport report = owner->newCommand(GET_VALVE_HOME_DATA);
    report[2] = quint8(ValveNumber);
    report[3] = quint8(position);
    owner->queueCommand(report, QString::asprintf("GET_VALVE_HOME_DATA for Valve %d position %s", ValveNumber,
                                                  PositionText(position).toUtf8().constData()));
    return false;
}

void cValve::RequestHomeData()
{
    // Every status response repeats the error, two a second, while the link sends at most twenty
    // commands a second: asking again while the last ten still wait would grow the queue without bound
    // and hold up every command behind them, a pump stop among them.
    if (owner->homeDataWaiting(ValveNumber))
        return;
    owner->logFile().Log("Valve Error reported, requesting GET_VALVE_HOME_DATA for all positions.");
    for (int position = 0; position <= 9; ++position)
        sendGetHomeData(position);
}
