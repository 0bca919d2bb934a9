// The instrument model: the live state of the instrument as plain members, the device objects, the
// queueing of commands on the USB link, the dispatch of every response and the 500 ms status poll.
#pragma once

#include "instrument/CCommUSB.h"
#include "instrument/CQuellantAPIBase.h"
#include "instrument/CStatusBarText.h"
#include "instrument/cColumn.h"
#include "instrument/cPump.h"
#include "instrument/cReactor.h"
#include "instrument/cValve.h"

#include <QByteArray>
#include <QString>
#include <array>

class CConfiguration;
class CLogFile;
struct PlatformServices;

class CQuellantAPI final : public CQuellantAPIBase {
public:
    CQuellantAPI(const PlatformServices& services, CLogFile& log, const CConfiguration& configuration);
    CQuellantAPI(const CQuellantAPI&) = delete;
    CQuellantAPI& operator=(const CQuellantAPI&) = delete;

    // Numbers the pumps and valves and starts the link (its 50 ms exchanges); returns false. The owner
    // hands the link its HID backend first (link.setHidBackend).
    bool initInstrumentAPI();

    bool enqueueCommand(const UsbReport& report) override;
    void processUSBResponse(const UsbReport& report) override;
    int padReport(UsbReport& report, int n) const override;
    float getFloat(const UsbReport& report, int position) const override;
    quint8 getFloatByte(float value, int index) const override;
    qint32 getInt32(const UsbReport& report, int position) const override;
    quint8 getInt32Byte(qint32 value, int index) const override;
    qint16 getInt16(const UsbReport& report, int position) const override;
    quint8 getInt16Byte(qint16 value, int index) const override;
    // False while the link is down, once a dropped queue took commands that were never carried out
    // with it (until acknowledgeLinkLoss), and until the instrument has answered since the program
    // started or since the last acknowledgeLinkLoss.
    bool checkConnection() override;
    // The supervision tick has counted the link as lost and ended what ran: the link counts as back
    // only once the instrument answers again.
    void acknowledgeLinkLoss();
    bool sendGetReactorStatus() override;
    bool sendGetColumnStatus() override;

    // The 500 ms poll: status and misc IO, and after a new connection the identity and heater requests.
    void pollInstrument();
    void UpdateLinkCounter(bool good);
    bool bCommunicating() const { return LinkCounter > 3; }
    // More than three good status responses in a row, whatever the temperatures read. The error monitor
    // runs on this: a missing temperature sensor reads -1000 and holds LinkCounter at 0, which would
    // hide that sensor's error and every other one with it.
    bool bStatusFlowing() const { return goodStatusInARow > 3; }

    bool sendGetStatus();
    bool sendGetMiscIO();
    bool GetFirmwareVersion();
    bool sendGetFactoryConfigurationRequest();
    bool GetUserConfiguration();
    bool SetPressureUnits(int units);
    // Stop/Reset sends nothing itself.
    bool bStopAll() { return true; }

    // Decoders, called by the dispatcher with the start position 2. Each catches its own failures.
    void processStatusResponse(const UsbReport& report, int n);
    void processTemperatureCtlData(const UsbReport& report, int n);
    void processMiscIOStatus(const UsbReport& report, int n);
    void processSystemConfiguration(const UsbReport& report, int n);
    void processAnalogInputData(const UsbReport& report, int n);
    void processMotorStatus(const UsbReport& report, int n);
    void processValveHomeData(const UsbReport& report, int n);
    void processTemperatureCtlVariables(const UsbReport& report, int n);
    void processUserConfiguration(const UsbReport& report, int n);

    // For the senders of the model and its device objects: an all-zero report with its code, a float
    // placed byte by byte, and the queueing with its "Enqueued command " line.
    UsbReport newCommand(quint8 code) const;
    void putFloat(UsbReport& report, int position, float value) const;
    void queueCommand(const UsbReport& report, const QString& logText);
    // Whether a home-data request for `valve` is still waiting in the queue.
    bool homeDataWaiting(int valve) const;
    // Whether a status response decoded now was asked for after `mark` (a StatusRequestCount read when
    // a command was queued), and so shows the instrument after that command went out.
    bool bStatusSince(qint64 mark) const { return StatusCounter > mark; }
    CLogFile& logFile() const { return log; }

    // The heater commands send the run engine's "instrument enabled" state; it hands its flag here.
    void setInstrumentEnabledFlag(const bool* flag) { instrumentEnabled = flag; }
    bool isInstrumentEnabled() const { return instrumentEnabled && *instrumentEnabled; }

    bool bOnePumpSystem = false;
    bool bConfigurationChanged = false;
    CCommUSB link;
    cPump pump1, pump2;
    cValve valve1, valve2;
    cColumn column;
    cReactor reactor;
    CStatusBarText statusBarText;
    bool RemoteInput = false;
    bool bMiscIO4 = false;
    qint32 LinkCounter = 0;
    qint32 goodStatusInARow = 0;       // like LinkCounter, but without the temperature test
    // A report has come from the instrument since the program started or since the tick last counted
    // the link as lost.
    bool answeredSinceLoss = false;
    QString SerialNumber;
    QByteArray DeviceLabel;
    std::array<qint32, 8> AnalogInputs {};
    bool bScreenPresent = false;
    qint32 DevicePressureUnits = 0;     // 0 psi, 1 bar
    qint32 ACLineFrequency = 0;         // 1 = 50 Hz, else 60 Hz
    std::array<quint8, 2> FirmwareVersion {};        // major, minor
    std::array<quint8, 2> ScreenFirmwareVersion {};  // minor, major
    // Freshness of the status. Each status request is numbered as it is queued. The link takes a command
    // off the queue before it reads the answer, so a status response answers the newest request no longer
    // waiting, and StatusCounter holds that request's number. The queue goes out in order: a status that
    // answers a request queued before some command was read before that command was written.
    qint64 StatusRequestCount = 0;
    qint64 StatusCounter = 0;

private:
    // Logs "Error response from system: " and the code's name unless byte 2 reports success.
    void checkAcknowledge(const UsbReport& report);
    void logNotImplemented(int code);
    // One pump's block of the status response (16 bytes) and one valve's (4 bytes) from `at`.
    void decodePump(cPump& pump, const UsbReport& report, int at);
    void decodeValve(cValve& valve, const UsbReport& report, int at);
    void processFirmwareVersion(const UsbReport& report);
    // Numbers the status response just decoded by the request it answers.
    void countStatusResponse();

    const PlatformServices& services;
    CLogFile& log;
    const CConfiguration& configuration;
    const bool* instrumentEnabled = nullptr;
};
