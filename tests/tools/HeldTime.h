// How long a call into the DDE stand-in held the caller's thread, in real milliseconds. A call that has
// not returned after the cap is hung: the server process is killed, which sets the call free, and -1
// is returned, so a test of a hang fails instead of hanging.
#pragma once

#include "tools/DdeServerProcess.h"

#include <chrono>
#include <functional>
#include <future>

inline qint64 msHeldBy(DdeServerProcess& server, const std::function<void()>& call, int capMs = 5000)
{
    const auto start = std::chrono::steady_clock::now();
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::milliseconds(capMs)) != std::future_status::ready) {
        server.kill();
        done.wait();
        return -1;
    }
    done.get();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
