// The application object: its members, start-up, the timers, shutdown, the menu command map and the
// services it offers the settings object and the log header.
#include "console/CZKV7100App.h"

#include "console/FrameWindow.h"
#include "console/MenuId.h"
#include "instrument/PressureTestRunner.h"
#include "platform/DesktopServices.h"
#include "platform/MessageBoxService.h"
#include "sim/HidBackendChoice.h"

// Members are built in their declaration order. The body then wires the back-references that
// cannot be passed in before every member exists.
CZKV7100App::CZKV7100App(const PlatformServices& platformServices, DialogFactory& dialogFactory)
    : services(platformServices),
      dialogs(dialogFactory),
      instanceLock(services.paths, services.fileWriter),
      configuration(services, log),
      log(services, configuration),
      usbBackend(chooseHidBackend(*services.clock)),
      quellantAPI(services, log, configuration),
      hplc(services, configuration, log, quellantAPI),
      hplcRunSignal(hplc),
      journal(services, configuration, log),
      instrumentModule(services, quellantAPI, configuration, log, journal, hplcRunSignal),
      screenInstrument(*services.clock, quellantAPI.statusBarText),
      mainFrame(services, *this, configuration, log, journal, quellantAPI, instrumentModule, hplc, dialogs),
      importExport(services, configuration, log, journal),
      errorMessagesDialog(services, quellantAPI, instrumentModule.Pump1Procedures, instrumentModule.Pump2Procedures,
                          hplc, journal, log),
      pressureTest(services, quellantAPI, instrumentModule, configuration, log, journal),
      changeSealProcedure(services, instrumentModule, quellantAPI, configuration, journal),
      prepareForShippingProcedure(services, instrumentModule, quellantAPI, configuration, journal),
      flushInstrumentProcedure(services, instrumentModule, quellantAPI, configuration, journal)
{
    // The link gets a raw pointer; usbBackend keeps ownership, so the backend must outlive any use
    // of the link.
    quellantAPI.link.setHidBackend(usbBackend.get());
    log.setInstanceLock(&instanceLock);
    journal.setInstanceLock(&instanceLock);
    configuration.setPeers(this);
    log.setHeaderSource(this);
    journal.setHeaderSource(this);
    // The lambda captures `this`, so the destructor resets it to an empty function before the
    // members are torn down.
    instrumentModule.setPressureTestDialogOpener([this] { ShowPressureTestDialog(); });
    // The error dialog and the frame point at each other. Each of these links is set to nullptr
    // again in the destructor.
    errorMessagesDialog.setFrame(&mainFrame);
    mainFrame.setErrorCheck(&errorMessagesDialog);
    pressureTest.setFrame(&mainFrame);
    mainFrame.setPressureTest(&pressureTest);
    mainFrame.setChangeSealProcedure(&changeSealProcedure);
    mainFrame.setPrepareForShippingProcedure(&prepareForShippingProcedure);
    mainFrame.setFlushInstrumentProcedure(&flushInstrumentProcedure);
}

CZKV7100App::~CZKV7100App()
{
    // The members go in reverse order; none of them may call back into this object meanwhile.
    StopTimers();
    mainFrame.setFlushInstrumentProcedure(nullptr);
    mainFrame.setPrepareForShippingProcedure(nullptr);
    mainFrame.setChangeSealProcedure(nullptr);
    mainFrame.setPressureTest(nullptr);
    pressureTest.setFrame(nullptr);
    mainFrame.setErrorCheck(nullptr);
    // The error list window link is set in createHiddenDialog rather than the constructor, but it
    // is cut here too.
    errorMessagesDialog.setErrorListWindow(nullptr);
    instrumentModule.setPressureTestDialogOpener({});
    journal.setHeaderSource(nullptr);
    log.setHeaderSource(nullptr);
    configuration.setPeers(nullptr);
}

// No lock is taken here. This only reports whether the instance lock built with the object holds.
bool CZKV7100App::acquireInstanceLock()
{
    // The lock was taken when the object was built, before any file was touched.
    return instanceLock.isHeld();
}

bool CZKV7100App::InitInstance()
{
    // A second instance would corrupt the log and race on the journal: it ends here with a box.
    if (!acquireInstanceLock()) {
        // When the lock is refused, the user sees the lock's own refusal text, and the false
        // return stops start-up before any window or timer exists.
        services.messageBoxes->show(instanceLock.refusalText(), "Error", MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
        return false;
    }
    // The frame and the view: panes, mode 0, and the view hands the frame its schematic.
    mainFrame.OnCreate();
    mainFrame.pScreenInstrument = &screenInstrument;
    // The frame may have no window, so every window call here is guarded.
    if (FrameWindow* window = mainFrame.frameWindow())
        window->showWindow();
    // The hidden dialogs are created one by one in HiddenDialogOrder. The configuration, run
    // engine and log file each do their own set-up before their dialog is made.
    for (HiddenDialog dialog : HiddenDialogOrder)
        createHiddenDialog(dialog);
    if (FrameWindow* window = mainFrame.frameWindow())
        window->takeFocus();
    // The timers start only after every hidden dialog exists, so the first tick finds them built.
    StartTimers();
    // The result of SetupHtmlHelp is ignored; it always returns false.
    SetupHtmlHelp();
    return true;
}

void CZKV7100App::createHiddenDialog(HiddenDialog dialog)
{
    switch (dialog) {
    case HiddenDialog::Configuration:
        // The version texts, then the settings, which also set the window title.
        configuration.OnCreate();
        configuration.getRegistryValues();
        break;
    case HiddenDialog::RunEngine:
        // Starts the USB link's 50 ms exchanges and binds the pump procedures.
        instrumentModule.OnCreate();
        break;
    case HiddenDialog::LogFile:
        // The lines logged before this waited in memory; they go into the file now.
        log.open();
        break;
    default:
        break;
    }
    // The factory builds the dialog itself after any member set-up above. Types without a case get
    // only this step.
    dialogs.createDialog(dialog);
    // The error list window exists only after createDialog, so the error dialog is linked to it at
    // this point.
    if (dialog == HiddenDialog::ErrorList)
        errorMessagesDialog.setErrorListWindow(dialogs.errorListWindow());
}

int CZKV7100App::ExitInstance()
{
    // The log is closed and 0 is returned as the exit code.
    log.close();
    return 0;
}

void CZKV7100App::StartTimers()
{
    mainFrame.StartTickTimer();
    instrumentModule.StartModuleTimer();
    // bRunning turns true only after both timers have started, and StopTimers clears it before
    // stopping them.
    bRunning = true;
}

bool CZKV7100App::StopTimers()
{
    bRunning = false;
    mainFrame.StopTickTimer();
    instrumentModule.StopModuleTimer();
    // Always returns false.
    return false;
}

bool CZKV7100App::SetDefaultSequence(QString name)
{
    return mainFrame.SetDefaultSequence(std::move(name));
}

void CZKV7100App::ShowPressureTestDialog()
{
    // Without a pressure test runner the request does nothing.
    if (PressureTestRunner* runner = mainFrame.pressureTestRunner())
        runner->ShowSampleResults();
}

bool CZKV7100App::SetupHtmlHelp()
{
    return false;
}

void CZKV7100App::showDialog(HiddenDialog dialog)
{
    dialogs.showDialog(dialog);
}

// Returns true for every handled menu id and false for an unknown one, so the caller can pass it
// on. Most cases log the menu path before acting.
bool CZKV7100App::OnCommand(int id)
{
    using namespace MenuId;
    CMainFrame& frame = mainFrame;
    switch (id) {
    case FileExport:
        log.Log("#Menu: File->Export");
        importExport.OnExport();
        return true;
    case FileImport:
        log.Log("#Menu: File->Import");
        importExport.OnImport();
        return true;
    case FileExit:
        // With a window, closing goes through the window's own close request. Without one, the
        // frame's OnClose runs directly.
        if (FrameWindow* window = frame.frameWindow())
            window->requestClose();
        else
            frame.OnClose();
        return true;
    case ControlEnable:
        log.Log("#Menu: EnableInstrument");
        frame.ToggleInstrumentEnabled();
        return true;
    case RefillPump1:
        log.Log("#Menu: Control->Refill Pumps->Pump 1");
        frame.RefillPump1();
        return true;
    case RefillPump2:
        log.Log("#Menu: Control->Refill Pumps->Pump 2");
        frame.RefillPump2();
        return true;
    case RefillBoth:
        log.Log("#Menu: Control->Refill Pumps->Both");
        frame.RefillBothPumps();
        return true;
    case FlushPump1:
        log.Log("#Menu: Control->Flush Pumps->Pump 1");
        frame.FlushPump1();
        return true;
    case FlushPump2:
        log.Log("#Menu: Control->Flush Pumps->Pump 2");
        frame.FlushPump2();
        return true;
    case FlushBoth:
        log.Log("#Menu: Control->Flush Pumps->Both");
        frame.FlushBothPumps();
        return true;
    case EmptyPump1:
        log.Log("#Menu: Control->Empty Pumps->Pump 1");
        frame.EmptyPump1();
        return true;
    case EmptyPump2:
        log.Log("#Menu: Control->Empty Pumps->Pump 2");
        frame.EmptyPump2();
        return true;
    case EmptyBoth:
        log.Log("#Menu: Control->Empty Pumps->Both");
        frame.EmptyBothPumps();
        return true;
    case Pump1On:
        log.Log("#Menu: Control->Pump 1 On");
        frame.TogglePump1();
        return true;
    case Pump2On:
        log.Log("#Menu: Control->Pump 2 On");
        frame.TogglePump2();
        return true;
    case BothPumpsOn:
        log.Log("#Menu: Control->Both Pumps On");
        frame.BothPumpsOn();
        return true;
    case BothPumpsOff:
        log.Log("#Menu: Control->Both Pumps Off");
        frame.BothPumpsOff();
        return true;
    case MethodEdit:
        log.Log("#Menu: Method->Edit/Delete");
        showDialog(HiddenDialog::MethodEditor);
        return true;
    case MethodPrint:
        log.Log("#Menu: Method->Print");
        frame.PrintCurrentMethod();
        return true;
    case SequenceEdit:
        log.Log("#Menu: Sequence->Edit/Delete");
        showDialog(HiddenDialog::SequenceEditor);
        return true;
    case SequenceLoad:
        log.Log("#Menu: LoadSequence selected.");
        showDialog(HiddenDialog::LoadSequence);
        return true;
    case SequenceStart:
        log.Log("#Menu: Sequence->Start Sequence");
        frame.StartSequence();
        return true;
    case SequenceStop:
        log.Log("#Menu: Sequence->Stop Sequence");
        frame.StopSequence();
        return true;
    case SequencePrint:
        log.Log("#Menu: Sequence->Print");
        frame.PrintCurrentSequence();
        return true;
    case InstrumentConfigure:
        log.Log("#Menu: Instrument Configuration selected.");
        showDialog(HiddenDialog::Configuration);
        return true;
    case FlushInstrument:
        log.Log("#Menu: Instrument->Maintenance->FlushInstrument");
        frame.FlushInstrument();
        return true;
    case ChangeSeal:
        log.Log("#Menu: Instrument->Maintenance->ChangeSeal");
        frame.ChangeSeal();
        return true;
    case PrepareForStorage:
        log.Log("#Menu: Instrument->Maintenance->PrepareForShipping");
        frame.PrepareForStorage();
        return true;
    case PressureTestPump1:
        log.Log("#Menu: Instrument->Maintenance->PressureTest->Pump1");
        // The argument selects the pumps as the case names show: 0 for pump 1, 1 for pump 2, 2 for
        // both.
        frame.PumpPressureTest(0);
        return true;
    case PressureTestPump2:
        log.Log("#Menu: Instrument->Maintenance->PressureTest->Pump2");
        frame.PumpPressureTest(1);
        return true;
    case PressureTestBoth:
        log.Log("#Menu: Instrument->Maintenance->PressureTest->BothPumps");
        frame.PumpPressureTest(2);
        return true;
    case SystemPressureTest:
        log.Log("#Menu: Instrument->Maintenance->SystemPressureTest");
        frame.SystemPressureTest();
        return true;
    case MaintenanceTracking:
        log.Log("#Menu: Instrument->Maintenance->Maintenance Tracking->PistonWash");
        showDialog(HiddenDialog::MaintenanceTracking);
        return true;
    case StopReset:
        log.Log("#Menu: Stop/Reset");
        frame.StopReset();
        return true;
    case HelpIndex:
        // Help is an optional service; without it the command is still reported as handled.
        if (services.help)
            services.help->openHelp();
        return true;
    case SendLog:
        // This case shows the dialog before logging, and its log line has no leading "#", unlike
        // the other menu lines.
        showDialog(HiddenDialog::LogFile);
        log.Log("Menu: Help->Send Log to Support");
        return true;
    case About:
        dialogs.runAboutBox();
        return true;
    default:
        return false;
    }
}

void CZKV7100App::raiseConfigurationChanged()
{
    // Only the flag is raised; acting on it is left to whoever reads bConfigurationChanged.
    quellantAPI.bConfigurationChanged = true;
}

void CZKV7100App::setMainWindowTitle(const QString& text)
{
    // The title is kept even when there is no window yet, so it is stored for later use.
    title = text;
    if (FrameWindow* window = mainFrame.frameWindow())
        window->setTitle(text);
}

QString CZKV7100App::instrumentSerialNumber() const
{
    // An empty serial number is reported as "N/A", both here and in the log header.
    return quellantAPI.SerialNumber.isEmpty() ? QString("N/A") : quellantAPI.SerialNumber;
}

bool CZKV7100App::isSinglePumpSystem() const
{
    return instrumentModule.bSinglePumpSystem();
}

LogHeaderValues CZKV7100App::logHeaderValues() const
{
    LogHeaderValues values;
    values.SerialNumber = instrumentSerialNumber();
    // The instrument firmware array is major first, unlike the display's array below.
    values.firmwareMajor = quellantAPI.FirmwareVersion[0];
    values.firmwareMinor = quellantAPI.FirmwareVersion[1];
    // The display's version comes minor first.
    values.screenFirmwareMajor = quellantAPI.ScreenFirmwareVersion[1];
    values.screenFirmwareMinor = quellantAPI.ScreenFirmwareVersion[0];
    values.bCommunicating = quellantAPI.bCommunicating();
    values.bOnePumpSystem = quellantAPI.bOnePumpSystem;
    values.currentSequenceName = instrumentModule.CurrentSequence.SequenceName;
    values.currentMethodName = instrumentModule.CurrentMethod.MethodName;
    return values;
}
