// The pressure-test results dialog as the pressure test sees it: the widget implements it.
#pragma once

#include <QString>

class PressureTestResultsView {
public:
    virtual ~PressureTestResultsView() = default;
    // Moves the three texts into the dialog's controls and shows it, modeless; the test goes on while it
    // is open.
    virtual void showResults(const QString& title, const QString& pump1Results, const QString& pump2Results) = 0;
    // Closes (hides) the dialog, as its OK and Cancel do.
    virtual void closeResults() = 0;
};
