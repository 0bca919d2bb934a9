// The results of one pressure test as the results dialog shows them and the results sheet prints them,
// carried by value from the test to the printout.
#pragma once

#include <QString>
#include <QtGlobal>

class CPressureTestReport {
public:
    // One pump's part of the results; pressures in psi, the passing criterion in psi per 10 minutes.
    struct PumpResults {
        // The pump took part in the test. An untested pump has no verdict and no values to print.
        bool tested = false;
        bool passed = false;
        qint32 pressureAfter10Minutes = 0;
        qint32 pressureAfter20Minutes = 0;
        qint32 pressureDrop = 0;
        qint32 passingCriterion = 0;
    };

    CPressureTestReport() = default;
    CPressureTestReport(const CPressureTestReport&) = default;
    CPressureTestReport& operator=(const CPressureTestReport&) = default;
    ~CPressureTestReport() = default;

    // Empties the texts and clears the single-pump and sample flags; the pump results keep their values
    // until a test writes them. Returns true.
    bool Clear();

    QString serialNumber;
    PumpResults pump1;
    PumpResults pump2;
    bool singlePump = false;    // the instrument reported a one-pump system
    QString title;
    QString summary;            // the verdict line
    QString pump1Text;          // pump 1's verdict and values
    QString pump2Text;
    // Invented values the diagnostics dialog shows to try the dialog and the printout; not a test's
    // results, and marked so wherever they appear.
    bool sample = false;
};
