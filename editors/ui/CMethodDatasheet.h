// The method datasheet: one page with the method's name, when and by whom it was printed, its ten
// settings as typed and its pump and column timetables.
#pragma once

#include "editors/ui/CPrintPage.h"

class CMethod;

class CMethodDatasheet : public CPrintPage {
public:
    using CPrintPage::CPrintPage;

    // Prints the method on the printer the operator chooses. True when the page was printed; a
    // cancelled print dialog prints nothing and shows nothing.
    bool PrintMethodDatasheet(const CMethod& method);
    // The tables from the position; each returns the y below its last row (the position's y when the
    // time list is empty, with nothing drawn).
    int PrintMethodTimetable(const PrintItem& position, const QStringList& times, const QStringList& pump1Flows,
                             const QStringList& pump2Flows);
    int PrintColumnTimetable(const PrintItem& position, const QStringList& times, const QStringList& temperatures);

private:
    void drawPage(const CMethod& method);
};
