// The pressure-test report.
#include "instrument/CPressureTestReport.h"

// start() calls this before every test, and fillReport() overwrites pump1 and pump2 separately.
bool CPressureTestReport::Clear()
{
    serialNumber.clear();
    title.clear();
    summary.clear();
    pump1Text.clear();
    pump2Text.clear();
    singlePump = false;
    sample = false;
    return true;
}
