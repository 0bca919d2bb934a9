// The sequence record the editor stores from its grid, and the log line of the save.
#pragma once

#include "editors/SequenceGridLine.h"

#include <QString>

class CSequence;

// Every line goes in, in grid order, also one without a method name (the store keeps only lines
// that name a method).
CSequence BuildSequenceRecord(const QString& name, const SequenceGridLines& lines);

// "#EditSequence: SaveSequence(success): name|" (or "failed"), then "|method|runs|" per line and a
// closing "|".
QString SaveSequenceLogLine(bool stored, const CSequence& record);
