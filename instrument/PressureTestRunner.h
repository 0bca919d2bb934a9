// The pressure tests as the main frame and the application object drive them.
#pragma once

class PressureTestRunner {
public:
    virtual ~PressureTestRunner() = default;
    // pump: 0 pump 1, 1 pump 2, 2 both. The frame sets mode 14 afterwards.
    virtual bool StartPumpPressureTest(int pump) = 0;
    // The frame sets mode 15 afterwards.
    virtual bool StartSystemPressureTest() = 0;
    // One step in modes 14 and 15; false once the test has finished.
    virtual bool PressureTestDialog() = 0;
    // The diagnostics dialog's button: the results dialog with sample values.
    virtual bool ShowSampleResults() = 0;
};
