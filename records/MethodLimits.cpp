// The method limits and the check of a loaded method's set points against them.
#include "records/MethodLimits.h"

#include "records/CMethod.h"

#include <algorithm>

namespace {

// Both bounds count as within, so 30 and 75 pass the column check; a NaN fails both comparisons
// and so lies within no range.
bool within(double value, double lowest, double highest)
{
    return value >= lowest && value <= highest;
}

QString degreesRange(int lowest, int highest)
{
    // The degree sign is read as UTF-8 so it becomes one character; 30 and 75 give "between 30 and
    // 75 °C".
    return QString::asprintf("between %d and %d ", lowest, highest) + QString::fromUtf8("°C");
}

QString decimal(double value, const QString& separator)
{
    // QString::number always writes a point, which is then swapped for the operator's separator:
    // 0.05 with "," gives "0,05".
    return QString::number(value).replace(u'.', separator);
}

// One failed set point: "<field> is "<text>"; it should be <range>."
QString beyond(const QString& field, const QString& text, const QString& range)
{
    return field + " is \"" + text + "\"; it should be " + range + ".";
}

QString flowProblem(const QString& field, const QString& text, float value, const QString& separator)
{
    // Empty when the flow passes; otherwise the message names 0 as well, since a stopped pump is
    // allowed.
    return FlowInRange(value) ? QString() : beyond(field, text, "0 or " + FlowRangeText(separator));
}

QString columnProblem(const QString& field, const QString& text, float value)
{
    return ColumnTemperatureInRange(value) ? QString() : beyond(field, text, ColumnTemperatureRangeText());
}

} // namespace

bool ColumnTemperatureInRange(double degrees)
{
    return within(degrees, MethodLimits::ColumnTemperatureLowest, MethodLimits::ColumnTemperatureHighest);
}

bool ReactorTemperatureInRange(double degrees)
{
    return within(degrees, MethodLimits::ReactorTemperatureLowest, MethodLimits::ReactorTemperatureHighest);
}

bool FlowInRange(double mlPerMinute)
{
    // Zero is tested on its own because it lies below FlowLowest and would fail the range.
    return mlPerMinute == 0 || within(mlPerMinute, MethodLimits::FlowLowest, MethodLimits::FlowHighest);
}

QString ColumnTemperatureRangeText()
{
    return degreesRange(MethodLimits::ColumnTemperatureLowest, MethodLimits::ColumnTemperatureHighest);
}

QString ReactorTemperatureRangeText()
{
    return degreesRange(MethodLimits::ReactorTemperatureLowest, MethodLimits::ReactorTemperatureHighest);
}

QString FlowRangeText(const QString& decimalSeparator)
{
    return "between " + decimal(MethodLimits::FlowLowest, decimalSeparator) + " and "
           + decimal(MethodLimits::FlowHighest, decimalSeparator) + " ml/min";
}

QString FirstSetpointBeyondLimits(const CMethod& m, const QString& separator)
{
    // Each later check runs only while no problem is found, so the first failure in this order is
    // the one reported; the reactor check builds its message inline.
    QString problem = columnProblem("Column Temperature", m.ColumnT, m.ColumnTValue);
    if (problem.isEmpty() && !ReactorTemperatureInRange(m.ReactorTValue))
        problem = beyond("Reactor Temperature", m.ReactorT, ReactorTemperatureRangeText());
    if (problem.isEmpty())
        problem = flowProblem("Pump1 flow rate", m.Pump1Flow, m.Pump1FlowValue, separator);
    if (problem.isEmpty())
        problem = flowProblem("Pump2 flow rate", m.Pump2Flow, m.Pump2FlowValue, separator);
    if (!problem.isEmpty())
        return problem;

    // Every value of a column, also where the other columns of its table are shorter: the run engine
    // takes each by its row.
    const qsizetype pumpRows = std::max(m.Pump1FlowTT.values.size(), m.Pump2FlowTT.values.size());
    // The loop ends at the first failing row, so later rows are not looked at.
    for (qsizetype i = 0; i < pumpRows && problem.isEmpty(); ++i) {
        const QString line = QString::asprintf("Pumps Timetable, line %lld: ", qlonglong(i + 1));
        // One pump's column may be shorter than the other's, so each is read only where it has a
        // value.
        if (i < m.Pump1FlowTT.values.size())
            problem = flowProblem(line + "Pump1 flow rate", m.Pump1FlowTT.texts.value(i), m.Pump1FlowTT.values[i],
                                  separator);
        if (problem.isEmpty() && i < m.Pump2FlowTT.values.size())
            problem = flowProblem(line + "Pump2 flow rate", m.Pump2FlowTT.texts.value(i), m.Pump2FlowTT.values[i],
                                  separator);
    }
    // Column rows are checked only after every pump row passes; only temperatures are judged, not
    // the times.
    for (qsizetype i = 0; i < m.ColumnTempTT.values.size() && problem.isEmpty(); ++i)
        problem = columnProblem(QString::asprintf("Column Timetable, line %lld: Column Temperature", qlonglong(i + 1)),
                                m.ColumnTempTT.texts.value(i), m.ColumnTempTT.values[i]);
    return problem;
}
