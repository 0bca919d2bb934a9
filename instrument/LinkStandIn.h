// The model's side of the USB link until the transport takes its place: the command queue, the two flags
// the model reads and clears, and the connection state. The transport keeps these names and owns the
// queue the same way, so the model and its tests work unchanged against it.
// (Interim: nothing is written to a device; tests drain the queue and answer through the owner.)
#pragma once

#include "instrument/CommandQueue.h"

class CQuellantAPIBase;

class LinkStandIn {
public:
    bool IsConnected() const { return MyDeviceDetected; }
    // There is no device to search for yet: the state stays as it is.
    bool EnsureConnected() { return MyDeviceDetected; }

    CQuellantAPIBase* owner = nullptr;  // receives each input report
    ::CommandQueue CommandQueue;      // the commands waiting to be written
    bool MyDeviceDetected = false;
    bool bNewConnection = false;        // set when the device is opened; read and cleared by the owner
    bool bWaitingForResponse = false;   // an exchange is in progress
};
