// The main frame's operating modes. They live here, below the console, because the error monitor, the
// pressure tests and the maintenance procedures read and set the mode through FrameControl.
#pragma once

#include <QtGlobal>

enum OperatingMode : qint32 {
    omNotConnected = 0,
    omHplcError = 1,
    omReady = 2,
    omStop = 3,
    omEmergencyStop = 4,
    // 5 and 10 are never entered: setMode keeps the mode for them.
    omPumpsOn = 6,
    omSequenceRun = 7,
    omSequenceSuspend = 8,
    omSequenceStop = 9,
    omFlushPumps = 11,
    omRefillPumps = 12,
    omPrepareForStorage = 13,
    omPressureTest = 14,
    omSystemPressureTest = 15,
    omEmptyPumps = 16,
    omInstrumentFlush = 17,
    omSealChange = 18,
    omInstrumentDisabled = 19,
};
