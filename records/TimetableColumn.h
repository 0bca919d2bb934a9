// One column of a method timetable: the texts as the operator typed them and, after a load from the
// method store, the number parsed from each text at the same position.
#pragma once

#include <QList>
#include <QStringList>

struct TimetableColumn {
    QStringList texts;
    QList<float> values;

    void clear()
    {
        texts.clear();
        values.clear();
    }
};
