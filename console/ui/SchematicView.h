// The main view: hosts the instrument schematic in a back buffer, redraws what changed twice a second
// while the program runs, redraws everything when it is shown, resized or invalidated, and opens the
// run engine's diagnostics dialog on Ctrl+Alt+D. Its paint event only copies the buffer to the screen.
#pragma once

#include "console/ui/SchematicRenderer.h"

#include <QWidget>
#include <functional>

class Scheduler;
class CScreenInstrument;
struct SchematicValues;

class SchematicView : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshTimerId = 1;
    static constexpr int RefreshPeriodMs = 500;

    struct Hooks {
        std::function<SchematicValues()> readValues;
        // The application's running flag: the refresh draws only while it is set.
        std::function<bool()> running;
        std::function<void()> showDiagnostics;
    };

    SchematicView(Scheduler& scheduler, CScreenInstrument& screen, Hooks hooks, QWidget* parent = nullptr);
    ~SchematicView() override;

    void StartRefreshTimer();
    // The refresh timer's work: the changed elements, while the program runs.
    void OnRefreshTimer();
    // A full repaint of the schematic, as a paint message gives it.
    void RepaintSchematic();

    const QImage& backBuffer() const { return renderer.image(); }
    SchematicRenderer& schematic() { return renderer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Scheduler& scheduler;
    Hooks hooks;
    SchematicRenderer renderer;
};
