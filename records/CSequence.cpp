// Sequence record.
#include "records/CSequence.h"

#include "records/LeadingInteger.h"

#include <climits>

void CSequence::Clear()
{
    SequenceName.clear();
    // ClearLines empties all three line lists together, so their positions stay aligned.
    ClearLines();
}

void CSequence::ClearLines()
{
    MethodNames.clear();
    RepeatTexts.clear();
    RepeatCounts.clear();
}

int CSequence::TotalRuns() const
{
    // The sum is kept in long long, then clamped to the int range: a total of 3000000000 returns
    // INT_MAX.
    long long total = 0;
    for (const QString& text : RepeatTexts)
        total += leadingInteger(text);
    if (total > INT_MAX)
        return INT_MAX;
    if (total < INT_MIN)
        return INT_MIN;
    return static_cast<int>(total);
}
