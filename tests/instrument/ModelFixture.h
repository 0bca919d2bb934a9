// A fresh instrument model with its log, as the program builds it, and helpers to read what it queued
// and logged and to hand it reports as the link does.
#pragma once

#include "instrument/CQuellantAPI.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A report from hand-written hex bytes ("00 12 01 00 00 C0 3F"); every byte not given is 0.
UsbReport reportFromHex(const std::string& hex);
// The report as hex bytes, trailing zero bytes after the code left out, so it compares with a
// hand-written vector and a difference shows where it is.
std::string hexOf(const UsbReport& report);
// Hex of a hand-written vector in the same form as hexOf.
std::string normalHex(const std::string& hex);
// `report` with `bytes` written from `position` on.
UsbReport withBytes(UsbReport report, int position, const std::string& bytes);

struct ModelFixture : ::testing::Test {
    ModelFixture() { model.initInstrumentAPI(); }

    // The commands queued since the last call, oldest first, as hex; the queue is left empty.
    std::vector<std::string> takeCommands();
    // The log lines written since the last call.
    std::vector<std::string> takeLines();
    // One exchange as the link makes it: the front command leaves the queue, `instrument` answers it,
    // and the answer goes to the dispatcher. Returns false when nothing was queued.
    template <typename Instrument> bool exchangeFront(Instrument&& instrument)
    {
        if (model.link.CommandQueue.isEmpty())
            return false;
        const UsbReport command = model.link.CommandQueue.front();
        model.link.CommandQueue.removeFront();
        model.link.bWaitingForResponse = true;
        model.processUSBResponse(instrument(command));
        model.link.bWaitingForResponse = false;
        return true;
    }

    TestEnvironment env;
    CLogFile log {env.services, configuration};
    CConfiguration configuration {env.services, log};
    LogCapture capture {log};
    CQuellantAPI model {env.services, log, configuration};
    int linesTaken = 0;
};
