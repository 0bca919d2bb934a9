// The longest text a method or a sequence record may hold. The stores read every text back with room
// for 200 characters including the terminating null, so a longer one would be written and then never
// read again: a method whose name is longer would drop out of every sequence line that runs it.
#pragma once

#include <QStringList>

class CMethod;
class CSequence;

inline constexpr int RecordTextMaxLength = 199;

// Every text the record holds: its name, then (methods) the ten settings and every timetable cell, or
// (sequences) the method name and the runs text of every line.
QStringList RecordTexts(const CMethod& method);
QStringList RecordTexts(const CSequence& sequence);
// True when one of the texts is longer than RecordTextMaxLength characters.
bool HoldsOverlongText(const QStringList& texts);
