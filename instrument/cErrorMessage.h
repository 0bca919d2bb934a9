// One instrument error message of the error monitor, and the monitor's list of them.
#pragma once

#include <QList>
#include <QString>

struct cErrorMessage {
    // Values of state.
    enum State { Clear = 0, Raised = 1, Shown = 2 };

    QString text;
    qint32 state = Clear;   // raised and not yet shown in the error list, or shown there
    qint32 id = 0;          // orders the messages by severity for the banner
    bool critical = false;  // of the kind that disables the instrument
    bool latched = false;   // raised or seen since the program started; never cleared
    qint32 code = 0;        // group code
    // Written to the journal since it was last raised, so that one raising gives one journal entry
    // whether it was journaled while the error list was open or when the list collected it.
    bool journaled = false;
};

// Addressed by position from 0, in the order the messages were added.
using cErrorMessages = QList<cErrorMessage>;
