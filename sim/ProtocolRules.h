// What the protocol tables allow the program to send: the codes it sends, the values each parameter
// byte may take, zero in every byte a code does not use, and a fill that only ever fills. The simulated
// instrument records every command that breaks one of these as a protocol violation.
#pragma once

#include "sim/SimReport.h"

#include <QString>

class ProtocolRules {
public:
    // What the instrument knows when a command arrives.
    struct Facts {
        double syringeMl[2] = {0.0, 0.0}; // the present syringe volumes
        bool onePump = false;             // pump 2 and valve 2 are absent
    };

    // Below this much a fill's target counts as the present volume (float32 on the wire, double here).
    static constexpr double VolumeToleranceMl = 1e-4;

    // Why the protocol does not allow `report`; empty when it does.
    static QString violation(const SimReport::Bytes& report, const Facts& facts);
};
