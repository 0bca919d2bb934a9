// One multi-position valve of the instrument: its state as the status responses report it and the valve
// commands.
#pragma once

#include <QString>

class CQuellantAPI;

class cValve {
public:
    // 9 while the valve is busy or in error, else the reported position.
    int GetPosition() const { return ValveState != 0 ? 9 : ValvePosition; }
    static QString PositionText(int position);

    bool SetPosition(int position);
    bool sendGetHomeData(int position);
    // After a valve error: the home data of all ten positions, unless some are still waiting to be sent.
    void RequestHomeData();

    CQuellantAPI* owner = nullptr;
    qint32 ValveState = 0;          // 0 idle; 10 and 15 valve errors; other values while busy
    bool Sensor1State = false;
    bool Sensor2State = false;
    qint32 ValveNumber = 0;         // byte 2 of valve commands
    qint32 CommandedPosition = 7;   // 7: nothing commanded yet
    qint32 ValvePosition = 7;       // 7: not reported yet
    bool FlushSelected = false;
};
