// The sequence datasheet: one page with the sequence's name, when and by whom it was printed, and its
// lines, each a method and its number of runs.
#pragma once

#include "editors/ui/CPrintPage.h"

class CSequence;

class CSequenceDatasheet : public CPrintPage {
public:
    using CPrintPage::CPrintPage;

    // Prints the sequence on the printer the operator chooses. True when the page was printed; a
    // cancelled print dialog prints nothing and shows nothing.
    bool PrintSequenceDatasheet(const CSequence& sequence);
    // The table of lines from the position: the y below its last row (the position's y when there are
    // no lines, with nothing drawn).
    int PrintSequenceMethods(const PrintItem& position, const QStringList& methodNames, const QStringList& repeats);

private:
    void drawPage(const CSequence& sequence);
};
