// The code set of the instrument protocol: the command codes the program sends and the response codes
// it decodes (a response echoes the code of the command it answers), with the names the log uses.
#pragma once

#include <QtGlobal>

enum UsbCode : quint8 {
    INVALID_CMD_RESPONSE = 2,
    INVALID_PARAMETER_RESPONSE = 3,
    GET_FIRMWARE_VERSION = 4,
    GET_STATUS = 5,
    MTR_START = 7,
    MTR_STOP = 8,
    MTR_RESET = 9,
    GET_HEATER_STATUS = 10,
    SET_TEMPERATURE_CTL = 11,
    COLUMN_COOLING_FAN = 12,
    COLUMN_RECIRCULATION_FAN = 13,
    COLUMN_DOOR = 14,
    GET_MISC_IO = 15,
    GET_FACTORY_CONFIGURATION = 16,
    SET_BRD_SERIAL_NO = 17,
    PUMP_START = 18,
    PUMP_STOP = 19,
    SET_VALVE_POSITION = 20,
    VALVE_INITIALIZE = 21,
    VALVE_STOP = 22,
    ANALOG_INPUTS = 23,
    GET_MOTOR_STATUS = 24,
    GET_VALVE_HOME_DATA = 25,
    SET_STATUS_BAR_COLORS = 26,
    SET_STATUS_BAR_TEXT = 27,
    TEMPERATURE_CTL_VARIABLES = 28,
    GO_TO_BOOTLOADER_MODE = 29,
    MOVE_PUMP_TO_VOLUME = 30,
    GET_TEMP_CALIBRATION_DATA = 31,
    SET_TEMP_CALIBRATION_DATA = 32,
    GET_USER_CONFIGURATION = 33,
    SET_USER_CONFIGURATION = 34,
    GET_PRESSURE_UNITS = 35,
    SET_PRESSURE_UNITS = 36,
};

// The name of a code as the log writes it ("PUMP_STOP"); empty for 0, 1, 6 and anything above 36.
const char* usbCodeName(int code);
