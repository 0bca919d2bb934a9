// A manual clock with a simulated instrument on it, and reports written byte by byte.
#pragma once

#include "platform/Clock.h"
#include "sim/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>

class SimFixture : public ::testing::Test {
protected:
    using Bytes = SimReport::Bytes;

    // A report from its first bytes (report id, code, parameters); the rest stays 0.
    static Bytes report(std::initializer_list<int> bytes)
    {
        Bytes r {};
        int i = 0;
        for (int b : bytes)
            r[size_t(i++)] = static_cast<unsigned char>(b);
        return r;
    }

    // Sends a report and expects an answer.
    Bytes send(std::initializer_list<int> bytes)
    {
        auto answer = sim.exchange(report(bytes));
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(Bytes {});
    }

    Bytes status() { return send({0, 5}); }

    // A float32 read back from an answer, for the behaviour tests (the layout tests compare bytes).
    static float f32(const Bytes& r, int pos)
    {
        float f;
        std::memcpy(&f, r.data() + pos, 4);
        return f;
    }

    // PUMP_START / MOVE_PUMP_TO_VOLUME with a float written in place (little-endian, as x86 stores it).
    Bytes command(std::initializer_list<int> head, int floatPos, float value, int secondFloatPos = -1, float second = 0)
    {
        Bytes r = report(head);
        std::memcpy(r.data() + floatPos, &value, 4);
        if (secondFloatPos >= 0)
            std::memcpy(r.data() + secondFloatPos, &second, 4);
        auto answer = sim.exchange(r);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(Bytes {});
    }
    Bytes pumpStart(int pump, float rate, bool empty) { return command({0, 18, pump, 0, 0, 0, 0, empty ? 1 : 0}, 3, rate); }
    Bytes moveToVolume(int pump, float rate, float volume) { return command({0, 30, pump}, 3, rate, 8, volume); }
    Bytes valveTo(int valve, int position) { return send({0, 20, valve, position}); }

    void advanceSeconds(double s) { clock.advanceMilliseconds(qint64(s * 1000.0)); }

    ManualClock clock;
    SimulatedInstrument sim {clock};
};
