// The 65-byte HID report the program and the instrument exchange, the same layout in both directions:
// byte 0 the report id (always 0), byte 1 the code, bytes 2-64 the parameters.
#pragma once

#include <QtGlobal>
#include <array>

constexpr int UsbReportLength = 65;

using UsbReport = std::array<quint8, UsbReportLength>;
