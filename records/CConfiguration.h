// The one settings object of the program: every setting with its default, loaded from and saved to
// the current user's registry stand-in, and the small services other components ask of it.
// Every subsystem reads its fields directly; only the configuration dialog writes them.
#pragma once

#include "platform/PlatformServices.h"
#include "platform/RegStatus.h"
#include "records/RecordTextLimit.h"

#include <QString>

class CLogFile;
class ConfigurationPeers;
class RegKey;
struct ConfigurationPageValues;

class CConfiguration {
public:
    CConfiguration(const PlatformServices& services, CLogFile& log);

    // The instrument model, run engine and main window, once they exist; until then Save raises no
    // flag, titles go nowhere, the serial number is "N/A" and the one-pump test is ForceOnePumpSystem.
    void setPeers(ConfigurationPeers* peers) { this->peers = peers; }

    // At the creation of the configuration dialog: the product version, name and legal notice of the
    // program, "N/A" for a text the build did not give.
    void OnCreate();
    // Loads the stored settings, with the defaults for what is missing. Always true.
    bool getRegistryValues();
    // Stores the editable settings (creating the settings key on a fresh installation), raises the
    // configuration-changed flag and retitles the main window. Always true.
    bool setRegistryValues();
    // 0-6 by the exact name of the data system; 6 for any other name.
    static int GetHPLCTypeIndex(const QString& name);
    // "VexaZKV: <label>", or "VexaZKV" for an empty label.
    void SetMainWindowTitle(const QString& label);
    QString GetInstrumentSerialNumber() const;
    bool IsOnePumpSystem() const;
    // The configuration pages as the settings fill them when the dialog is shown.
    ConfigurationPageValues pageValues() const;
    // Save of the configuration dialog: the pages into the settings, then setRegistryValues. A list
    // without a selection keeps its stored text (and index).
    void storePageValues(const ConfigurationPageValues& pages);
    // Why Save must not store the pages, in words for the operator's box; empty when they may be
    // stored. A label that makes the journal's day file name longer than the file system takes would
    // lose every entry of the journal.
    QString saveRefusal(const ConfigurationPageValues& pages) const;
    // The longest text a setting keeps: texts are read back with room for 200 characters, so the
    // dialog's edits take no more than this.
    static constexpr int MaxTextLength = RecordTextMaxLength;
    // The desktop folder with a trailing separator.
    void SetDefaultJournalPath(QString& path) const;
    // The journal file that earlier versions kept in the settings (the value LastJournalFile) as the one
    // they wrote last, read back whole; empty when none is kept. The journal now keeps that name in a
    // file of its own (LastJournalFile.h) and reads this only where that file is missing.
    QString lastJournalFile() const;
    // One poll of the OpenLab hand-shake: reads OpenLabInstrumentState into `state` (which keeps its text
    // when the value cannot be read) and the agent's OpenLabHeartbeat, and resets a non-zero heartbeat to
    // 0, all in one transaction. The agent writes before or after it, never in between, so no beat is
    // erased unread. Returns the heartbeat: 0 when absent, when the settings key cannot be opened, or when
    // the registry is too busy for the transaction (the beat then stays for the next poll).
    // `heartbeatReset`, when given, is false only when the reset itself failed.
    DWORD ReadOpenLabState(QString& state, bool* heartbeatReset = nullptr);
    // The decimal number at the start of the text (white space skipped, the user locale's decimal
    // separator, an optional exponent) as a float; 0 when the text does not start with a number.
    float ParseSettingFloat(const QString& text) const;
    // The base-10 whole number at the start of the text (white space skipped, optional sign), clamped
    // to 32 bits; 0 when the text does not start with digits.
    int ParseSettingInt(const QString& text) const;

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
    UserLocale NumberLocale;        // the user's locale for parsing stored numbers
    QString ReactorVolume = "0.5";
    QString PressureUnits = "psi";
    QString InstrumentLabel;
    QString JournalPath;
    int eHPLCType = 6;
    bool KeepJournal = false;
    bool ForceOnePumpSystem = false;
    // The maker's contact lines on the pressure-test sheet; read only.
    QString MakerAddress = "Kelstrom Laboratories, Inc., 1200 Example Road, Springfield, USA";
    QString MakerContacts = "Phone: +1 555 0101   Fax: +1 555 0100   www.kelstromlabs.example   "
                            "support@kelstromlabs.example";

protected:
    const PlatformServices& services;
    CLogFile& log;

private:
    void saveValues(RegKey& key);

    ConfigurationPeers* peers = nullptr;
};
