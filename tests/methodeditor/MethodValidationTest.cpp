// The method editor's checks without the dialog: the whole method before a save (bounds, unreadable
// texts, the decimal separator, timetable rows and the order of the lines), the check of one field
// when the operator leaves it.
#include "editors/MethodValidation.h"

#include "../records/StoreFixture.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

namespace {

// Every case reuses the fixture's one configuration, so each loop below sets the separator again
// before a case; otherwise a comma left by one case would carry into the next.
struct MethodChecks : StoreFixture {
    void useSeparator(const QString& separator)
    {
        // Both the separator string and the number locale's separator are set, so the two never
        // disagree during a case.
        configuration.DecimalSeparator = separator;
        configuration.NumberLocale.decimalSeparator = separator;
    }
    // A method that passes every check.
    static MethodEditorValues valid()
    {
        MethodEditorValues v;
        // A runtime of 10 is the ceiling for the timetable time stamps in the cases below: a row
        // at 10 passes, and one at 10.01 or 10.5 fails.
        v[MethodField::Runtime] = "10";
        v[MethodField::EquilTime] = "5";
        v[MethodField::ColumnT] = "40";
        // The column description, reactor volume and reagent texts are free text; the "free texts
        // are not checked" case shows that no content of theirs adds a line.
        v[MethodField::ColumnD] = "C18";
        v[MethodField::ReactorT] = "100";
        v[MethodField::ReactorV] = "0.5";
        // Both flows are written with a point; the comma cases rewrite them to "0,5" and "0,3"
        // before their own change.
        v[MethodField::Pump1Flow] = "0.5";
        v[MethodField::Reagent1D] = "OPA";
        v[MethodField::Pump2Flow] = "0.3";
        v[MethodField::Reagent2D] = "Borate";
        return v;
    }
};

using Change = std::function<void(MethodEditorValues&)>;

// The lambda captures the field and the text by value, so the Change stays usable inside the cases
// array after this call returns.
Change set(MethodField field, const QString& text)
{
    return [field, text](MethodEditorValues& v) { v[field] = text; };
}

// Each expected line ends in a newline because ValidateMethod appends its lines one after another.
// A whole-number setting has a single line for unreadable and out-of-range text alike, as "hot"
// and "20" show in the order case.
const QString RuntimeLine = "- Runtime should be a positive number.\n";
const QString EquilLine = "- Equilibration time should be between 1 and 60 minutes.\n";
const QString ColumnLine = QString::fromUtf8("- Column Temperature should be between 30 and 75 °C.\n");
const QString ReactorLine = QString::fromUtf8("- Reactor Temperature should be between 30 and 130 °C.\n");
// Flows have three separate lines: an empty text gives Undefined, text that is no number gives
// Unreadable, and a number outside the bounds gives Range.
const QString Pump1Undefined = "- Pump1 flow rate should be defined.\n";
const QString Pump1Unreadable = "- Pump1 flow rate should contain numbers and decimal separator, no other symbols, please.\n";
const QString Pump1Range = "- Pump1 flow rate should be between 0.05 and 1.5 ml/min.\n";
const QString Pump2Undefined = "- Pump2 flow rate should be defined.\n";
const QString Pump2Unreadable = "- Pump2 flow rate should contain numbers and decimal separator, no other symbols, please.\n";
const QString Pump2Range = "- Pump2 flow rate should be between 0.05 and 1.5 ml/min.\n";

// `line` is the row's position in the timetable, counted from 1.
QString pumpTimeLine(int line)
{
    return QString("- Time Stamp in Pump Timetable, line %1 should be positive number, not greater than Runtime.\n").arg(line);
}
// The bounds are spliced with the separator because the message writes them in the configured
// form, e.g. "0,05 and 1,5" under the comma.
QString pumpFlowLine(int line, int pump, const QString& separator = ".")
{
    return QString("- Pumps Timetable, line %1: Pump%2 flow rate should be between ").arg(line).arg(pump) + "0"
           + separator + "05 and 1" + separator + "5 ml/min.\n";
}
QString columnTimeLine(int line)
{
    return QString("- Time Stamp in Column Timetable, line %1 should be positive number, not greater than Runtime.\n").arg(line);
}
QString columnTempLine(int line)
{
    return QString::fromUtf8("- Column Timetable, line %1: Column Temperature should be between 30 and 75 °C.\n").arg(line);
}

// Each case starts from valid(), applies its change, and expects ValidateMethod to return true
// exactly when no line is expected.
TEST_F(MethodChecks, ValidateMethodCollectsOneLinePerFailedCheck)
{
    struct Case {
        const char* what;
        QString separator;
        Change change;
        QString lines;
    };
    // Blank flows pass while an empty flow is undefined, and a minus sign makes a flow unreadable.
    // 4294967306 is 2^32 + 10, so the runtime is checked as the full number rather than passing as
    // 10.
    const Case cases[] = {
        {"a valid method", ".", {}, ""},
        // Flows: 0 is a standing pump; the bounds are inclusive; blanks read 0.
        {"flow 0", ".", set(MethodField::Pump1Flow, "0"), ""},
        {"flow 0.04", ".", set(MethodField::Pump1Flow, "0.04"), Pump1Range},
        {"flow 0.05", ".", set(MethodField::Pump1Flow, "0.05"), ""},
        {"flow 1.5", ".", set(MethodField::Pump2Flow, "1.5"), ""},
        {"flow 1.6", ".", set(MethodField::Pump2Flow, "1.6"), Pump2Range},
        {"empty flow", ".", set(MethodField::Pump1Flow, ""), Pump1Undefined},
        {"unreadable flow", ".", set(MethodField::Pump2Flow, "0.5 ml"), Pump2Unreadable},
        {"flow of blanks", ".", set(MethodField::Pump1Flow, "   "), ""},
        {"flow with two separators", ".", set(MethodField::Pump1Flow, "0.5.5"), Pump1Unreadable},
        {"negative flow", ".", set(MethodField::Pump2Flow, "-0.5"), Pump2Unreadable},
        // Whole numbers.
        {"equilibration 60", ".", set(MethodField::EquilTime, "60"), ""},
        {"equilibration 61", ".", set(MethodField::EquilTime, "61"), EquilLine},
        {"equilibration 0", ".", set(MethodField::EquilTime, "0"), EquilLine},
        {"column 30", ".", set(MethodField::ColumnT, "30"), ""},
        {"column 75", ".", set(MethodField::ColumnT, "75"), ""},
        {"column 76", ".", set(MethodField::ColumnT, "76"), ColumnLine},
        {"column 29", ".", set(MethodField::ColumnT, "29"), ColumnLine},
        {"reactor 130", ".", set(MethodField::ReactorT, "130"), ""},
        {"reactor 131", ".", set(MethodField::ReactorT, "131"), ReactorLine},
        {"empty reactor", ".", set(MethodField::ReactorT, ""), ReactorLine},
        {"runtime 2.5", ".", set(MethodField::Runtime, "2.5"), RuntimeLine},
        {"runtime 0", ".", set(MethodField::Runtime, "0"), RuntimeLine},
        {"empty runtime", ".", set(MethodField::Runtime, ""), RuntimeLine},
        {"runtime beyond 32 bits", ".", set(MethodField::Runtime, "4294967306"), RuntimeLine},
        {"runtime with blanks around", ".", set(MethodField::Runtime, " 10 "), ""},
        {"free texts are not checked", ".",
         [](MethodEditorValues& v) {
             // "%s <b>" shows that the column description is not checked for format or markup
             // characters.
             v[MethodField::ColumnD] = "%s <b>";
             v[MethodField::ReactorV] = "lots";
             v[MethodField::Reagent1D] = "";
             v[MethodField::Reagent2D] = "x,y.z";
         },
         ""},
        // The comma as the decimal separator: a point is then no number.
        {"comma: 0.5", ",",
         [](MethodEditorValues& v) {
             // Under the comma the point makes Pump1's text unreadable, so the result is only
             // Pump1Unreadable; Pump2's "0,3" passes.
             v[MethodField::Pump1Flow] = "0.5";
             v[MethodField::Pump2Flow] = "0,3";
         },
         Pump1Unreadable},
        {"comma: 0,5 and 2", ",",
         [](MethodEditorValues& v) {
             // Pump2's "2" is readable without a separator but above 1,5, so the range line is
             // expected and uses the comma.
             v[MethodField::Pump1Flow] = "0,5";
             v[MethodField::Pump2Flow] = "2";
         },
         "- Pump2 flow rate should be between 0,05 and 1,5 ml/min.\n"},
        {"comma: timetable flow", ",",
         [](MethodEditorValues& v) {
             v[MethodField::Pump1Flow] = "0,5";
             v[MethodField::Pump2Flow] = "0,3";
             // The row's time 1,5 is under the runtime of 10, and Pump1's 0,2 is inside the
             // bounds, so only Pump2's 1,6 adds a line, for row 1.
             v.pumpRows = {{"1,5", "0,2", "1,6"}};
         },
         pumpFlowLine(1, 2, ",")},
        // Timetable rows, numbered from 1.
        {"pump row at the runtime", ".", [](MethodEditorValues& v) { v.pumpRows = {{"0", "0.5", "0.3"}, {"10", "0", "0.2"}}; }, ""},
        {"pump row beyond the runtime", ".",
         [](MethodEditorValues& v) { v.pumpRows = {{"0", "0.5", "0.3"}, {"10.5", "0.5", "0.3"}}; }, pumpTimeLine(2)},
        {"two failures in one row", ".", [](MethodEditorValues& v) { v.pumpRows = {{"11", "2", "0.3"}}; },
         pumpTimeLine(1) + pumpFlowLine(1, 1)},
        {"an empty pump row passes", ".", [](MethodEditorValues& v) { v.pumpRows = {{"", "", ""}}; }, ""},
        {"unreadable cells", ".", [](MethodEditorValues& v) { v.pumpRows = {{"1 min", "0.5", "x"}}; },
         pumpTimeLine(1) + pumpFlowLine(1, 2)},
        {"column rows", ".",
         [](MethodEditorValues& v) { v.columnRows = {{"0", "40"}, {"5", "76"}, {"12", "30"}, {"", ""}}; },
         columnTempLine(2) + columnTimeLine(3) + columnTempLine(4)},
        {"column temperature is a whole number", ".", [](MethodEditorValues& v) { v.columnRows = {{"2.5", "40.5"}}; },
         columnTempLine(1)},
        // An unreadable runtime still gives the rows the number at its start.
        {"rows against the start of an unreadable runtime", ".",
         [](MethodEditorValues& v) {
             // The runtime 2.5 is refused because it is not a whole number. The rows are then held
             // to 2, so row 1 at 2 passes and row 2 at 2.5 fails.
             v[MethodField::Runtime] = "2.5";
             v.pumpRows = {{"2", "0.5", "0.5"}, {"2.5", "0.5", "0.5"}};
         },
         RuntimeLine + pumpTimeLine(2)},
        {"the order of the lines", ".",
         [](MethodEditorValues& v) {
             // The fields are set in reverse, so the expected text proves a fixed order: settings
             // first, then pump rows, then column rows.
             v.columnRows = {{"99", "10"}};
             v.pumpRows = {{"-1", "0.01", "9"}, {"0", "0", "0"}, {"", "", "abc"}};
             v[MethodField::Pump2Flow] = "";
             v[MethodField::Pump1Flow] = "fast";
             v[MethodField::ReactorT] = "20";
             // "hot" gives the same ColumnLine as an out-of-range temperature would.
             v[MethodField::ColumnT] = "hot";
             v[MethodField::EquilTime] = "-5";
             v[MethodField::Runtime] = "x";
         },
         RuntimeLine + EquilLine + ColumnLine + ReactorLine + Pump1Unreadable + Pump2Undefined + pumpTimeLine(1)
             + pumpFlowLine(1, 1) + pumpFlowLine(1, 2) + pumpFlowLine(3, 2) + columnTimeLine(1) + columnTempLine(1)},
    };
    // SCOPED_TRACE labels any failure with the case's name, because the expectations run in one
    // loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useSeparator(c.separator);
        MethodEditorValues values = valid();
        // Under the comma, valid()'s point flows would themselves be unreadable, as the "comma:
        // 0.5" case shows. They are rewritten first so that only the case's own change can fail.
        if (c.separator == ",") {
            values[MethodField::Pump1Flow] = "0,5";
            values[MethodField::Pump2Flow] = "0,3";
        }
        // An empty Change means the case checks valid() unchanged.
        if (c.change)
            c.change(values);
        // errorText starts non-empty, so the next two checks prove that lines are appended and
        // nothing already there is cleared.
        QString errorText = "earlier text\n";
        EXPECT_EQ(ValidateMethod(values, configuration, errorText), c.lines.isEmpty());
        EXPECT_EQ(errorText.toStdString(), ("earlier text\n" + c.lines).toStdString()) << "lines are appended to what is there";
    }
}

TEST_F(MethodChecks, LeavingAFieldChecksItsText)
{
    // Messages that say "numbers only" end in a newline, while range messages do not, so the cases
    // compare whole strings, newline included.
    const QString Equil = "The Equilibration time should contain numbers only, no other symbols, please.\n";
    const QString FlowUnreadable =
        "The Pump flow rate should contain numbers and decimal separator, no other symbols, please.\n";
    struct Case {
        QString separator;
        MethodField field;
        QString text;
        QString message;
    };
    // Leaving differs from saving in a few ways. An empty flow gives no message, where saving
    // gives Undefined. The flow range message adds "or 0". An empty equilibration time gets the
    // range message.
    const Case cases[] = {
        {".", MethodField::Runtime, "10", ""},
        {".", MethodField::Runtime, "", "The Runtime should be a positive number."},
        {".", MethodField::Runtime, "0", "The Runtime should be a positive number."},
        {".", MethodField::Runtime, "1.5", "The Runtime should contain numbers only, no other symbols, please.\n"},
        {".", MethodField::EquilTime, "2.5", Equil},
        {".", MethodField::EquilTime, "61", "The Equilibration time should be between 1 and 60 minutes."},
        {".", MethodField::EquilTime, "", "The Equilibration time should be between 1 and 60 minutes."},
        {".", MethodField::EquilTime, "1", ""},
        {".", MethodField::ColumnT, "76", QString::fromUtf8("The Column Temperature should be between 30 and 75 °C.")},
        {".", MethodField::ColumnT, "4O",
         "The Column Temperature should contain numbers only, no other symbols, please.\n"},
        {".", MethodField::ReactorT, "130", ""},
        {".", MethodField::ReactorT, "131", QString::fromUtf8("The Reactor Temperature should be between 30 and 130 °C.")},
        {".", MethodField::ReactorT, "x",
         "The Reactor Temperature should contain numbers only, no other symbols, please.\n"},
        {".", MethodField::Pump1Flow, "", ""},
        {".", MethodField::Pump1Flow, "0", ""},
        {".", MethodField::Pump1Flow, "0.05", ""},
        {".", MethodField::Pump2Flow, "1.6", "The Pump flow rate should be between 0.05 and 1.5 ml/min or 0."},
        {".", MethodField::Pump2Flow, "0.5.5", FlowUnreadable},
        {",", MethodField::Pump1Flow, "0.5", FlowUnreadable},
        {",", MethodField::Pump1Flow, "0,5", ""},
        {",", MethodField::Pump1Flow, "2", "The Pump flow rate should be between 0,05 and 1,5 ml/min or 0."},
        {".", MethodField::ColumnD, "anything at all", ""},
    };
    // Each case sets its own separator, so the comma cases cannot leak into the point cases that
    // follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " with " + c.separator.toStdString());
        useSeparator(c.separator);
        EXPECT_EQ(CheckOnLeaving(c.field, c.text, configuration), c.message);
    }
    // Exactly these six fields are expected to be checked on leaving; the loop below checks every
    // other field is not.
    const MethodField checked[] = {MethodField::Runtime, MethodField::EquilTime, MethodField::ColumnT,
                                   MethodField::ReactorT, MethodField::Pump1Flow, MethodField::Pump2Flow};
    // The loop walks every index below MethodFieldCount, so a field added to the enum is also
    // checked against this list.
    for (int i = 0; i < MethodFieldCount; ++i) {
        const auto field = static_cast<MethodField>(i);
        EXPECT_EQ(IsCheckedOnLeaving(field), std::find(std::begin(checked), std::end(checked), field) != std::end(checked))
            << i;
    }
}

// Every limit of the checks before a save, on each side: the last value accepted and the first refused,
// in the settings and in the cells of both timetables. The settings' limits hold also when the
// operator leaves a field.
TEST_F(MethodChecks, EachLimitAcceptsItsLastValueAndRefusesTheNext)
{
    using Put = std::function<void(MethodEditorValues&, const QString&)>;
    // Each limit names a value just inside a bound and one just outside it, plus the single line
    // the refused value should produce.
    struct Limit {
        const char* what;
        Put put;
        QString accepted;
        QString refused;
        QString line;
        std::optional<MethodField> leaving; // the field checked when the operator leaves it
    };
    // Wraps a setting as a Put, so settings and timetable cells share one loop.
    auto setting = [](MethodField f) { return Put([f](MethodEditorValues& v, const QString& t) { v[f] = t; }); };
    // One timetable row of valid cells (at the runtime of valid()) with cell `k` replaced.
    auto pumpCell = [](int k) {
        return Put([k](MethodEditorValues& v, const QString& t) {
            QStringList row {"0", "0.5", "0.3"};
            row[k] = t;
            v.pumpRows = {row};
        });
    };
    auto columnCell = [](int k) {
        return Put([k](MethodEditorValues& v, const QString& t) {
            // Column rows have two cells: 0 is the time stamp and 1 is the temperature. 40 lies
            // inside 30 to 75.
            QStringList row {"0", "40"};
            row[k] = t;
            v.columnRows = {row};
        });
    };
    // The "standing" limits show the gap in flows: 0 passes, but 0.01 is refused because it is
    // neither 0 nor at least 0.05.
    const Limit limits[] = {
        {"runtime, lower", setting(MethodField::Runtime), "1", "0", RuntimeLine, MethodField::Runtime},
        {"equilibration, lower", setting(MethodField::EquilTime), "1", "0", EquilLine, MethodField::EquilTime},
        {"equilibration, upper", setting(MethodField::EquilTime), "60", "61", EquilLine, MethodField::EquilTime},
        {"column, lower", setting(MethodField::ColumnT), "30", "29", ColumnLine, MethodField::ColumnT},
        {"column, upper", setting(MethodField::ColumnT), "75", "76", ColumnLine, MethodField::ColumnT},
        {"reactor, lower", setting(MethodField::ReactorT), "30", "29", ReactorLine, MethodField::ReactorT},
        {"reactor, upper", setting(MethodField::ReactorT), "130", "131", ReactorLine, MethodField::ReactorT},
        {"pump 1 standing", setting(MethodField::Pump1Flow), "0", "0.01", Pump1Range, MethodField::Pump1Flow},
        {"pump 1, lower", setting(MethodField::Pump1Flow), "0.05", "0.049", Pump1Range, MethodField::Pump1Flow},
        {"pump 1, upper", setting(MethodField::Pump1Flow), "1.5", "1.51", Pump1Range, MethodField::Pump1Flow},
        {"pump 2 standing", setting(MethodField::Pump2Flow), "0", "0.01", Pump2Range, MethodField::Pump2Flow},
        {"pump 2, lower", setting(MethodField::Pump2Flow), "0.05", "0.049", Pump2Range, MethodField::Pump2Flow},
        {"pump 2, upper", setting(MethodField::Pump2Flow), "1.5", "1.51", Pump2Range, MethodField::Pump2Flow},
        // No number below 0 can be written: a minus sign is no digit.
        {"pump row time, lower", pumpCell(0), "0", "-0.01", pumpTimeLine(1), {}},
        {"pump row time, upper", pumpCell(0), "10", "10.01", pumpTimeLine(1), {}},
        {"pump row P1 standing", pumpCell(1), "0", "0.01", pumpFlowLine(1, 1), {}},
        {"pump row P1, lower", pumpCell(1), "0.05", "0.049", pumpFlowLine(1, 1), {}},
        {"pump row P1, upper", pumpCell(1), "1.5", "1.51", pumpFlowLine(1, 1), {}},
        {"pump row P2 standing", pumpCell(2), "0", "0.01", pumpFlowLine(1, 2), {}},
        {"pump row P2, lower", pumpCell(2), "0.05", "0.049", pumpFlowLine(1, 2), {}},
        {"pump row P2, upper", pumpCell(2), "1.5", "1.51", pumpFlowLine(1, 2), {}},
        {"column row time, lower", columnCell(0), "0", "-0.01", columnTimeLine(1), {}},
        {"column row time, upper", columnCell(0), "10", "10.01", columnTimeLine(1), {}},
        {"column row temperature, lower", columnCell(1), "30", "29", columnTempLine(1), {}},
        {"column row temperature, upper", columnCell(1), "75", "76", columnTempLine(1), {}},
    };
    // Each limit runs twice, first with its accepted value and then with its refused one.
    for (const Limit& limit : limits) {
        for (const bool refused : {false, true}) {
            const QString& text = refused ? limit.refused : limit.accepted;
            SCOPED_TRACE(std::string(limit.what) + ": " + text.toStdString());
            // A fresh valid() each time keeps a refused value from reaching the next run.
            MethodEditorValues values = valid();
            limit.put(values, text);
            // errorText starts empty, so the refused value must add exactly the limit's line and
            // nothing else.
            QString errorText;
            EXPECT_EQ(ValidateMethod(values, configuration, errorText), !refused);
            EXPECT_EQ(errorText, refused ? limit.line : QString());
            // Only settings name a field; timetable cells have no leaving check, so they skip this
            // step.
            if (limit.leaving) {
                // Only emptiness is compared, because the wording on leaving differs from the line
                // written before a save.
                EXPECT_EQ(CheckOnLeaving(*limit.leaving, text, configuration).isEmpty(), !refused);
            }
        }
    }
}

} // namespace
