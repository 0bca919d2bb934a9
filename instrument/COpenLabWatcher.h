// Watches the OpenLab agent's hand-shake in the settings: the acquisition state it writes and the
// heartbeat it must renew at least every 10 s, which the program clears after each read.
#pragma once

#include "platform/PlatformServices.h"
#include "records/CTimeout.h"

#include <QString>

class CConfiguration;

class COpenLabWatcher {
public:
    COpenLabWatcher(const PlatformServices& services, CConfiguration& configuration);

    // Reads the state and the heartbeat and clears the heartbeat; false once no heartbeat came for
    // longer than the timeout.
    bool bPoll();

    QString StateText;
    CTimeout HeartbeatTimeout;

    static constexpr qint32 HeartbeatSeconds = 10;

private:
    CConfiguration& configuration;
};
