// The application object of VexaZKV, headless: it owns every long-lived component as a direct member,
// runs start-up and shutdown, carries the menu command map, and offers the timer start and stop, the
// forwarding of a newly loaded sequence and the pressure-test sample dialog. The Qt program builds it
// with the real platform services and its dialog factory; tests build it with fakes.
#pragma once

#include "console/CMainFrame.h"
#include "console/CScreenInstrument.h"
#include "console/DialogFactory.h"
#include "editors/CImportExport.h"
#include "editors/CurrentMethodName.h"
#include "editors/SequenceLoader.h"
#include "instrument/CChangeSealProcedure.h"
#include "instrument/CFlushInstrumentProcedure.h"
#include "instrument/CHPLC.h"
#include "instrument/CPressureTest.h"
#include "instrument/CPrepareForShippingProcedure.h"
#include "instrument/CQuellantAPI.h"
#include "instrument/HplcSignal.h"
#include "instrument/TInstrumentModule.h"
#include "instrument/cErrorMessagesDialog.h"
#include "platform/HidBackend.h"
#include "platform/PlatformServices.h"
#include "records/CConfiguration.h"
#include "records/CDataIntegrityJournal.h"
#include "records/CLogFile.h"
#include "records/InstanceLock.h"
#include "records/ConfigurationPeers.h"
#include "records/LogHeaderSource.h"

#include <QString>
#include <memory>

// The editors reach the run engine's current records through this object: the method editor opens on
// the current method, and the Load Sequence dialog and the sequence editor make a sequence current.
class CZKV7100App final : public CurrentMethodName,
                          public SequenceLoader,
                          private ConfigurationPeers,
                          private LogHeaderSource {
public:
    // The box of the OLE failure on Windows; kept for the text, nothing here can fail that way.
    static inline const QString OleFailedText =
        QStringLiteral("OLE initialization failed.  Make sure that the OLE libraries are the correct version.");

    // The bundle is copied; the services it points to and the dialog factory must outlive the object.
    CZKV7100App(const PlatformServices& services, DialogFactory& dialogs);
    CZKV7100App(const CZKV7100App&) = delete;
    CZKV7100App& operator=(const CZKV7100App&) = delete;
    ~CZKV7100App() override;

    // Start-up; false ends the program at once.
    bool InitInstance();
    int ExitInstance();
    void StartTimers();
    // Always false.
    bool StopTimers();
    // Hands a newly loaded sequence to the main frame; false when it could not be made current.
    bool SetDefaultSequence(QString name) override;
    void ShowPressureTestDialog();
    // Always false: the help service finds the help file beside the program.
    bool SetupHtmlHelp();

    // The menu command map: logs the menu path and acts. False for an id it does not handle.
    bool OnCommand(int id);

    // The HID backend the link uses (the simulated instrument's under VEXA_INSTRUMENT=simulator).
    HidBackend* hidBackend() const { return usbBackend.get(); }
    // The window title the settings last set.
    QString windowTitle() const { return title; }
    // CurrentMethodName: the name of the run engine's current method.
    QString currentMethodName() const override { return instrumentModule.CurrentMethod.MethodName; }

    // The platform services, copied first so that every member may hold a reference to them.
    const PlatformServices services;
    DialogFactory& dialogs;
    // Taken before any other member exists, so that a second instance of the same user touches no file:
    // the log and the journal refuse to write without it, and start-up ends with a box.
    InstanceLock instanceLock;

    // The components, constructed in this order and destroyed in reverse. The HID backend comes before
    // the instrument model whose link uses it; the run engine comes after the model, the HPLC monitor
    // and the journal, because it binds to the model at construction and lets go of it at destruction.
    CConfiguration configuration;
    CLogFile log;
    std::unique_ptr<HidBackend> usbBackend;
    CQuellantAPI quellantAPI;
    CHPLC hplc;
    HplcSignal hplcRunSignal;
    CDataIntegrityJournal journal;
    TInstrumentModule instrumentModule;
    // The view's schematic and the main frame (the Qt view and main window draw and show them).
    CScreenInstrument screenInstrument;
    CMainFrame mainFrame;
    // Members added later by the error monitor, the pressure tests, the procedures and the editors go
    // here, in the order above them, and are handed to mainFrame in the constructor.
    // Export and import of methods and sequences, called by the File menu.
    CImportExport importExport;
    // The error monitor: it judges the valves by the run engine's pump procedures and acts on the frame.
    cErrorMessagesDialog errorMessagesDialog;
    CPressureTest pressureTest;
    CChangeSealProcedure changeSealProcedure;
    CPrepareForShippingProcedure prepareForShippingProcedure;
    CFlushInstrumentProcedure flushInstrumentProcedure;

    bool bRunning = false;

private:
    // A second instance must not touch the log, the journal or the registry: true when this is the
    // only instance (or the check is not wired yet).
    bool acquireInstanceLock();
    // The logic side of one hidden dialog's creation, then its widget.
    void createHiddenDialog(HiddenDialog dialog);
    void showDialog(HiddenDialog dialog);

    // ConfigurationPeers
    void raiseConfigurationChanged() override;
    void setMainWindowTitle(const QString& title) override;
    QString instrumentSerialNumber() const override;
    bool isSinglePumpSystem() const override;
    // LogHeaderSource
    LogHeaderValues logHeaderValues() const override;

    QString title;
};
