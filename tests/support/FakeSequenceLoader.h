// The application's side of loading a sequence, for tests: records every name it is handed and answers
// as told.
#pragma once

#include "editors/SequenceLoader.h"

#include <QStringList>

class FakeSequenceLoader : public SequenceLoader {
public:
    bool SetDefaultSequence(QString name) override
    {
        loaded << name;
        return result;
    }

    QStringList loaded;
    bool result = true;
};
