// A main window for tests of the headless program: records the title, the shows, the focus, the
// repaints and the close requests the main frame asks of it.
#pragma once

#include "console/FrameWindow.h"

#include <QString>

class RecordingWindow final : public FrameWindow {
public:
    int clientWidth() const override { return width; }
    void setTitle(const QString& text) override { title = text; }
    void showWindow() override { ++shows; }
    void takeFocus() override { ++focusTaken; }
    void invalidateAll() override { ++invalidations; }
    void requestClose() override { ++closeRequests; }

    int width = 700;
    QString title;
    int shows = 0;
    int focusTaken = 0;
    int invalidations = 0;
    int closeRequests = 0;
};
