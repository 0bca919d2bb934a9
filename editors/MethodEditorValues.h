// The method editor's values as its pages hold them (ten setting texts, the flush flag, the rows of the
// two timetables), and how they become the record the store saves, the record's log line, and back.
#pragma once

#include "records/CMethod.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The ten setting fields of the settings page, in the page's order.
enum class MethodField : int {
    Runtime,
    EquilTime,
    ColumnT,
    ColumnD,
    ReactorT,
    ReactorV,
    Pump1Flow,
    Reagent1D,
    Pump2Flow,
    Reagent2D,
};
inline constexpr int MethodFieldCount = 10;

// The record's text member that holds the field.
QString CMethod::* methodFieldMember(MethodField field);

struct MethodEditorValues {
    std::array<QString, MethodFieldCount> settings;
    bool flushMethod = false;
    // Pump timetable rows: time, P1, P2. Column timetable rows: time, temperature. A row may have
    // fewer cells than columns; the missing ones are empty.
    QList<QStringList> pumpRows;
    QList<QStringList> columnRows;

    QString& operator[](MethodField field) { return settings[static_cast<int>(field)]; }
    const QString& operator[](MethodField field) const { return settings[static_cast<int>(field)]; }
};

// The record to store under `name`: the texts exactly as typed, the flush flag, every timetable row
// (also rows with empty cells: the store leaves out those without a time), every number 0 and the
// power-cooling flag false.
CMethod BuildMethodRecord(const QString& name, const MethodEditorValues& values);
// What the pages show of a loaded record: its texts and flag, its timetable rows in stored order.
MethodEditorValues EditorValuesOf(const CMethod& record);
// The log line of one save: "#EditMethods: SaveMethod(success): name|RunTime ...|...|".
QString SaveMethodLogLine(bool succeeded, const CMethod& record);
