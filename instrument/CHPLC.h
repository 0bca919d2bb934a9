// The HPLC run state, derived once a second from the configured data system: the DDE status of the
// one, the registry hand-shake of the other, the instrument's relay input for the rest.
#pragma once

#include "instrument/CChemStationDDE.h"
#include "instrument/COpenLabWatcher.h"
#include "platform/PlatformServices.h"

#include <QString>

class CConfiguration;
class CLogFile;
class CQuellantAPI;

class CHPLC {
public:
    enum eHPLCState : qint32 {
        ePreRun = 0,  // the source is read and says neither run nor error
        eRun = 1,
        ePostRun = 2, // named only
        eStop = 3,    // until the first update
        eError = 4,
        eUnknown = 5, // the source gave no answer
    };

    CHPLC(const PlatformServices& services, CConfiguration& configuration, CLogFile& log,
          const CQuellantAPI& instrument, DdeDirectory ddeDirectory = DdeDirectory::fromEnvironment());
    CHPLC(const CHPLC&) = delete;
    CHPLC& operator=(const CHPLC&) = delete;

    // Derives the state from the source of the configured HPLC type; the tick calls it once a second.
    void Update();
    bool IsRun() const { return State == eRun; }
    QString GetStateName() const;

    // The state a data system's status word stands for.
    static qint32 StateOfStatusText(const QString& text);

    qint32 State = eStop;
    qint32 LastLoggedState = eUnknown; // so the first update logs its state, unless that is Unknown
    CChemStationDDE ChemStation;
    COpenLabWatcher OpenLab;

private:
    CConfiguration& configuration;
    CLogFile& log;
    const CQuellantAPI& instrument;
};
