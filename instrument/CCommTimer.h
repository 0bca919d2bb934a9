// One timer of the USB link: its id, the handle it got when started (0 while stopped), its period and
// whether it runs. The link's window creation gives each its real id and period.
#pragma once

class CCommUSB;

class CCommTimer {
public:
    // Starts the timer on the owner's scheduler; handle := the id. Returns the handle, 0 when there is
    // no owner or scheduler to start it on.
    int Start();
    // Stops the timer; returns 1.
    int Stop();

    int id = 1;
    int handle = 0;
    int period = 1000;   // milliseconds
    bool running = false;
    CCommUSB* owner = nullptr;
};
