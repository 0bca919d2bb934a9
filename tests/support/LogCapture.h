// Collects the lines written to a CLogFile, for assertions on log text.
#pragma once

#include "records/CLogFile.h"

#include <QStringList>

struct LogCapture {
    explicit LogCapture(CLogFile& log)
    {
        log.addLineObserver([this](const QString& line) { lines << line; });
    }
    bool contains(const QString& text) const { return lines.contains(text); }
    int count(const QString& text) const { return static_cast<int>(lines.count(text)); }
    QStringList lines;
};
