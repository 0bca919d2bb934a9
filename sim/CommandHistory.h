// The commands the simulated instrument received, each decoded into one readable line, for tests to
// assert on what the program asked of the instrument.
#pragma once

#include "sim/SimReport.h"

#include <QString>
#include <QStringList>
#include <deque>

class CommandHistory {
public:
    struct Entry {
        qint64 atMs = 0;          // clock time when the report arrived
        int code = 0;             // byte 1
        QString text;             // decoded, e.g. "PUMP_START PUMP0 EMPTY at 1.500000"
        bool carriedOut = true;   // false while the instrument was silent
        bool answered = true;     // false when no answer went back
        SimReport::Bytes report {};
        QString violation;        // why the protocol does not allow this command; empty when it does
        bool late = false;        // the answer went back after the read's limit
    };

    // Keeps the newest entries only, so that a run of many hours stays small: this many unless the
    // owner sets another capacity (the program, which never reads the history, keeps a short one).
    static constexpr size_t Limit = 200000;

    size_t capacity() const { return limit; }
    // At least one entry; the oldest entries beyond the new capacity go at once.
    void setCapacity(size_t entries);

    void add(qint64 atMs, const SimReport::Bytes& report, bool carriedOut, bool answered,
             const QString& violation = QString(), bool late = false);
    // Forgets the entries; the protocol violations stay until taken, so that a test that clears the
    // history to look at one step still fails on what came before.
    void clear() { items.clear(); }

    const std::deque<Entry>& entries() const { return items; }
    // The decoded lines in arrival order; without the requests (status, misc IO, heater status,
    // firmware, configurations, motor status, valve home data) when `withRequests` is false.
    QStringList lines(bool withRequests = true) const;
    // The lines of the commands with this code.
    QStringList linesWithCode(int code) const;
    int count(int code) const;

    // Every protocol violation received since the last take, as "<decoded line>: <why>".
    const QStringList& violations() const { return violationLines; }
    QStringList takeViolations();

    // True for the codes that only ask the instrument something.
    static bool isRequest(int code);
    // One readable line for a received report.
    static QString describe(const SimReport::Bytes& report);

private:
    std::deque<Entry> items;
    size_t limit = Limit;
    QStringList violationLines;
};
