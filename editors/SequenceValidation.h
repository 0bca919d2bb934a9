// The check of the sequence editor's lines before they are stored: at least one line, every named
// method stored, a flush method only on the last line, and a positive number of runs on every line
// that names a method.
#pragma once

#include "editors/SequenceGridLine.h"

#include <QString>

#include <functional>

// What the check needs to know of a method the store was asked for.
enum class StoredMethod { Missing, Ordinary, Flush };

using StoredMethodLookup = std::function<StoredMethod(const QString& methodName)>;

// Appends one error line per failed check to `ErrorText`, in the order of the lines; true when it
// appended nothing. Lines with an empty method name are skipped whole. The runs are read as the whole
// number at the start of the text.
bool ValidateSequenceLines(const SequenceGridLines& lines, const StoredMethodLookup& lookup, QString& ErrorText);
