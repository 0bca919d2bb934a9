// The diagnostic log: one line of text per event into the daily log file.
// (Interim: lines go only to the observers until the daily files are in place.)
#pragma once

#include "platform/PlatformServices.h"

#include <QString>
#include <functional>
#include <vector>

class CConfiguration;

class CLogFile {
public:
    CLogFile(const PlatformServices& services, const CConfiguration& configuration)
        : services(services), configuration(configuration) {}

    // One line from 8-bit (UTF-8) text; line breaks become blanks. Never reports a failure.
    void Log(const char* text);
    // One line from a wide string.
    void Log(const QString& text);
    // A hex dump of a device report under `name` ("In", "Out"); see the daily-log rules for `count`.
    void LogHex(const unsigned char* report, const char* name, int count);

    // Every line's text (without the time stamp, line breaks already blanks) is also handed to the
    // observers, whatever the state of the file; tests use this.
    using LineObserver = std::function<void(const QString& text)>;
    void addLineObserver(LineObserver observer) { observers.push_back(std::move(observer)); }

private:
    const PlatformServices& services;
    const CConfiguration& configuration;
    std::vector<LineObserver> observers;
};
