// The texts of the records and their limit.
#include "records/RecordTextLimit.h"

#include "records/CMethod.h"
#include "records/CSequence.h"

#include <algorithm>

QStringList RecordTexts(const CMethod& m)
{
    // The name comes first, then the ten settings in this order.
    QStringList texts {m.MethodName, m.ColumnT,   m.ColumnD, m.ReactorT,  m.ReactorV, m.Reagent1D,
                       m.Reagent2D,  m.Runtime,   m.EquilTime, m.Pump1Flow, m.Pump2Flow};
    // Every cell of every timetable column is added, the time columns included.
    for (const TimetableColumn* column : {&m.Pump1FlowTT, &m.Pump2FlowTT, &m.PumpTimeTT, &m.ColumnTempTT, &m.ColumnTimeTT})
        texts << column->texts;
    return texts;
}

QStringList RecordTexts(const CSequence& s)
{
    // All method names come before all repeat texts, not line by line.
    return QStringList {s.SequenceName} + s.MethodNames + s.RepeatTexts;
}

bool HoldsOverlongText(const QStringList& texts)
{
    // Lengths are in QString characters; a text of exactly 199 passes, one of 200 fails.
    return std::any_of(texts.begin(), texts.end(), [](const QString& text) { return text.size() > RecordTextMaxLength; });
}
