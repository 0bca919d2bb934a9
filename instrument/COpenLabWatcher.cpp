// The OpenLab hand-shake watcher.
#include "instrument/COpenLabWatcher.h"

#include "records/CConfiguration.h"

COpenLabWatcher::COpenLabWatcher(const PlatformServices& services, CConfiguration& configuration)
    : HeartbeatTimeout(*services.clock), configuration(configuration)
{
    HeartbeatTimeout.Start(HeartbeatSeconds);
}

bool COpenLabWatcher::bPoll()
{
    // The read resets the heartbeat in the same transaction, so the agent must beat again before the
    // next poll.
    const DWORD heartbeat = configuration.ReadOpenLabState(StateText);
    bool result = true;
    if (heartbeat != 0) {
        HeartbeatTimeout.Start(HeartbeatSeconds);
    } else if (HeartbeatTimeout.IsExpired()) {
        StateText = "N/A";
        result = false;
    }
    return result;
}
