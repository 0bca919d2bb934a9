// One syringe pump of the instrument: its state as the status responses report it, the rates the
// program commands, and the pump commands.
#pragma once

#include <QString>

class CQuellantAPI;

class cPump {
public:
    float GetPosition() const { return Position; }
    float GetPressure() const { return Pressure; }
    // The commanded rate of the direction the instrument reports: 0 when stopped, -1 before any report.
    float GetSetRate() const;
    // 1 emptying, 0 refilling, 2 not moving.
    int GetMotion() const;
    bool bStopped() const { return State != 2; }
    // A position above 100 ml is a lost position; otherwise the position is known while the link is up
    // (asking lets the link search for the device when it is down).
    bool bPositionKnown();
    bool SetEmptyRate(float rate);
    bool SetRefillRate(float rate);

    bool Stop();
    bool Empty();
    bool Refill();
    bool FillToVolume(float volume);

    CQuellantAPI* owner = nullptr;
    qint32 State = 0;               // 2 = running
    qint32 FlowDirection = 3;       // 0 refilling, 1 emptying, 2 stopped; 3 before the first status
    float FlowRate = 0.0f;          // ml/min
    float Pressure = -1000.0f;
    bool Sensor1State = false;      // full end reached while refilling
    bool Sensor2State = false;      // empty end reached while emptying
    qint32 PumpNumber = 0;          // byte 2 of pump commands
    float Position = -1000.0f;      // syringe volume, ml
    float EmptyRate = 0.0f;
    float RefillRate = 0.0f;

private:
    bool sendStart(float rate, quint8 direction, const QString& logText);
};
