// The settings object: loading, saving, the OpenLab hand-shake values and the locale-aware number
// parsing the stores use.
#include "records/CConfiguration.h"

#include "platform/MessageBoxService.h"
#include "platform/RegKey.h"
#include "platform/SystemText.h"
#include "platform/Clock.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/ConfigurationPageValues.h"
#include "records/ConfigurationPeers.h"
#include "records/LeadingInteger.h"
#include "records/RegistryHelpers.h"
#include "Version.h"

#include <QFileInfo>

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <locale.h>

CConfiguration::CConfiguration(const PlatformServices& services, CLogFile& log)
    : NumberLocale(services.locale), services(services), log(log)
{
    InstrumentKeyPath = QString("%1\\Instrument").arg(RegistryRoot);
    DecimalSeparator = services.locale.decimalSeparator;
}

int CConfiguration::GetHPLCTypeIndex(const QString& name)
{
    static const char* const names[] = {"Agilent ChemStation", "Agilent OpenLab", "Varian StarWS",
                                        "PE TotalChrom",       "Waters",          "Other"};
    for (int i = 0; i < 6; ++i)
        if (name == QLatin1String(names[i]))
            return i;
    return 6;
}

void CConfiguration::SetMainWindowTitle(const QString& label)
{
    if (peers)
        peers->setMainWindowTitle(label.isEmpty() ? QString("VexaZKV") : "VexaZKV: " + label);
}

QString CConfiguration::GetInstrumentSerialNumber() const
{
    return peers ? peers->instrumentSerialNumber() : QString("N/A");
}

bool CConfiguration::IsOnePumpSystem() const
{
    return peers ? peers->isSinglePumpSystem() : ForceOnePumpSystem;
}

void CConfiguration::SetDefaultJournalPath(QString& path) const
{
    path = services.paths.desktop;
    if (!path.endsWith('/'))
        path += '/';
}

QString CConfiguration::lastJournalFile() const
{
    RegKey key(services.registry);
    QString path;
    // A path of the journal folder and a file name: longer than the texts the dialog keeps.
    ULONG room = PATH_MAX + 1;
    if (key.Open(HKEY_CURRENT_USER, InstrumentKeyPath, KEY_READ) != ERROR_SUCCESS
        || key.QueryStringValue("LastJournalFile", path, &room) != ERROR_SUCCESS)
        return QString();
    return path;
}

void CConfiguration::OnCreate()
{
    auto text = [](const char* value) {
        const QString t = QString::fromUtf8(value);
        return t.isEmpty() ? QString("N/A") : t;
    };
    ProductVersion = text(VersionInfo::productVersion);
    ProductName = text(VersionInfo::productName);
    LegalNotice = text(VersionInfo::legalNotice);
}

ConfigurationPageValues CConfiguration::pageValues() const
{
    ConfigurationPageValues pages;
    pages.hplcTypeSelection = ConfigurationPageValues::hplcTypeRow(HPLCType);
    pages.chemInstanceSelection = ConfigurationPageValues::chemInstanceRow(ChemInstance);
    pages.reactorVolume = ReactorVolume;
    pages.instrumentLabel = InstrumentLabel;
    pages.refillChoice = RefillSpeed >= 70.0f ? 0 : 1;
    pages.pressureChoice = bPressureInBar ? 1 : 0;
    pages.keepJournal = KeepJournal;
    return pages;
}

void CConfiguration::storePageValues(const ConfigurationPageValues& pages)
{
    // A list showing no selection (a hand-edited value that matches no entry) keeps what is stored:
    // an empty type would silently switch the HPLC synchronization off.
    const QStringList& types = ConfigurationPageValues::hplcTypeNames();
    if (pages.hplcTypeSelection >= 0 && pages.hplcTypeSelection < types.size()) {
        HPLCType = types[pages.hplcTypeSelection];
        eHPLCType = GetHPLCTypeIndex(HPLCType);
    }
    const QStringList& instances = ConfigurationPageValues::chemInstanceNames();
    if (pages.chemInstanceSelection >= 0 && pages.chemInstanceSelection < instances.size())
        ChemInstance = instances[pages.chemInstanceSelection];
    ReactorVolume = pages.reactorVolume;
    InstrumentLabel = pages.instrumentLabel;
    RefillSpeed = pages.refillChoice == 1 ? 30.0f : 70.0f;
    if (pages.pressureChoice == 1) {
        PressureUnits = "bar";
        bPressureInBar = 1;
    } else {
        PressureUnits = "psi";
        bPressureInBar = 0;
    }
    KeepJournal = pages.keepJournal;
    setRegistryValues();
}

QString CConfiguration::saveRefusal(const ConfigurationPageValues& pages) const
{
    // Every day's name is as long as any other: only the label decides.
    const LocalDateTime today = services.clock ? services.clock->localTime() : LocalDateTime {2000, 1, 1};
    qsizetype bytes = 0;
    if (CDataIntegrityJournal::FileNameFits(pages.instrumentLabel, today, &bytes))
        return QString();
    const qsizetype most = CDataIntegrityJournal::MaxFileNameBytes;
    return QString("The instrument label is too long for the journal: a day's journal file, "
                   "Vexa_<label>_YYYYMMDD.html, would get a name of %1 bytes with it, and the file system takes "
                   "at most %2 (a letter outside ASCII takes two to four bytes).\n\n"
                   "Please, shorten the label by %3 bytes or more. Nothing was saved.")
        .arg(bytes)
        .arg(most)
        .arg(bytes - most);
}

bool CConfiguration::getRegistryValues()
{
    RegKey key(services.registry);
    const LONG opened = key.Open(HKEY_CURRENT_USER, InstrumentKeyPath, KEY_ALL_ACCESS);
    if (opened != ERROR_SUCCESS) {
        QString problem = "Problem with reading from Registry!";
        // A missing key is a first start. A failure of the database itself (damaged, unreadable, held by
        // another program, or its folder not to be made) must not pass for one: the box and the log name
        // the file and the reason. An existing file stays as it is; nothing here writes to it.
        // A database another user could reach is not used at all: their settings must not steer the
        // program, and the operator's methods must not go into their file.
        const RegistryDatabase* registry = services.registry;
        if (registry && !registry->refusal().isEmpty())
            problem += QString("\nThe settings database %1 is not used: %2. Another user could read or change "
                               "your settings, methods and sequences there.\n"
                               "The program runs on its default settings and stores nothing there. Keep the "
                               "settings in a folder of your own that only you can write (XDG_CONFIG_HOME, by "
                               "default ~/.config), then start VexaZKV again.")
                           .arg(registry->fileName(), asClause(registry->refusal()));
        else if ((opened == ERROR_REGISTRY_IO_FAILED || opened == ERROR_BUSY) && registry) {
            const bool there = QFileInfo::exists(registry->fileName());
            problem += QString("\nThe settings database %1 %2: %3.\nThe program runs on its default settings%4.")
                           .arg(registry->fileName(), there ? "cannot be read" : "does not exist and cannot be made",
                                asClause(registry->lastError()), there ? ", and the file is kept as it is" : "");
        }
        if (services.messageBoxes)
            services.messageBoxes->show("Error: " + problem, "ERROR!", MbButtons::OkCancel, MbAnswer::Ok,
                                        MbIcon::Error);
        log.Log("ERROR: CConfiguration::getRegistryValues: " + problem);
        SetDefaultJournalPath(JournalPath);
        SetMainWindowTitle(InstrumentLabel);
        return true;
    }

    readRegistryText(key, "HPLCType", HPLCType);
    eHPLCType = GetHPLCTypeIndex(HPLCType);
    if (!readRegistryText(key, "ChemInstance", ChemInstance))
        ChemInstance = "1";
    readRegistryText(key, "ReactorVolume", ReactorVolume);
    if (readRegistryText(key, "PressureUnits", PressureUnits) && PressureUnits.compare("bar", Qt::CaseInsensitive) == 0)
        bPressureInBar = 1;
    readRegistryText(key, "InstrumentLabel", InstrumentLabel);
    DWORD number = 0;
    RefillSpeed = key.QueryDWORDValue("RefillSpeed", number) == ERROR_SUCCESS ? float(number) : 70.0f;
    if (key.QueryDWORDValue("VendorID", number) == ERROR_SUCCESS)
        VendorID = number;
    else
        log.Log("Using default VendirID value.");
    if (!readRegistryText(key, "JournalPath", JournalPath))
        SetDefaultJournalPath(JournalPath);
    if (key.QueryDWORDValue("KeepJournal", number) == ERROR_SUCCESS)
        KeepJournal = number != 0;
    if (key.QueryDWORDValue("ForceOnePumpSystem", number) == ERROR_SUCCESS)
        ForceOnePumpSystem = number != 0;
    if (key.QueryDWORDValue("RecirculationFan", number) == ERROR_SUCCESS)
        RecirculationFan = int(number);
    readRegistryText(key, "MakerAddress", MakerAddress);
    readRegistryText(key, "MakerContacts", MakerContacts);
    key.Close();

    SetMainWindowTitle(InstrumentLabel);
    return true;
}

namespace {
// The refill speed as the whole number stored: the float truncated toward zero, kept inside 32 bits.
DWORD storedRefillSpeed(float speed)
{
    if (!(speed > 0))
        return 0;
    if (speed >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return DWORD(speed);
}
}

void CConfiguration::saveValues(RegKey& key)
{
    struct Text {
        const char* name;
        const QString& value;
        const char* failure;
    };
    const Text texts[] = {
        {"HPLCType", HPLCType, "Error: saving RegValue HPLCType"},
        {"ChemInstance", ChemInstance, "Error: while saving RegValue ChemInstance"},
        {"ReactorVolume", ReactorVolume, "Error: saving RegValue ReactorVolume"},
        {"PressureUnits", PressureUnits, "Error: saving RegValue PressureUnits"},
        {"InstrumentLabel", InstrumentLabel, "Error: saving RegValue InstrumentLabel"},
    };
    for (const Text& t : texts)
        if (key.SetStringValue(t.name, t.value) != ERROR_SUCCESS)
            log.Log(t.failure);
    if (key.SetDWORDValue("RefillSpeed", storedRefillSpeed(RefillSpeed)) != ERROR_SUCCESS)
        log.Log("Error: saving RegValue RefillSpeed");
    if (key.SetDWORDValue("KeepJournal", KeepJournal ? 1 : 0) != ERROR_SUCCESS)
        log.Log("Error: saving RegValue KeepJournal");
    if (key.SetStringValue("JournalPath", JournalPath) != ERROR_SUCCESS)
        log.Log("Error: saving RegValue JournalPath");
}

bool CConfiguration::setRegistryValues()
{
    RegKey key(services.registry);
    if (key.Open(HKEY_CURRENT_USER, InstrumentKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS) {
        // A fresh installation has no settings key until the first Save: make it and store at once.
        const LONG created = key.Create(HKEY_CURRENT_USER, InstrumentKeyPath, KEY_READ | KEY_WRITE);
        log.Log(created == ERROR_SUCCESS
                    ? QString("INFO: CConfiguration::setRegistryValues: no settings were stored yet; the settings "
                              "key was created for them")
                    : QString::asprintf("INFO: CConfiguration::setRegistryValues: no settings were stored yet, and "
                                        "the settings key could not be created (error %d)",
                                        int(created)));
        if (created != ERROR_SUCCESS) {
            if (services.messageBoxes)
                services.messageBoxes->show("Error: Problem with writing to Registry!", "ERROR!",
                                            MbButtons::OkCancel, MbAnswer::Ok, MbIcon::Error);
            log.Log("ERROR: CConfiguration::setRegistryValues: Problem with writing to Registry!");
            return true;
        }
    }

    saveValues(key);
    if (peers)
        peers->raiseConfigurationChanged();
    SetMainWindowTitle(InstrumentLabel);
    log.Log("CConfiguration::setRegistryValues: configuration saved! HPLCType:" + HPLCType + "; ChemInstance:" +
            ChemInstance + "; ReactorVolume:" + ReactorVolume + "; PressureUnits:" + PressureUnits +
            "; InstrumentLabel:" + InstrumentLabel +
            QString::asprintf("; RefillSpeed:%d; KeepJournal:%d; JournalPath:", int(storedRefillSpeed(RefillSpeed)),
                              KeepJournal ? 1 : 0) +
            JournalPath);
    key.Close();
    return true;
}

DWORD CConfiguration::ReadOpenLabState(QString& state, bool* heartbeatReset)
{
    if (heartbeatReset)
        *heartbeatReset = true;
    if (!services.registry)
        return 0;
    // The transaction takes the write lock before the first read and keeps it until the reset is
    // stored, so that a beat the agent writes can only come before the read or after the reset.
    RegTransaction transaction(*services.registry);
    RegKey key(services.registry);
    // A key that cannot be opened is no sign of life from the agent: a stale "Run" must not live on.
    if (key.Open(HKEY_CURRENT_USER, InstrumentKeyPath, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return 0;
    readRegistryText(key, "OpenLabInstrumentState", state);
    DWORD heartbeat = 0;
    if (key.QueryDWORDValue("OpenLabHeartbeat", heartbeat) != ERROR_SUCCESS)
        heartbeat = 0;
    // Without the lock a reset could erase a beat written since the read: count nothing this time and
    // leave the value for the next poll.
    if (transaction.status() != ERROR_SUCCESS)
        return 0;
    if (heartbeat != 0) {
        const bool reset = key.SetDWORDValue("OpenLabHeartbeat", 0) == ERROR_SUCCESS
                           && transaction.commit() == ERROR_SUCCESS;
        if (heartbeatReset)
            *heartbeatReset = reset;
    }
    return heartbeat;
}

namespace {
int takeDigits(const QString& text, int i, QByteArray& out)
{
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        out += char(text[i++].unicode());
    return i;
}

// The C locale for strtod_l, made once: the program's own C library locale is never asked.
locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}
}

float CConfiguration::ParseSettingFloat(const QString& text) const
{
    const QString& separator = NumberLocale.decimalSeparator;
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    QByteArray number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        number += char(text[i++].unicode());
    const int integerStart = number.size();
    i = takeDigits(text, i, number);
    bool mantissa = number.size() > integerStart;
    if (!separator.isEmpty() && QStringView(text).mid(i).startsWith(separator)) {
        QByteArray fraction;
        const int after = takeDigits(text, i + int(separator.size()), fraction);
        if (mantissa || !fraction.isEmpty()) {
            number += '.' + fraction;
            mantissa = true;
            i = after;
        }
    }
    if (!mantissa)
        return 0.0f;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        QByteArray exponent = "e";
        int j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exponent += char(text[j++].unicode());
        const int digitsStart = exponent.size();
        takeDigits(text, j, exponent);
        if (exponent.size() > digitsStart)
            number += exponent;
    }
    const double value = strtod_l(number.constData(), nullptr, cLocale());
    if (value > double(FLT_MAX))
        return HUGE_VALF;
    if (value < -double(FLT_MAX))
        return -HUGE_VALF;
    return float(value);
}

int CConfiguration::ParseSettingInt(const QString& text) const
{
    return leadingInteger(text);
}
