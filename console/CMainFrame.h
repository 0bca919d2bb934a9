// The main frame's logic: the operating mode and its banners, the status panes and the menu model, the
// one-second supervision tick that steps whatever the mode runs, the operator's control commands and
// closing. The Qt main window shows the panes and the menu and forwards its events here.
#pragma once

#include "console/MenuModel.h"
#include "console/StatusPanes.h"
#include "instrument/FrameControl.h"
#include "instrument/OperatingMode.h"
#include "instrument/ScreenBanner.h"

#include <QString>
#include <QtGlobal>

class CConfiguration;
class CDataIntegrityJournal;
class CHPLC;
class CLogFile;
class CQuellantAPI;
class CScreenInstrument;
class CZKV7100App;
class DatasheetPrinter;
class DialogFactory;
class FrameWindow;
class InstrumentErrorCheck;
class MaintenanceProcedure;
class PressureTestRunner;
class TInstrumentModule;
struct PlatformServices;

class CMainFrame final : public FrameControl {
public:
    static constexpr int TickTimerId = 1;
    static constexpr int TickPeriodMs = 1000;
    static constexpr int InitialWidth = 700;
    static constexpr int InitialHeight = 480;

    CMainFrame(const PlatformServices& services, CZKV7100App& app, CConfiguration& configuration, CLogFile& log,
               CDataIntegrityJournal& journal, CQuellantAPI& api, TInstrumentModule& engine, CHPLC& hplc,
               DialogFactory& dialogs);
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;
    ~CMainFrame() override;

    // The components built beside the console, each set once its member exists (null until then). A
    // command that needs a missing one logs an error line and does nothing; the step of a mode whose
    // component is missing counts as over, so the mode ends.
    void setChangeSealProcedure(MaintenanceProcedure* procedure) { changeSeal = procedure; }
    void setPrepareForShippingProcedure(MaintenanceProcedure* procedure) { prepareForShipping = procedure; }
    void setFlushInstrumentProcedure(MaintenanceProcedure* procedure) { flushInstrument = procedure; }
    void setPressureTest(PressureTestRunner* runner) { pressureTest = runner; }
    void setErrorCheck(InstrumentErrorCheck* check) { errorCheck = check; }
    void setDatasheetPrinter(DatasheetPrinter* printer) { datasheetPrinter = printer; }
    MaintenanceProcedure* changeSealProcedure() const { return changeSeal; }
    MaintenanceProcedure* prepareForShippingProcedure() const { return prepareForShipping; }
    MaintenanceProcedure* flushInstrumentProcedure() const { return flushInstrument; }
    PressureTestRunner* pressureTestRunner() const { return pressureTest; }
    InstrumentErrorCheck* errorChecker() const { return errorCheck; }
    DatasheetPrinter* printer() const { return datasheetPrinter; }
    // The Qt main window, or null without one.
    void setWindow(FrameWindow* frameWindow) { window = frameWindow; }
    FrameWindow* frameWindow() const { return window; }

    // FrameControl: what the error monitor, the pressure tests and the procedures use.
    qint32 operatingMode() const override { return eOperatoinMode; }
    bool setMode(qint32 mode) override;
    ScreenBanner& banner() override;

    // Window events.
    // Creation: pane edges, the initial pane texts, mode 0. Returns 0.
    int OnCreate();
    // The end of a move or resize: the pane edges again from the new client width.
    void OnExitSizeMove();
    // Destruction: the tick timer stops.
    void OnDestroy();
    // The close message (also File/Exit): true when the operator confirmed and the window may close.
    bool OnClose();
    // The menu update handlers, run when the Control popup and the Sequence popup open.
    void OnUpdateControlMenu();
    void OnUpdateSequenceMenu();

    // Status bar and menus by position.
    bool UpdateStatusPane(qint32 mode);
    bool ComputePaneEdges();
    void EnableControlMenu(bool enable);
    void EnableMethodMenu(bool enable);
    void EnableSequenceMenu(bool enable);
    void EnableInstrumentMenu(bool enable);
    void EnableMaintenanceMenu(bool enable);
    void EnableStopMenu(bool enable);

    // The supervision tick.
    void StartTickTimer();
    bool StopTickTimer();
    void OnTimer(int id);
    bool SupervisionTick();
    bool CheckConfigurationChanges();
    bool ConvertMenusToSinglePump(bool singlePump);
    bool CheckPumpsAndErrors();
    int UpdateHplcStatusTexts();

    // Control commands.
    bool ToggleInstrumentEnabled();
    bool bEnableInstrument(bool enable);
    bool EnsureInstrumentEnabled();
    bool StartSequence();
    bool StopSequence();
    bool SequenceFinished();
    bool StopReset();
    bool StopAll();
    // Makes the sequence current; false (method left unloaded) when it cannot be loaded or has no lines.
    bool SetDefaultSequence(QString name);
    bool RefillPump1();
    bool RefillPump2();
    bool RefillBothPumps();
    bool FlushPump1();
    bool FlushPump2();
    bool FlushBothPumps();
    bool EmptyPump1();
    bool EmptyPump2();
    bool EmptyBothPumps();
    bool StartRefilling(int pump);
    bool StartRefillingBoth();
    bool StartFlushing(int pump);
    bool StartFlushingBoth();
    bool StartEmptying(int pump);
    bool StartEmptyingBoth();
    bool TogglePump1();
    bool TogglePump2();
    bool BothPumpsOn();
    bool BothPumpsOff();
    bool IsPumpOn(int pump) const;
    bool FlushInstrument();
    bool ChangeSeal();
    bool PrepareForStorage();
    bool PumpPressureTest(int pump);
    bool SystemPressureTest();
    bool PrintCurrentMethod();
    bool PrintCurrentSequence();

    qint32 eOperatoinMode = omNotConnected;
    CScreenInstrument* pScreenInstrument = nullptr;
    StatusPanes StatusBar;
    StatusPanes::Edges PaneEdges {0, 0, 0, -1};
    MenuModel Menu;
    int iTimerID = 0;
    qint32 eShownMode = 20;
    bool bMenusSinglePump = false;

private:
    // A banner that goes nowhere, for the time before the view set pScreenInstrument.
    class NoBanner final : public ScreenBanner {
    public:
        bool ShowBanner(QString, int) override { return false; }
        bool ShowBannerTyped(QString, int, int) override { return false; }
        bool ShowAlarmBanner(QString, int, bool) override { return false; }
        bool ClearBanner() override { return false; }
    };

    QString bannerAfter(qint32 previousMode);
    QString paneTextFor(qint32 mode) const;
    void menusFor(qint32 mode);
    void writeRunPanes();
    // One step of the current mode, and the mode's end when the step reports it.
    void stepCurrentMode();
    // The box about a journal entry that could not be written, once, when the journal owes one.
    void showJournalFailure();
    void endProcedure();
    void stopPump(int pump);
    bool togglePump(int pump);
    // A command's question (Yes/No, No the default): true on Yes when what the command looked at
    // before asking still holds after it.
    bool askToStart(const QString& text, const QString& caption);
    void showOk(const QString& text, const QString& caption);
    // The box that names a method the run engine's last load refused for a set point beyond the
    // limits; nothing when it refused none.
    void showMethodRefusal();
    void logLine(const QString& text);
    void journalLine(const QString& text);
    // The refill check of one pump's position, with its box.
    bool positionKnownOrAsk(int pump);
    bool missing(const void* component, const char* what);

    const PlatformServices& services;
    CZKV7100App& app;
    CConfiguration& configuration;
    CLogFile& log;
    CDataIntegrityJournal& journal;
    CQuellantAPI& api;
    TInstrumentModule& engine;
    CHPLC& hplc;
    DialogFactory& dialogs;
    FrameWindow* window = nullptr;
    MaintenanceProcedure* changeSeal = nullptr;
    MaintenanceProcedure* prepareForShipping = nullptr;
    MaintenanceProcedure* flushInstrument = nullptr;
    PressureTestRunner* pressureTest = nullptr;
    InstrumentErrorCheck* errorCheck = nullptr;
    DatasheetPrinter* datasheetPrinter = nullptr;
    NoBanner noBanner;
    // Set while the mode is being entered through a disable, which carries no completion banner.
    bool enteringByDisable = false;
    // The ticks that found the link down: a command's question compares it before and after.
    quint64 linkLosses = 0;
};
