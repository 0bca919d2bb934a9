// The link's timers on the injected scheduler; each message reaches the link with the timer's handle.
#include "instrument/CCommTimer.h"

#include "instrument/CCommUSB.h"
#include "platform/Scheduler.h"

int CCommTimer::Start()
{
    Scheduler* scheduler = owner ? owner->timerScheduler() : nullptr;
    handle = 0;
    if (scheduler) {
        CCommUSB* window = owner;
        const int message = id;
        scheduler->startTimer(window, id, period, [window, message] { window->OnTimer(message); });
        // A window timer's handle is its id.
        handle = id;
    }
    running = handle != 0;
    return handle;
}

int CCommTimer::Stop()
{
    Scheduler* scheduler = owner ? owner->timerScheduler() : nullptr;
    if (scheduler && handle != 0)
        scheduler->stopTimer(owner, handle);
    handle = 0;
    running = false;
    return 1;
}
