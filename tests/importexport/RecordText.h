// Records as tests write them and as one text for comparisons, and the bytes of an export file for a
// text; shared by the import and export tests and the import fuzz.
#pragma once

#include "records/CMethod.h"
#include "records/CSequence.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <ostream>
#include <utility>
#include <vector>

// The bytes of an export file for a text, two bytes per code unit, low byte first.
inline QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Every field of a record on one line each, timetable rows and sequence lines as they pair up.
inline QString describe(const CMethod& m)
{
    QString out = "name=" + m.MethodName + "\n";
    const std::pair<const char*, const QString*> texts[] = {
        {"ColumnT", &m.ColumnT},     {"ColumnD", &m.ColumnD},     {"ReactorT", &m.ReactorT},
        {"ReactorV", &m.ReactorV},   {"Reagent1D", &m.Reagent1D}, {"Reagent2D", &m.Reagent2D},
        {"Runtime", &m.Runtime},     {"EquilTime", &m.EquilTime}, {"Pump1Flow", &m.Pump1Flow},
        {"Pump2Flow", &m.Pump2Flow},
    };
    for (const auto& [key, text] : texts)
        out += QString(key) + "=" + *text + "\n";
    out += QString("flushMethod=%1 powerCoolingMethod=%2\n").arg(m.flushMethod).arg(m.powerCoolingMethod);
    out += QString("pump rows %1/%2/%3\n").arg(m.PumpTimeTT.texts.size()).arg(m.Pump1FlowTT.texts.size()).arg(m.Pump2FlowTT.texts.size());
    for (qsizetype i = 0; i < m.PumpTimeTT.texts.size(); ++i)
        out += "pump " + m.PumpTimeTT.texts[i] + "|" + m.Pump1FlowTT.texts.value(i) + "|" + m.Pump2FlowTT.texts.value(i) + "\n";
    out += QString("column rows %1/%2\n").arg(m.ColumnTimeTT.texts.size()).arg(m.ColumnTempTT.texts.size());
    for (qsizetype i = 0; i < m.ColumnTimeTT.texts.size(); ++i)
        out += "column " + m.ColumnTimeTT.texts[i] + "|" + m.ColumnTempTT.texts.value(i) + "\n";
    return out;
}

inline QString describe(const CSequence& s)
{
    QString out = "name=" + s.SequenceName + QString(" lines %1/%2\n").arg(s.MethodNames.size()).arg(s.RepeatTexts.size());
    for (qsizetype i = 0; i < s.MethodNames.size(); ++i)
        out += "line " + s.MethodNames[i] + "|" + s.RepeatTexts.value(i) + "\n";
    return out;
}

// A method as a test writes it: the name and then key=value pairs of its texts.
struct MethodTexts {
    explicit MethodTexts(QString name = {}, bool flush = false, bool powerCooling = false)
        : name(std::move(name)), flush(flush), powerCooling(powerCooling)
    {
    }

    QString name;
    QString ColumnT, ColumnD, ReactorT, ReactorV, Reagent1D, Reagent2D, Runtime, EquilTime, Pump1Flow, Pump2Flow;
    bool flush = false;
    bool powerCooling = false;
    // Rows of (time, pump 1 flow, pump 2 flow) and (time, temperature).
    std::vector<std::array<QString, 3>> pumpRows;
    std::vector<std::array<QString, 2>> columnRows;
};

inline CMethod makeMethod(const MethodTexts& t)
{
    CMethod m;
    m.MethodName = t.name;
    m.ColumnT = t.ColumnT;
    m.ColumnD = t.ColumnD;
    m.ReactorT = t.ReactorT;
    m.ReactorV = t.ReactorV;
    m.Reagent1D = t.Reagent1D;
    m.Reagent2D = t.Reagent2D;
    m.Runtime = t.Runtime;
    m.EquilTime = t.EquilTime;
    m.Pump1Flow = t.Pump1Flow;
    m.Pump2Flow = t.Pump2Flow;
    m.flushMethod = t.flush;
    m.powerCoolingMethod = t.powerCooling;
    for (const auto& [time, flow1, flow2] : t.pumpRows) {
        m.PumpTimeTT.texts << time;
        m.Pump1FlowTT.texts << flow1;
        m.Pump2FlowTT.texts << flow2;
    }
    for (const auto& [time, temperature] : t.columnRows) {
        m.ColumnTimeTT.texts << time;
        m.ColumnTempTT.texts << temperature;
    }
    return m;
}

inline CSequence makeSequence(const QString& name, const std::vector<std::pair<QString, QString>>& lines)
{
    CSequence s;
    s.SequenceName = name;
    for (const auto& [method, repeat] : lines) {
        s.MethodNames << method;
        s.RepeatTexts << repeat;
    }
    return s;
}
