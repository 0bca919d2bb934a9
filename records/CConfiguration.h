// The one settings object of the program: every setting with its default, loaded from and saved to
// the current user's registry stand-in. Every subsystem reads its fields directly.
// (Interim: fields and defaults only; loading and saving follow.)
#pragma once

#include "platform/PlatformServices.h"

#include <QString>

class CLogFile;

class CConfiguration {
public:
    CConfiguration(const PlatformServices& services, CLogFile& log) : services(services), log(log) {}

    // Not stored.
    QString InstanceName;           // always empty
    int ConnectionType = 3;         // 3 means USB
    QString UsbDevice = "N/A";
    // Stored.
    QString HPLCType = "No Connection to HPLC";
    QString ChemInstance = "1";
    quint32 VendorID = 0x1209;      // read only
    int PumpVolume = 70;
    int RecirculationFan = 0;       // read only
    int PressureScale = 500;
    QString ProductVersion;
    QString ProductName;
    QString LegalNotice;
    QString DecimalSeparator = ".";
    int bPressureInBar = 0;
    float RefillSpeed = 70.0f;
    QString RegistryRoot = "Software\\KelstromLabs\\Vexa";
    QString InstrumentKeyPath = "Software\\KelstromLabs\\Vexa\\Instrument";
    QString ReactorVolume = "0.5";
    QString PressureUnits = "psi";
    QString InstrumentLabel;
    QString JournalPath;
    int eHPLCType = 6;
    bool KeepJournal = false;
    bool ForceOnePumpSystem = false;

protected:
    const PlatformServices& services;
    CLogFile& log;
};
