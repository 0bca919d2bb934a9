// The one question the run engine asks of the HPLC synchronization: is the HPLC running now?
#pragma once

class HplcRunSignal {
public:
    virtual ~HplcRunSignal() = default;
    // True while the configured data system reports its run (or always, without an HPLC connection).
    virtual bool IsRun() const = 0;
};
