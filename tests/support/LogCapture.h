// Collects the lines written to a CLogFile, for assertions on log text.
#pragma once

#include "records/CLogFile.h"

#include <QStringList>

// It stops collecting when it goes, so that a capture of a shorter life (one in a loop, say) never
// collects into a capture gone before it.
struct LogCapture {
    explicit LogCapture(CLogFile& log) : log(log), number(log.addLineObserver([this](const QString& line) { lines << line; }))
    {
    }
    ~LogCapture() { log.removeLineObserver(number); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool contains(const QString& text) const { return lines.contains(text); }
    int count(const QString& text) const { return static_cast<int>(lines.count(text)); }
    CLogFile& log;
    const int number;
    QStringList lines;
};
