// Making a stored sequence the current one of the run engine: what the Load Sequence dialog and the
// sequence editor's Load call once every method of the sequence was found. The application object
// implements it.
#pragma once

#include <QString>

class SequenceLoader {
public:
    virtual ~SequenceLoader() = default;
    // Hands the sequence to the main frame, which loads it into the run engine; true when it was.
    virtual bool SetDefaultSequence(QString name) = 0;
};
