// The method editor's checks.
#include "editors/MethodValidation.h"

#include "editors/NumberReading.h"
#include "records/CConfiguration.h"

#include <limits>

namespace {

struct IntegerReading {
    int value;
    bool readable;
};
struct FloatReading {
    float value;
    bool readable;
};

IntegerReading readInteger(const QString& text, const CConfiguration& settings)
{
    QString conversionError;
    const int value = ParseInteger(text, conversionError, settings);
    return {value, conversionError.isEmpty()};
}

FloatReading readFloat(const QString& text, const CConfiguration& settings)
{
    QString conversionError;
    const float value = ParseFloat(text, conversionError, settings);
    return {value, conversionError.isEmpty()};
}

// A flow is 0 (the pump stands) or between 0.05 and 1.5 ml/min. The float read is widened before it is
// compared, so that a typed 0.05, whose float is a little above it, passes.
bool flowInRange(float flow)
{
    const double value = flow;
    return value == 0 || (value >= 0.05 && value <= 1.5);
}

bool inRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

// "0.05" and "1.5" as the operator writes them.
QString flowBounds(const CConfiguration& settings)
{
    const QString& s = settings.DecimalSeparator;
    return "0" + s + "05 and 1" + s + "5 ml/min";
}

void checkFlowField(const QString& pump, const QString& text, const CConfiguration& settings, QString& errorText)
{
    if (text.isEmpty()) {
        errorText += "- " + pump + " flow rate should be defined.\n";
        return;
    }
    const FloatReading flow = readFloat(text, settings);
    if (!flow.readable)
        errorText += "- " + pump + " flow rate should contain numbers and decimal separator, no other symbols, please.\n";
    else if (!flowInRange(flow.value))
        errorText += "- " + pump + " flow rate should be between " + flowBounds(settings) + ".\n";
}

// A row's time: a decimal number not greater than the runtime.
bool timeStampPasses(const QString& text, int runtime, const CConfiguration& settings)
{
    const FloatReading time = readFloat(text, settings);
    return time.readable && static_cast<double>(time.value) <= runtime;
}

bool flowCellPasses(const QString& text, const CConfiguration& settings)
{
    const FloatReading flow = readFloat(text, settings);
    return flow.readable && flowInRange(flow.value);
}

} // namespace

bool ValidateMethod(const MethodEditorValues& values, const CConfiguration& settings, QString& errorText)
{
    const qsizetype before = errorText.size();

    // The rows' times are compared with the number read here, whatever this check finds.
    const IntegerReading runtime = readInteger(values[MethodField::Runtime], settings);
    if (!runtime.readable || runtime.value <= 0)
        errorText += "- Runtime should be a positive number.\n";

    const IntegerReading equilibration = readInteger(values[MethodField::EquilTime], settings);
    if (!equilibration.readable || !inRange(equilibration.value, 1, 60))
        errorText += "- Equilibration time should be between 1 and 60 minutes.\n";

    const IntegerReading column = readInteger(values[MethodField::ColumnT], settings);
    if (!column.readable || !inRange(column.value, 30, 75))
        errorText += QString::fromUtf8("- Column Temperature should be between 30 and 75 °C.\n");

    const IntegerReading reactor = readInteger(values[MethodField::ReactorT], settings);
    if (!reactor.readable || !inRange(reactor.value, 30, 130))
        errorText += QString::fromUtf8("- Reactor Temperature should be between 30 and 130 °C.\n");

    checkFlowField("Pump1", values[MethodField::Pump1Flow], settings, errorText);
    checkFlowField("Pump2", values[MethodField::Pump2Flow], settings, errorText);

    for (qsizetype i = 0; i < values.pumpRows.size(); ++i) {
        const QStringList& row = values.pumpRows[i];
        const QString line = QString::number(i + 1);
        if (!timeStampPasses(row.value(0), runtime.value, settings))
            errorText += "- Time Stamp in Pump Timetable, line " + line
                         + " should be positive number, not greater than Runtime.\n";
        if (!flowCellPasses(row.value(1), settings))
            errorText += "- Pumps Timetable, line " + line + ": Pump1 flow rate should be between "
                         + flowBounds(settings) + ".\n";
        if (!flowCellPasses(row.value(2), settings))
            errorText += "- Pumps Timetable, line " + line + ": Pump2 flow rate should be between "
                         + flowBounds(settings) + ".\n";
    }

    for (qsizetype i = 0; i < values.columnRows.size(); ++i) {
        const QStringList& row = values.columnRows[i];
        const QString line = QString::number(i + 1);
        if (!timeStampPasses(row.value(0), runtime.value, settings))
            errorText += "- Time Stamp in Column Timetable, line " + line
                         + " should be positive number, not greater than Runtime.\n";
        const IntegerReading temperature = readInteger(row.value(1), settings);
        if (!temperature.readable || !inRange(temperature.value, 30, 75))
            errorText += "- Column Timetable, line " + line
                         + QString::fromUtf8(": Column Temperature should be between 30 and 75 °C.\n");
    }

    return errorText.size() == before;
}

bool IsCheckedOnLeaving(MethodField field)
{
    switch (field) {
    case MethodField::Runtime:
    case MethodField::EquilTime:
    case MethodField::ColumnT:
    case MethodField::ReactorT:
    case MethodField::Pump1Flow:
    case MethodField::Pump2Flow:
        return true;
    default:
        return false;
    }
}

namespace {

// One whole-number field: the message when it is unreadable, or when it is outside its range.
QString checkIntegerField(const QString& text, const CConfiguration& settings, int lowest, int highest,
                          const char* unreadable, const QString& outOfRange)
{
    const IntegerReading reading = readInteger(text, settings);
    if (!reading.readable)
        return QString::fromUtf8(unreadable);
    return inRange(reading.value, lowest, highest) ? QString() : outOfRange;
}

} // namespace

QString CheckOnLeaving(MethodField field, const QString& text, const CConfiguration& settings)
{
    constexpr int Unbounded = std::numeric_limits<int>::max();
    switch (field) {
    case MethodField::Runtime:
        return checkIntegerField(text, settings, 1, Unbounded,
                                 "The Runtime should contain numbers only, no other symbols, please.\n",
                                 "The Runtime should be a positive number.");
    case MethodField::EquilTime:
        return checkIntegerField(text, settings, 1, 60,
                                 "The Equilibration time should contain numbers only, no other symbols, please.\n",
                                 "The Equilibration time should be between 1 and 60 minutes.");
    case MethodField::ColumnT:
        return checkIntegerField(text, settings, 30, 75,
                                 "The Column Temperature should contain numbers only, no other symbols, please.\n",
                                 QString::fromUtf8("The Column Temperature should be between 30 and 75 °C."));
    case MethodField::ReactorT:
        return checkIntegerField(text, settings, 30, 130,
                                 "The Reactor Temperature should contain numbers only, no other symbols, please.\n",
                                 QString::fromUtf8("The Reactor Temperature should be between 30 and 130 °C."));
    case MethodField::Pump1Flow:
    case MethodField::Pump2Flow: {
        if (text.isEmpty())
            return {};
        const FloatReading flow = readFloat(text, settings);
        if (!flow.readable)
            return "The Pump flow rate should contain numbers and decimal separator, no other symbols, please.\n";
        return flowInRange(flow.value) ? QString()
                                       : "The Pump flow rate should be between " + flowBounds(settings) + " or 0.";
    }
    default:
        return {};
    }
}
