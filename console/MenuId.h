// The command ids of the main window's menu bar, with the framework's own commands the menu and the
// accelerators carry.
#pragma once

namespace MenuId {
enum : int {
    FileExport = 32808,
    FileImport = 32809,
    FileExit = 57665,
    ControlEnable = 32788,
    RefillPump1 = 32791,
    RefillPump2 = 32792,
    RefillBoth = 32793,
    FlushPump1 = 32795,
    FlushPump2 = 32796,
    FlushBoth = 32797,
    EmptyPump1 = 32799,
    EmptyPump2 = 32800,
    EmptyBoth = 32801,
    Pump1On = 32802,
    Pump2On = 32803,
    BothPumpsOn = 32804,
    BothPumpsOff = 32805,
    MethodEdit = 32786,
    MethodPrint = 32787,
    SequenceEdit = 32774,
    SequenceLoad = 32775,
    SequenceStart = 32776,
    SequenceStop = 32777,
    SequencePrint = 32778,
    InstrumentConfigure = 32779,
    FlushInstrument = 32813,
    ChangeSeal = 32814,
    PrepareForStorage = 32819,
    PressureTestPump1 = 32816,
    PressureTestPump2 = 32817,
    PressureTestBoth = 32818,
    SystemPressureTest = 32781,
    MaintenanceTracking = 32829,
    StopReset = 32784,
    HelpIndex = 32772,
    SendLog = 32806,
    About = 57664,
    // Accelerators only.
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    FilePrint = 57607,
};

// Positions of the top-level menus, and of Maintenance in the Instrument popup.
enum : int {
    FileMenuPosition = 0,
    ControlMenuPosition = 1,
    MethodMenuPosition = 2,
    SequenceMenuPosition = 3,
    InstrumentMenuPosition = 4,
    StopMenuPosition = 5,
    HelpMenuPosition = 6,
    MaintenanceItemPosition = 1,
};
} // namespace MenuId
