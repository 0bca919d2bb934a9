// The moment by which one exchange with a data-system server must be over. The DDE stand-in's waits
// never go past it, whatever the server does (stops accepting, stops reading, floods). It is real time
// on the monotonic clock on purpose: it bounds how long another process can hold the caller's thread.
#pragma once

#include <chrono>

class DdeDeadline {
public:
    // `ms` from now; 0 or less: now (only what can be done without waiting).
    static DdeDeadline in(int ms);

    // Milliseconds left, rounded up; 0 once it has passed.
    int remainingMs() const;
    bool passed() const;

private:
    explicit DdeDeadline(std::chrono::steady_clock::time_point at) : at(at) {}

    std::chrono::steady_clock::time_point at;
};
