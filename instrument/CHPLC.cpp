// The HPLC run state.
#include "instrument/CHPLC.h"

#include "instrument/CQuellantAPI.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"

CHPLC::CHPLC(const PlatformServices& services, CConfiguration& configuration, CLogFile& log,
             const CQuellantAPI& instrument, DdeDirectory ddeDirectory)
    : ChemStation(services, configuration, log, std::move(ddeDirectory)), OpenLab(services, configuration),
      configuration(configuration), log(log), instrument(instrument)
{
}

// The comparisons ignore case, so "run" and "Run" both give eRun; any word other than RUN, ERROR
// or NOTREADY, the empty string included, gives ePreRun.
qint32 CHPLC::StateOfStatusText(const QString& text)
{
    if (text.compare("RUN", Qt::CaseInsensitive) == 0)
        return eRun;
    if (text.compare("ERROR", Qt::CaseInsensitive) == 0 || text.compare("NOTREADY", Qt::CaseInsensitive) == 0)
        return eError;
    return ePreRun;
}

void CHPLC::Update()
{
    // A failed DDE request or OpenLab poll gives eUnknown; a type outside 0 to 6 leaves State as
    // it was, which is eStop before any other update.
    switch (configuration.eHPLCType) {
    case 0:
        State = ChemStation.bRequestStatus() ? StateOfStatusText(ChemStation.StatusText) : eUnknown;
        break;
    case 1:
        State = OpenLab.bPoll() ? StateOfStatusText(OpenLab.StateText) : eUnknown;
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        // The data system closes the relay while it runs.
        State = instrument.RemoteInput ? eRun : ePreRun;
        break;
    case 6:
        State = eRun; // no HPLC to wait for
        break;
    default:
        break;
    }
    // Only changes are logged: the states Run, Run, PreRun write two lines.
    if (State != LastLoggedState) {
        log.Log(QString::asprintf("#CHPLC: HPLC state=%d", State));
        LastLoggedState = State;
    }
}

// The default covers eUnknown and any value outside the enumeration.
QString CHPLC::GetStateName() const
{
    switch (State) {
    case ePreRun:
        return "PreRun";
    case eRun:
        return "Run";
    case ePostRun:
        return "PostRun";
    case eStop:
        return "Stop";
    case eError:
        return "Error";
    default:
        return "Unknown";
    }
}
