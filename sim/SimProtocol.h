// Command codes, valve positions and port names of the instrument, as the simulated instrument knows
// them from the protocol tables.
#pragma once

#include <QString>

namespace SimProtocol {

enum Code : int {
    InvalidCommandResponse = 2,
    InvalidParameterResponse = 3,
    FirmwareVersion = 4,
    Status = 5,
    MotorStart = 7,
    MotorStop = 8,
    MotorReset = 9,
    HeaterStatus = 10,
    SetTemperatureControl = 11,
    ColumnCoolingFan = 12,
    ColumnRecirculationFan = 13,
    ColumnDoor = 14,
    MiscIo = 15,
    FactoryConfiguration = 16,
    SetBoardSerialNumber = 17,
    PumpStart = 18,
    PumpStop = 19,
    SetValvePosition = 20,
    ValveInitialize = 21,
    ValveStop = 22,
    MotorStatus = 24,
    ValveHomeData = 25,
    SetStatusBarColors = 26,
    SetStatusBarText = 27,
    GoToBootloaderMode = 29,
    MovePumpToVolume = 30,
    GetTemperatureCalibrationData = 31,
    SetTemperatureCalibrationData = 32,
    UserConfiguration = 33,
    SetUserConfiguration = 34,
    GetPressureUnits = 35,
    SetPressureUnits = 36,
};

// Valve positions on the wire; 9 is the simulator's own mark for "between positions" in the liquid record.
enum Position : int {
    Home = 0,
    Reagent = 1,
    Flush = 2,
    NotUsed = 3,
    Waste = 4,
    Reactor = 5,
    ValveLost = 6,
    Moving = 9,
};

// Heater numbers on the wire.
enum Heater : int { ReactorHeater = 0, ColumnHeater = 1 };

// "HOME", "REAGENT", ... for 0-6, "VALVE MOVING" for 9, "PORT %d" otherwise.
QString portName(int position);

} // namespace SimProtocol
