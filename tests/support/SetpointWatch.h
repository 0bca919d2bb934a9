// Reads the simulated instrument's set points after every exchange and keeps each one beyond the limits
// the method editor allows: the column (30-75 °C) and reactor (30-130 °C) heater set points, where 0 is
// the heaters' off value, and the flow of a pump delivering through the reactor (0.05-1.5 ml/min). The
// limits are written here from the editor's table, not taken from the program. The one other value let
// pass is -1000 with control off: the program's value for a set point the instrument has not reported
// yet, which the heater-off commands of the start-up carry.
#pragma once

#include "sim/SimProtocol.h"
#include "sim/SimulatedInstrument.h"

#include <QString>
#include <QStringList>
#include <algorithm>

class SetpointWatch {
public:
    // Without `deliveries` only the heaters are watched: where maintenance procedures run, pumps go
    // through the reactor at their own speeds, which no method sets.
    enum What { HeatersAndDeliveries, HeatersOnly };
    explicit SetpointWatch(SimulatedInstrument& instrument, What what = HeatersAndDeliveries)
        : sim(instrument), deliveries(what == HeatersAndDeliveries)
    {
        sim.setExchangeObserver([this] { look(); });
    }
    ~SetpointWatch() { sim.setExchangeObserver({}); }
    SetpointWatch(const SetpointWatch&) = delete;
    SetpointWatch& operator=(const SetpointWatch&) = delete;

    // "after exchange N: <what> <value>", one line for each exchange that left a set point beyond them.
    const QStringList& beyondLimits() const { return found; }
    int exchanges() const { return count; }
    // The highest values seen, so that a test can show the watch saw what the instrument was given.
    double highestColumnSetpoint() const { return column; }
    double highestReactorSetpoint() const { return reactor; }
    double highestDeliveryFlow() const { return delivery; }

private:
    void look()
    {
        ++count;
        const SimulatedHeater& columnHeater = sim.heater(SimProtocol::ColumnHeater);
        const SimulatedHeater& reactorHeater = sim.heater(SimProtocol::ReactorHeater);
        const double c = columnHeater.setpoint();
        const double r = reactorHeater.setpoint();
        column = std::max(column, c);
        reactor = std::max(reactor, r);
        if (!allowed(columnHeater) && !(c >= 30 && c <= 75))
            note("column set point", c);
        if (!allowed(reactorHeater) && !(r >= 30 && r <= 130))
            note("reactor set point", r);
        for (int p = 0; deliveries && p < 2; ++p) {
            const SimulatedPump& pump = sim.pump(p);
            if (pump.motion() != SimulatedPump::Motion::Dispensing || sim.valve(p).outletPort() != SimProtocol::Reactor)
                continue;
            delivery = std::max(delivery, pump.rate());
            if (!(pump.rate() >= 0.05 && pump.rate() <= 1.5))
                note(QString("pump %1 delivering at").arg(p + 1), pump.rate());
        }
    }
    static bool allowed(const SimulatedHeater& heater)
    {
        return heater.setpoint() == 0 || (heater.setpoint() == -1000 && !heater.controlOn());
    }
    void note(const QString& what, double value)
    {
        found << QString("after exchange %1: %2 %3").arg(count).arg(what).arg(value);
    }

    SimulatedInstrument& sim;
    const bool deliveries;
    QStringList found;
    int count = 0;
    double column = 0;
    double reactor = 0;
    double delivery = 0;
};
