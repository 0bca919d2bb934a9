// The message-box service on QMessageBox: modal over the program's main window, shown with exec() so
// the window timers keep firing while the operator reads it.
#pragma once

#include "platform/MessageBoxService.h"

#include <QMessageBox>
#include <QPointer>

class QtMessageBoxes : public MessageBoxService {
public:
    // The window the boxes are modal over when a request names no owner of its own; null (or a window
    // that is gone) centres them on the screen.
    void setParentWindow(QWidget* window) { parent = window; }

    MbAnswer show(const MessageBoxRequest& request) override;
    using MessageBoxService::show;

    static QMessageBox::StandardButtons buttonsFor(MbButtons buttons);
    static QMessageBox::StandardButton buttonFor(MbAnswer answer);
    static QMessageBox::Icon iconFor(MbIcon icon);
    // The answer for the button that closed the box; a box closed without a button (Esc, the window's
    // close button) counts as its escape answer: Cancel where there is one, else No, else OK.
    static MbAnswer answerFor(int clicked, MbButtons buttons);

private:
    QPointer<QWidget> parent;
};
