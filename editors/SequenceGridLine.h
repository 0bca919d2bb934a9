// One line of the sequence editor's grid as the operator typed it: the method name and the runs text.
#pragma once

#include <QList>
#include <QString>

struct SequenceGridLine {
    QString methodName;
    QString runs;
};

using SequenceGridLines = QList<SequenceGridLine>;
