// The method record: the operating conditions of one HPLC run as the operator typed them, the numbers
// the store parses from six of them, two flags and the column-temperature and pump-flow timetables.
#pragma once

#include "records/TimetableColumn.h"

#include <QString>

class CMethod {
public:
    CMethod() = default;
    // Records are never copied: every user loads its own from the store.
    CMethod(const CMethod&) = delete;
    CMethod& operator=(const CMethod&) = delete;
    CMethod(CMethod&&) = default;
    CMethod& operator=(CMethod&&) = default;

    // Empties the name, then Reset.
    void Clear();
    // Empties the ten setting texts and the timetables; the temperature values become -100, the
    // other values 0. The name and both flags stay.
    void Reset();
    bool IsFlushMethod() const { return flushMethod; }
    // True when the column or the pump timetable has a row.
    bool HasTimetable() const { return !ColumnTimeTT.texts.isEmpty() || !PumpTimeTT.texts.isEmpty(); }

    QString MethodName;
    QString ColumnT;            // °C
    float ColumnTValue = 0;
    QString ColumnD;            // column type, free text
    QString ReactorT;           // °C
    float ReactorTValue = 0;
    QString ReactorV;           // ml, free text
    QString Reagent1D;
    QString Reagent2D;
    QString Runtime;            // min
    float RuntimeValue = 0;
    QString EquilTime;          // min
    float EquilTimeValue = 0;
    QString Pump1Flow;          // ml/min
    float Pump1FlowValue = 0;
    QString Pump2Flow;          // ml/min
    float Pump2FlowValue = 0;
    bool flushMethod = false;
    bool powerCoolingMethod = false;
    // Pump timetable: row i is (PumpTimeTT, Pump1FlowTT, Pump2FlowTT) at index i.
    TimetableColumn Pump1FlowTT;
    TimetableColumn Pump2FlowTT;
    TimetableColumn PumpTimeTT;
    // Column timetable: row i is (ColumnTimeTT, ColumnTempTT) at index i.
    TimetableColumn ColumnTempTT;
    TimetableColumn ColumnTimeTT;
};
