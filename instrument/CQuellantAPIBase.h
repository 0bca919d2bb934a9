// How the USB link sees the instrument model that owns it: the queueing, the report byte operations, the
// response dispatch, the link check and the two heater status requests, each with a do-nothing default.
#pragma once

#include "instrument/UsbReport.h"

class CQuellantAPIBase {
public:
    // Appends a copy of the report to the link's queue.
    virtual bool enqueueCommand(const UsbReport&) { return false; }
    // Decodes one received report.
    virtual void processUSBResponse(const UsbReport&) {}
    // Clears bytes n to 64.
    virtual int padReport(UsbReport&, int) const { return 1; }
    // Little-endian values inside a report, and the bytes of a value (byte 0 the least significant).
    virtual float getFloat(const UsbReport&, int) const { return 0.0f; }
    virtual quint8 getFloatByte(float, int) const { return 0; }
    virtual qint32 getInt32(const UsbReport&, int) const { return 0; }
    virtual quint8 getInt32Byte(qint32, int) const { return 0; }
    virtual qint16 getInt16(const UsbReport&, int) const { return 0; }
    virtual quint8 getInt16Byte(qint16, int) const { return 0; }
    // Whether the link is up; lets the link search for the device while it is down.
    virtual bool checkConnection() { return false; }
    virtual bool sendGetReactorStatus() { return false; }
    virtual bool sendGetColumnStatus() { return false; }

protected:
    // The one model is never deleted through this interface.
    ~CQuellantAPIBase() = default;
};
