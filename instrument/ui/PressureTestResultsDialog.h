// The pressure-test results dialog: the test's title and each pump's results, and the buttons that
// print them. A thin window over CPressureTest, which decides what it shows and what its buttons do.
#pragma once

#include "instrument/PressureTestResultsView.h"

#include <QDialog>

class CPressureTest;
class QLabel;
class QPushButton;

class PressureTestResultsDialog final : public QDialog, public PressureTestResultsView {
    Q_OBJECT
public:
    // Created hidden; shows itself when the test has results. It registers itself with `test` for as
    // long as it lives.
    PressureTestResultsDialog(CPressureTest& test, QWidget* parent = nullptr);
    ~PressureTestResultsDialog() override;

    void showResults(const QString& title, const QString& pump1Results, const QString& pump2Results) override;
    void closeResults() override;

protected:
    // Esc and the window's close button are the Cancel button.
    void reject() override;

private:
    // A rectangle in dialog units (4 per average character across, 8 per line down) in pixels of the
    // dialog's font.
    QRect dialogUnits(int x, int y, int width, int height) const;
    QLabel* addLabel(const char* name, Qt::Alignment alignment, const QRect& units);
    QPushButton* addButton(const char* name, const QString& text, const QRect& units);

    CPressureTest& test;
    QLabel* title = nullptr;
    QLabel* pump1 = nullptr;
    QLabel* pump2 = nullptr;
};
