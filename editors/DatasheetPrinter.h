// Printing the one-page datasheet of a method or a sequence: what the main frame's Print commands and
// the editors' Print buttons call. The printing code implements it.
#pragma once

class CMethod;
class CSequence;

class DatasheetPrinter {
public:
    virtual ~DatasheetPrinter() = default;
    // True when the page was printed (false when the operator cancelled or the printer failed).
    virtual bool PrintMethodDatasheet(const CMethod& method) = 0;
    virtual bool PrintSequenceDatasheet(const CSequence& sequence) = 0;
};
