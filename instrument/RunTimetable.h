// The timetable arithmetic of a run: which pump or column row applies at a second of the run, the
// column set point ramped between rows, and the reagent volume one run of a method takes.
#pragma once

#include "records/TimetableColumn.h"

#include <QtGlobal>

class CMethod;

// The row whose whole second (trunc(time x 60)) is the largest one <= e; among rows of the same second
// the later row; -1 when none. Rows before second 0 are ignored.
int FindTimetableRowAtOrBefore(const TimetableColumn& times, qint64 e);
// The row whose whole second is the smallest one > e; among rows of the same second the earlier row;
// -1 when none. Rows before second 0 are ignored.
int FindTimetableRowAfter(const TimetableColumn& times, qint64 e);

// The column set point at second e of the run: the method's ColumnT up to the first row, then linear
// from row to row and never beyond the two rows' temperatures, then the last row's temperature. `ramping` tells whether e lies between two
// different row times (the set point is being interpolated).
float GetColumnSetpointAt(const CMethod& method, qint64 e, bool& ramping);

// The volume in ml pump `pump` (0 or 1) delivers in one run of the method plus `extraMinutes` at the
// method's base flow; 70 (a full syringe) for a method without run time or for another pump index.
float RefillVolume(const CMethod& method, int pump, float extraMinutes);
