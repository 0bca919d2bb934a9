// The method editor's checks: the whole method before it is saved and one setting field when the
// operator leaves it. The numbers are read with the decimal separator of the settings.
#pragma once

#include "editors/MethodEditorValues.h"

#include <QString>

class CConfiguration;

// Appends one line per failed check to `errorText`, in this order: runtime, equilibration time, column
// and reactor temperatures, the two pump flows, then each pump timetable row (time, P1, P2) and each
// column timetable row (time, temperature), rows numbered from 1. True when no line was appended.
bool ValidateMethod(const MethodEditorValues& values, const CConfiguration& settings, QString& errorText);

// The six numeric fields are checked when the focus leaves them; the four free texts are not.
bool IsCheckedOnLeaving(MethodField field);
// The first failed check of the field's text, or empty when it passes. An empty flow field passes
// here (the whole check on saving requires it).
QString CheckOnLeaving(MethodField field, const QString& text, const CConfiguration& settings);
