// The instrument error monitor as the main frame's tick calls it.
#pragma once

class InstrumentErrorCheck {
public:
    virtual ~InstrumentErrorCheck() = default;
    // One check of the live values; true when the frame must disable the instrument.
    virtual bool CheckInstrumentErrors(bool singlePumpSystem) = 0;
};
