// What the log sender needs from its dialog while it saves: the status text shown at once, one pass of
// the wait for the packing worker, and the window its boxes are modal to. Without a dialog the status
// goes nowhere and the wait lasts until the worker is done.
#pragma once

#include <QString>

class CZipFile;
class QObject;

class LogSendView {
public:
    virtual ~LogSendView() = default;
    // Shows the status text now, without returning to the event loop.
    virtual void showStatusText(const QString& text) = 0;
    // One pass of the wait: returns after 500 ms, or as soon as the job's status has left -1.
    virtual void waitPass(const CZipFile& job) = 0;
    virtual QObject* boxOwner() = 0;
};
