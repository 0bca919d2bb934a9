// The instrument error monitor: once a second it turns missing and out-of-range instrument values into
// error messages, latches them, shows the most severe one on the schematic's banner, pops the error
// list up for newly raised ones and journals them, and tells the main frame whether the instrument must
// be disabled. It also stops a run when the HPLC has been in error for 15 minutes.
#pragma once

#include "instrument/InstrumentErrorCheck.h"
#include "instrument/cErrorMessage.h"
#include "records/CTimeout.h"

#include <QString>

class CDataIntegrityJournal;
class CHPLC;
class CLogFile;
class CPumpProcedures;
class CQuellantAPI;
class ErrorListWindow;
class FrameControl;
struct PlatformServices;

class cErrorMessagesDialog final : public InstrumentErrorCheck {
public:
    // Positions of the messages in the list.
    enum Position {
        ColumnDoorOpen = 0, // no check raises it
        Transducer1NotConnected = 1,
        Transducer2NotConnected = 2,
        ColumnTempSensorError = 3,
        ReactorTempSensorError = 4,
        HighPressurePump1 = 5,
        HighPressurePump2 = 6,
        ColumnTempAtMax = 7,
        ReactorTempAtMax = 8,
        Valve1Lost = 9,
        Valve2Lost = 10,
    };
    static constexpr float MaxPressurePsi = 490.0f;
    static constexpr float MaxColumnTemperature = 80.0f;
    static constexpr float MaxReactorTemperature = 140.0f;
    static constexpr qint32 ValveLostSeconds = 23;
    static constexpr qint32 HplcErrorSeconds = 900;
    static constexpr int BannerSeconds = 2;

    // The valves are judged by the pump procedures bound to them (valve 1 by pump 1's, valve 2 by
    // pump 2's).
    cErrorMessagesDialog(const PlatformServices& services, const CQuellantAPI& instrument,
                         const CPumpProcedures& pump1Procedures, const CPumpProcedures& pump2Procedures,
                         const CHPLC& hplc, CDataIntegrityJournal& journal, CLogFile& log);
    cErrorMessagesDialog(const cErrorMessagesDialog&) = delete;
    cErrorMessagesDialog& operator=(const cErrorMessagesDialog&) = delete;

    // The main frame (mode, mode changes, banner) and the error list window, once they exist. Until the
    // frame is set no check runs; without a window the list counts as hidden.
    void setFrame(FrameControl* control) { frame = control; }
    void setErrorListWindow(ErrorListWindow* window) { errorList = window; }

    // One check; true when the main frame is to disable the instrument, or the HPLC error stopped the run.
    bool CheckInstrumentErrors(bool singlePumpSystem) override;

    bool AddMessage(qint32 id, const QString& text, bool critical, qint32 code);
    bool InitMessages();
    // A copy of the message at `position`; a clear default message outside the list.
    cErrorMessage GetMessageAt(int position) const;
    bool bAnyLatched() const;
    bool bAnyNew() const;
    // Whether a message of the critical kind is raised now. Latches alone count for nothing: a missing
    // sensor seen once must not keep the instrument from being enabled for the rest of the session.
    bool bAnyCriticalActive() const;
    // The text of the latched message with the highest id; empty when none has an id above 0.
    QString GetAlarmText() const;
    // The texts of the raised messages, each moved on to shown, with the note that the instrument was
    // disabled; empty when none was raised.
    QString CollectNewMessages();

    cErrorMessages messages;
    QString errorListText;
    CTimeout valve1LostTimeout;
    CTimeout valve2LostTimeout;
    CTimeout hplcErrorTimeout;

private:
    void latch(int position);
    void raise(int position);
    void clear(int position);
    void checkMissingSensors(bool singlePumpSystem);
    void checkRaisedConditions(bool singlePumpSystem, qint32 mode);
    void checkValve(int position, const CPumpProcedures& procedures, bool neverLost, CTimeout& timeout);
    // Banner, error list and journal for the latched messages; returns the critical result.
    bool reportLatched();
    void showNewMessages();
    // Journals the raised messages that are not journaled yet, in the shape of the error list.
    void journalNewMessages();
    // The error list text of the raised messages (all, or only those not journaled yet).
    QString newMessagesText(bool onlyUnjournaled) const;
    // True when the HPLC has been in error long enough in a running mode: the run is then stopped.
    bool checkHplcError(qint32 mode);

    const CQuellantAPI& instrument;
    const CPumpProcedures& pump1Procedures;
    const CPumpProcedures& pump2Procedures;
    const CHPLC& hplc;
    CDataIntegrityJournal& journal;
    CLogFile& log;
    FrameControl* frame = nullptr;
    ErrorListWindow* errorList = nullptr;
};
