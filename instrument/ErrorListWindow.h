// The error list window as the error monitor drives it. The window itself is a widget in instrument/ui;
// the monitor only asks whether it is up and tells it what to show.
#pragma once

#include <QString>

class ErrorListWindow {
public:
    virtual ~ErrorListWindow() = default;
    virtual bool isShown() const = 0;
    // The window has the keyboard focus (it is the active window).
    virtual bool isActive() const = 0;
    // Shows `text` as the list, shows the window and brings the main window with it to the top.
    virtual void showErrorList(const QString& text) = 0;
    // Brings the main window to the top and gives the error list the focus.
    virtual void focusErrorList() = 0;
};
