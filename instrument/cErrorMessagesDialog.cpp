// The instrument error monitor.
#include "instrument/cErrorMessagesDialog.h"

#include "instrument/CHPLC.h"
#include "instrument/CPumpProcedures.h"
#include "instrument/CQuellantAPI.h"
#include "instrument/ErrorListWindow.h"
#include "instrument/FrameControl.h"
#include "instrument/OperatingMode.h"
#include "instrument/ScreenBanner.h"
#include "platform/PlatformServices.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"

#include <QStringList>

namespace {
// A pressure below this is a transducer that is not connected, a temperature below the other a sensor
// that is missing: the instrument reports -1000 for both.
constexpr float MissingPressure = -900.0f;
constexpr float MissingTemperature = -200.0f;

bool isPressureTest(qint32 mode)
{
    return mode == omPressureTest || mode == omSystemPressureTest;
}

// The modes in which an HPLC in error stops the instrument: pumps on, sequence run, and 10.
bool runsWithHplc(qint32 mode)
{
    return mode == omPumpsOn || mode == omSequenceRun || mode == 10;
}
} // namespace

cErrorMessagesDialog::cErrorMessagesDialog(const PlatformServices& services, const CQuellantAPI& instrument,
                                           const CPumpProcedures& pump1Procedures,
                                           const CPumpProcedures& pump2Procedures, const CHPLC& hplc,
                                           CDataIntegrityJournal& journal, CLogFile& log)
    : valve1LostTimeout(*services.clock), valve2LostTimeout(*services.clock), hplcErrorTimeout(*services.clock),
      instrument(instrument), pump1Procedures(pump1Procedures), pump2Procedures(pump2Procedures), hplc(hplc),
      journal(journal), log(log)
{
    InitMessages();
    valve1LostTimeout.Start(ValveLostSeconds);
    valve2LostTimeout.Start(ValveLostSeconds);
    hplcErrorTimeout.Start(HplcErrorSeconds);
}

bool cErrorMessagesDialog::AddMessage(qint32 id, const QString& text, bool critical, qint32 code)
{
    cErrorMessage message;
    message.id = id;
    message.text = text;
    message.critical = critical;
    message.code = code;
    messages.append(message);
    return true;
}

bool cErrorMessagesDialog::InitMessages()
{
    // In list order; the ids of the two overtemperatures are crossed, so the column's wins the banner.
    AddMessage(0, "Column Door Open", false, 0);
    AddMessage(1, "Transducer1 not connected", false, 1);
    AddMessage(2, "Transducer2 not connected", false, 1);
    AddMessage(3, "Column Temp Sensor Error", false, 2);
    AddMessage(4, "Reactor Temp Sensor Error", false, 3);
    AddMessage(5, "High Pressure on Pump1", true, 4);
    AddMessage(6, "High Pressure on Pump2", true, 4);
    AddMessage(8, "Column Temp at MAX", true, 5);
    AddMessage(7, "Reactor Temp at MAX", true, 6);
    AddMessage(9, "Valve1 Lost", true, 7);
    AddMessage(10, "Valve2 Lost", true, 7);
    return true;
}

cErrorMessage cErrorMessagesDialog::GetMessageAt(int position) const
{
    if (position < 0 || position >= messages.size())
        return {};
    return messages.at(position);
}

bool cErrorMessagesDialog::bAnyLatched() const
{
    for (const cErrorMessage& message : messages)
        if (message.latched)
            return true;
    return false;
}

bool cErrorMessagesDialog::bAnyNew() const
{
    for (const cErrorMessage& message : messages)
        if (message.state == cErrorMessage::Raised)
            return true;
    return false;
}

bool cErrorMessagesDialog::bAnyCriticalActive() const
{
    for (const cErrorMessage& message : messages)
        if (message.critical && message.state != cErrorMessage::Clear)
            return true;
    return false;
}

QString cErrorMessagesDialog::GetAlarmText() const
{
    qint32 highest = 0;
    QString text;
    for (const cErrorMessage& message : messages) {
        if (message.latched && message.id > highest) {
            highest = message.id;
            text = message.text;
        }
    }
    return text;
}

QString cErrorMessagesDialog::newMessagesText(bool onlyUnjournaled) const
{
    QStringList texts;
    for (const cErrorMessage& message : messages)
        if (message.state == cErrorMessage::Raised && !(onlyUnjournaled && message.journaled))
            texts << message.text;
    if (texts.isEmpty())
        return {};
    return texts.join("\n") + "\n\nInstrument was Disabled";
}

QString cErrorMessagesDialog::CollectNewMessages()
{
    const QString text = newMessagesText(false);
    for (cErrorMessage& message : messages)
        if (message.state == cErrorMessage::Raised)
            message.state = cErrorMessage::Shown;
    return text;
}

void cErrorMessagesDialog::latch(int position)
{
    messages[position].latched = true;
}

void cErrorMessagesDialog::raise(int position)
{
    cErrorMessage& message = messages[position];
    message.latched = true;
    if (message.state == cErrorMessage::Clear) {
        message.state = cErrorMessage::Raised;
        message.journaled = false;
    }
}

void cErrorMessagesDialog::clear(int position)
{
    messages[position].state = cErrorMessage::Clear;
}

bool cErrorMessagesDialog::CheckInstrumentErrors(bool singlePumpSystem)
{
    // The checks run once the instrument's status comes in steadily. The temperatures are left out of
    // that test on purpose: a missing temperature sensor must not switch every check off.
    if (!frame || !instrument.link.IsConnected() || !instrument.bStatusFlowing())
        return false;
    const qint32 mode = frame->operatingMode();

    checkMissingSensors(singlePumpSystem);
    checkRaisedConditions(singlePumpSystem, mode);

    bool critical = false;
    if (mode != omNotConnected && bAnyLatched())
        critical = reportLatched();
    if (checkHplcError(mode))
        critical = true;

    if (critical)
        log.Log("#main: ErrorMessagesDialog Critical Error");
    return critical;
}

void cErrorMessagesDialog::checkMissingSensors(bool singlePumpSystem)
{
    if (instrument.pump1.Pressure < MissingPressure)
        latch(Transducer1NotConnected);
    if (instrument.pump2.Pressure < MissingPressure && !singlePumpSystem)
        latch(Transducer2NotConnected);
    if (instrument.column.Temperature < MissingTemperature)
        latch(ColumnTempSensorError);
    if (instrument.reactor.Temperature < MissingTemperature)
        latch(ReactorTempSensorError);
}

void cErrorMessagesDialog::checkRaisedConditions(bool singlePumpSystem, qint32 mode)
{
    // The pressure tests build up pressure on purpose.
    if (instrument.pump1.Pressure > MaxPressurePsi && !isPressureTest(mode))
        raise(HighPressurePump1);
    else
        clear(HighPressurePump1);
    if (instrument.pump2.Pressure > MaxPressurePsi && !singlePumpSystem && !isPressureTest(mode))
        raise(HighPressurePump2);
    else
        clear(HighPressurePump2);

    if (instrument.column.Temperature > MaxColumnTemperature)
        raise(ColumnTempAtMax);
    else
        clear(ColumnTempAtMax);
    if (instrument.reactor.Temperature > MaxReactorTemperature)
        raise(ReactorTempAtMax);
    else
        clear(ReactorTempAtMax);

    checkValve(Valve1Lost, pump1Procedures, false, valve1LostTimeout);
    checkValve(Valve2Lost, pump2Procedures, singlePumpSystem, valve2LostTimeout);
}

void cErrorMessagesDialog::checkValve(int position, const CPumpProcedures& procedures, bool neverLost,
                                      CTimeout& timeout)
{
    // A valve counts as lost only when it has reported no position for longer than the time-out.
    if (neverLost || !procedures.bValvePositionUnknown()) {
        timeout.Start(ValveLostSeconds);
        clear(position);
    } else if (timeout.IsExpired()) {
        raise(position);
    }
}

bool cErrorMessagesDialog::reportLatched()
{
    const bool critical = bAnyCriticalActive();
    // Shown again at every check, so the banner stays up while a message is latched.
    frame->banner().ShowAlarmBanner(GetAlarmText().toUpper(), BannerSeconds, critical);

    const bool listShown = errorList && errorList->isShown();
    if (!listShown && bAnyNew()) {
        showNewMessages();
    } else if (listShown) {
        // A list on screen is not refilled, but what is raised meanwhile goes to the journal now.
        journalNewMessages();
        if (!errorList->isActive())
            errorList->focusErrorList();
    }
    return critical;
}

void cErrorMessagesDialog::showNewMessages()
{
    // The journal gets what it has not had yet; the list shows every raised message. The list text is
    // collected before the window shows it, so each raising pops the list up once.
    const QString journalText = newMessagesText(true);
    errorListText = CollectNewMessages();
    if (!journalText.isEmpty())
        journal.JournalWriteLine(journalText);
    for (cErrorMessage& message : messages)
        if (message.state == cErrorMessage::Shown)
            message.journaled = true;
    if (errorList)
        errorList->showErrorList(errorListText);
}

void cErrorMessagesDialog::journalNewMessages()
{
    const QString text = newMessagesText(true);
    if (text.isEmpty())
        return;
    journal.JournalWriteLine(text);
    for (cErrorMessage& message : messages)
        if (message.state == cErrorMessage::Raised)
            message.journaled = true;
}

bool cErrorMessagesDialog::checkHplcError(qint32 mode)
{
    if (hplc.State != CHPLC::eError || !runsWithHplc(mode)) {
        hplcErrorTimeout.Start(HplcErrorSeconds);
        return false;
    }
    if (!hplcErrorTimeout.IsExpired())
        return false;
    frame->setMode(omHplcError);
    log.Log(QString::asprintf("#main: HPLC Critical Error: HPLC State=%d; eOperatoinMode=%d", hplc.State, mode));
    journal.JournalWriteLine("HPLC Critical error, stopping Sequence.");
    return true;
}
