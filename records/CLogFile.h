// The diagnostic log: one line of text per event into the daily log file.
// (Interim: lines go only to the observers until the daily files are in place.)
#pragma once

#include <QString>
#include <functional>
#include <vector>

class CLogFile {
public:
    CLogFile() = default;

    // One line from 8-bit (UTF-8) text; line breaks become blanks. Never reports a failure.
    void Log(const char* text);
    // One line from a wide string.
    void Log(const QString& text);
    // A hex dump of a device report under `name` ("In", "Out"); see the daily-log rules for `count`.
    void LogHex(const unsigned char* report, const char* name, int count);

    // Every line's text (without the time stamp) is also handed to the observers; tests and the
    // diagnostics dialog use this.
    using LineObserver = std::function<void(const QString& text)>;
    void addLineObserver(LineObserver observer) { observers.push_back(std::move(observer)); }

private:
    std::vector<LineObserver> observers;
};
