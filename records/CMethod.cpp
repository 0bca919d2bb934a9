// Method record.
#include "records/CMethod.h"

void CMethod::Clear()
{
    MethodName.clear();
    Reset();
}

void CMethod::Reset()
{
    for (QString* text : {&ColumnT, &ColumnD, &ReactorT, &ReactorV, &Reagent1D, &Reagent2D, &Runtime,
                          &EquilTime, &Pump1Flow, &Pump2Flow})
        text->clear();
    // A record whose load fails carries -100 as its set points, which no heater accepts.
    ColumnTValue = -100.0f;
    ReactorTValue = -100.0f;
    RuntimeValue = 0;
    EquilTimeValue = 0;
    Pump1FlowValue = 0;
    Pump2FlowValue = 0;
    for (TimetableColumn* column : {&Pump1FlowTT, &Pump2FlowTT, &PumpTimeTT, &ColumnTempTT, &ColumnTimeTT})
        column->clear();
}
