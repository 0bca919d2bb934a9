// The last actions of a soak run (operator commands, box answers, instrument faults, HPLC signals),
// each with the virtual time it happened at, so that a failure report shows what led up to it.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <deque>

class SoakActionLog {
public:
    static constexpr size_t Kept = 40;

    explicit SoakActionLog(qint64 startMs = 0) : startMs(startMs) {}

    void setStart(qint64 ms) { startMs = ms; }
    // Every action also printed as it happens, for a replay that shows the whole run.
    void setEcho(bool on) { echo = on; }
    void add(qint64 nowMs, const QString& text)
    {
        if (echo)
            std::printf("%s  %s\n", qPrintable(stamp(nowMs)), qPrintable(text));
        if (entries.size() >= Kept)
            entries.pop_front();
        entries.push_back(stamp(nowMs) + "  " + text);
    }
    QStringList lines() const { return QStringList(entries.begin(), entries.end()); }

    // "+HH:MM:SS.mmm" of virtual time since the run began.
    QString stamp(qint64 nowMs) const
    {
        const qint64 ms = nowMs - startMs;
        return QString::asprintf("+%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                                 ms % 1000);
    }

private:
    qint64 startMs;
    bool echo = false;
    std::deque<QString> entries;
};
