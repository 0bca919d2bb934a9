// The method editor's checks.
#include "editors/MethodValidation.h"

#include "editors/NumberReading.h"
#include "records/CConfiguration.h"
#include "records/MethodLimits.h"

#include <limits>

namespace {

// A parsed number and whether the text converted; readable is false when the parser reported a
// conversion error, and the value is then whatever the parser returned.
struct IntegerReading {
    int value;
    bool readable;
};
struct FloatReading {
    float value;
    bool readable;
};

// Readable exactly when ParseInteger leaves its error text empty; any non-empty message, whatever
// it says, marks the text unreadable.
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

// Both bounds are inclusive: with 1 and 60, the values 1 and 60 pass, and 0 and 61 fail.
bool inRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

// "between 0.05 and 1.5 ml/min" as the operator writes the numbers.
QString flowRange(const CConfiguration& settings)
{
    return FlowRangeText(settings.DecimalSeparator);
}

// An empty text gets only the "should be defined" message; a non-empty one gets at most one of the
// other two messages, with the unreadable one taking precedence over the range one.
void checkFlowField(const QString& pump, const QString& text, const CConfiguration& settings, QString& errorText)
{
    if (text.isEmpty()) {
        errorText += "- " + pump + " flow rate should be defined.\n";
        return;
    }
    const FloatReading flow = readFloat(text, settings);
    if (!flow.readable)
        errorText += "- " + pump + " flow rate should contain numbers and decimal separator, no other symbols, please.\n";
    else if (!FlowInRange(flow.value))
        errorText += "- " + pump + " flow rate should be " + flowRange(settings) + ".\n";
}

// A row's time: a decimal number not greater than the runtime.
bool timeStampPasses(const QString& text, int runtime, const CConfiguration& settings)
{
    const FloatReading time = readFloat(text, settings);
    // Compared in double so that the integer runtime converts exactly; with runtime 30, a time of
    // "30" passes and "30.5" fails, and an unreadable time always fails.
    return time.readable && static_cast<double>(time.value) <= runtime;
}

bool flowCellPasses(const QString& text, const CConfiguration& settings)
{
    const FloatReading flow = readFloat(text, settings);
    return flow.readable && FlowInRange(flow.value);
}

} // namespace

// Runs every check without stopping at the first failure and appends one line per failed check to
// errorText: the settings first, then the pump rows, then the column rows, each row numbered from
// 1.
bool ValidateMethod(const MethodEditorValues& values, const CConfiguration& settings, QString& errorText)
{
    // Text the caller already put in errorText does not count; the result is true only when this
    // call appended nothing.
    const qsizetype before = errorText.size();

    // The rows' times are compared with the number read here, whatever this check finds.
    const IntegerReading runtime = readInteger(values[MethodField::Runtime], settings);
    // "0" and "-5" both fail here with the same message as an unreadable text.
    if (!runtime.readable || runtime.value <= 0)
        errorText += "- Runtime should be a positive number.\n";

    const IntegerReading equilibration = readInteger(values[MethodField::EquilTime], settings);
    if (!equilibration.readable || !inRange(equilibration.value, 1, 60))
        errorText += "- Equilibration time should be between 1 and 60 minutes.\n";

    const IntegerReading column = readInteger(values[MethodField::ColumnT], settings);
    if (!column.readable || !ColumnTemperatureInRange(column.value))
        errorText += "- Column Temperature should be " + ColumnTemperatureRangeText() + ".\n";

    const IntegerReading reactor = readInteger(values[MethodField::ReactorT], settings);
    if (!reactor.readable || !ReactorTemperatureInRange(reactor.value))
        errorText += "- Reactor Temperature should be " + ReactorTemperatureRangeText() + ".\n";

    // Unlike the integer fields, each flow field has a separate message for an empty text.
    checkFlowField("Pump1", values[MethodField::Pump1Flow], settings, errorText);
    checkFlowField("Pump2", values[MethodField::Pump2Flow], settings, errorText);

    // Each cell of a pump row is checked on its own, so one row can add up to three messages; a
    // missing cell reads as an empty text.
    for (qsizetype i = 0; i < values.pumpRows.size(); ++i) {
        const QStringList& row = values.pumpRows[i];
        const QString line = QString::number(i + 1);
        if (!timeStampPasses(row.value(0), runtime.value, settings))
            errorText += "- Time Stamp in Pump Timetable, line " + line
                         + " should be positive number, not greater than Runtime.\n";
        if (!flowCellPasses(row.value(1), settings))
            errorText += "- Pumps Timetable, line " + line + ": Pump1 flow rate should be "
                         + flowRange(settings) + ".\n";
        if (!flowCellPasses(row.value(2), settings))
            errorText += "- Pumps Timetable, line " + line + ": Pump2 flow rate should be "
                         + flowRange(settings) + ".\n";
    }

    for (qsizetype i = 0; i < values.columnRows.size(); ++i) {
        const QStringList& row = values.columnRows[i];
        const QString line = QString::number(i + 1);
        if (!timeStampPasses(row.value(0), runtime.value, settings))
            errorText += "- Time Stamp in Column Timetable, line " + line
                         + " should be positive number, not greater than Runtime.\n";
        // Timetable temperatures use the same integer reading and range as the Column Temperature
        // field.
        const IntegerReading temperature = readInteger(row.value(1), settings);
        if (!temperature.readable || !ColumnTemperatureInRange(temperature.value))
            errorText += "- Column Timetable, line " + line + ": Column Temperature should be "
                         + ColumnTemperatureRangeText() + ".\n";
    }

    return errorText.size() == before;
}

// Six fields are checked when the operator leaves them; Column D, Reactor V and both reagent
// fields are not, and CheckOnLeaving returns no message for them.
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
    // Unreadable wins over range: the range message is returned only for a readable number, and an
    // empty result means the text passed.
    const IntegerReading reading = readInteger(text, settings);
    if (!reading.readable)
        return QString::fromUtf8(unreadable);
    return inRange(reading.value, lowest, highest) ? QString() : outOfRange;
}

} // namespace

QString CheckOnLeaving(MethodField field, const QString& text, const CConfiguration& settings)
{
    // With no upper bound, the Runtime check reduces to "at least 1", the same rule as the
    // greater-than-zero check in ValidateMethod.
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
        return checkIntegerField(text, settings, MethodLimits::ColumnTemperatureLowest,
                                 MethodLimits::ColumnTemperatureHighest,
                                 "The Column Temperature should contain numbers only, no other symbols, please.\n",
                                 "The Column Temperature should be " + ColumnTemperatureRangeText() + ".");
    case MethodField::ReactorT:
        return checkIntegerField(text, settings, MethodLimits::ReactorTemperatureLowest,
                                 MethodLimits::ReactorTemperatureHighest,
                                 "The Reactor Temperature should contain numbers only, no other symbols, please.\n",
                                 "The Reactor Temperature should be " + ReactorTemperatureRangeText() + ".");
    case MethodField::Pump1Flow:
    case MethodField::Pump2Flow: {
        // An empty flow text passes when the operator leaves the field, although ValidateMethod
        // still reports it as undefined.
        if (text.isEmpty())
            return {};
        const FloatReading flow = readFloat(text, settings);
        if (!flow.readable)
            return "The Pump flow rate should contain numbers and decimal separator, no other symbols, please.\n";
        return FlowInRange(flow.value) ? QString() : "The Pump flow rate should be " + flowRange(settings) + " or 0.";
    }
    // Covers the four fields for which IsCheckedOnLeaving answers false; any text passes.
    default:
        return {};
    }
}
