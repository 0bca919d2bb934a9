// The run engine's HPLC diagnostics dialog: the six texts the supervision tick formats once a second
// while the dialog is shown, a button that opens the pressure-test results dialog, and Close, which
// hides it. Created hidden at start-up; Ctrl+Alt+D in the main view shows it.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class TInstrumentModule;

class DiagnosticsDialog : public QDialog {
    Q_OBJECT
public:
    DiagnosticsDialog(TInstrumentModule& engine, QWidget* parent);

    // Shows the run engine's six texts as they stand now.
    void refreshTexts();
    QString text(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TInstrumentModule& engine;
    std::array<QLabel*, 6> labels {};
};
