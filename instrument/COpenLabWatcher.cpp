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
    const DWORD heartbeat = configuration.ReadOpenLabState(StateText);
    bool result = true;
    if (heartbeat != 0) {
        HeartbeatTimeout.Start(HeartbeatSeconds);
    } else if (HeartbeatTimeout.IsExpired()) {
        StateText = "N/A";
        result = false;
    }
    // Only the value just read is cleared: a heartbeat the agent writes meanwhile counts next time.
    configuration.ResetOpenLabHeartbeat();
    return result;
}
