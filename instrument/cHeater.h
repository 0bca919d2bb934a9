// A heater of the instrument (the column oven or the reactor): its reported temperatures and set point,
// and the temperature-control commands, which each heater sends with its own index and log texts.
#pragma once

#include <QString>
#include <array>

class CQuellantAPI;

class cHeater {
public:
    explicit cHeater(qint32 heaterIndex) : HeaterIndex(heaterIndex) {}

    float GetTemperature() const { return Temperature; }
    float GetSetpoint() const { return Setpoint; }

    virtual bool SetTemperature(float setpoint);
    virtual bool bSetHeaterSetpoint(float setpoint);
    virtual bool bTemperatureControlOn() { return true; }
    virtual bool bTemperatureControlOff() { return true; }

    CQuellantAPI* owner = nullptr;
    bool bControlOn = false;
    std::array<float, 3> ControlVariables {};
    float Temperature = -1000.0f;
    float HeaterTemperature = -1000.0f;  // column only: the heater block
    float Setpoint = -1000.0f;
    qint32 HeaterState = 0;              // reactor only
    qint32 HeaterIndex;                  // byte 2 of heater commands: 0 reactor, 1 column

protected:
    ~cHeater() = default;
    // Queues SET_TEMPERATURE_CTL for this heater with control on or off at `setpoint`, then asks for
    // the heater's status so that bControlOn and Setpoint follow from the instrument's answer.
    // `logFormat` holds one "%f" for the set point. Returns false, as the heater commands do.
    bool sendTemperatureControl(bool controlOn, float setpoint, const char* logFormat);
    // The set-point command: control on while the instrument is enabled.
    bool sendSetpoint(float setpoint, const char* logFormat);
};
