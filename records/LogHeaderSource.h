// The instrument and run-engine values that the log header and the journal's head block print. The
// instrument layer implements LogHeaderSource and hands it to the log and the journal; until then they
// print the defaults below, which are also what the instrument model holds before it hears anything.
#pragma once

#include <QString>

struct LogHeaderValues {
    QString SerialNumber = "N/A";
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    int screenFirmwareMajor = 0;
    int screenFirmwareMinor = 0;
    bool bCommunicating = false;
    bool bOnePumpSystem = false;
    QString currentSequenceName;
    QString currentMethodName;
};

class LogHeaderSource {
public:
    virtual ~LogHeaderSource() = default;
    // The values as they are at this moment.
    virtual LogHeaderValues logHeaderValues() const = 0;
};
