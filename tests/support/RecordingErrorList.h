// An error list window for tests: records what the error monitor asked it to show and how often it
// was given the focus.
#pragma once

#include "instrument/ErrorListWindow.h"

#include <QStringList>

// The error list as the monitor sees it: what it was asked to show, and how often it was focused. The
// operator closes it with close(), activates another window with deactivate().
class RecordingErrorList final : public ErrorListWindow {
public:
    bool isShown() const override { return shown; }
    bool isActive() const override { return shown && active; }
    void showErrorList(const QString& text) override
    {
        shownTexts << text;
        shown = true;
    }
    void focusErrorList() override
    {
        ++focusCount;
        active = true;
    }
    void close()
    {
        shown = false;
        active = false;
    }
    void deactivate() { active = false; }

    QStringList shownTexts;
    int focusCount = 0;
    bool shown = false;
    bool active = false;
};
