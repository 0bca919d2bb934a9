// What the main frame's logic asks of the main window it runs in. The Qt main window implements it;
// without one (tests, start-up before the window exists) the frame acts on its models alone.
#pragma once

#include <QString>

class FrameWindow {
public:
    virtual ~FrameWindow() = default;
    // The width of the window's client area in pixels, for the status pane edges.
    virtual int clientWidth() const = 0;
    virtual void setTitle(const QString& title) = 0;
    // Shows the main window (start-up).
    virtual void showWindow() = 0;
    // Gives the main window (its view) the keyboard focus.
    virtual void takeFocus() = 0;
    // Erases and repaints the whole window; the schematic is repainted whole, in its current layout.
    virtual void invalidateAll() = 0;
    // File/Exit: asks the window to close, which the window answers with CMainFrame::OnClose.
    virtual void requestClose() = 0;
};
