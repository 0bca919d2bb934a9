// For the tests of what the program does with a named pipe under a file's name: should a call block in
// open() or read() on the pipe (the fault these tests are there to catch), a signal after a generous
// time ends the test program with a message, so that the test fails instead of hanging the suite. A
// call that does not block never waits on it.
#pragma once

#include <csignal>
#include <unistd.h>

class OpenWatchdog {
public:
    explicit OpenWatchdog(unsigned seconds = 20)
    {
        struct sigaction action {};
        action.sa_handler = [](int) {
            static const char message[] = "\nOpenWatchdog: the program blocked on a named pipe\n";
            [[maybe_unused]] const ssize_t written = ::write(2, message, sizeof message - 1);
            ::_exit(3);
        };
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &previous);
        ::alarm(seconds);
    }
    ~OpenWatchdog()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &previous, nullptr);
    }
    OpenWatchdog(const OpenWatchdog&) = delete;
    OpenWatchdog& operator=(const OpenWatchdog&) = delete;

private:
    struct sigaction previous {};
};
