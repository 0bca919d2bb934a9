// The sequence record: a name and ordered lines, each a method name with the number of runs to make.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CSequence {
public:
    CSequence() = default;
    // Records are never copied: every user fills its own.
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;
    CSequence(CSequence&&) = default;
    CSequence& operator=(CSequence&&) = default;

    // Empties the name, then ClearLines.
    void Clear();
    // Empties the three lists; the name stays.
    void ClearLines();
    // The sum of the repeat texts, each read as the whole number at its start (0 without one).
    int TotalRuns() const;

    QString SequenceName;
    // Line i is position i of every list; RepeatCounts is filled by the store's load only.
    QStringList MethodNames;
    QStringList RepeatTexts;
    QList<int> RepeatCounts;
};
