// What each simulated pump drew through each valve port and sent out through each port, in order, so a
// test can assert what a procedure did with the liquid.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class LiquidRecord {
public:
    struct Move {
        int pump = 0;          // 0 or 1, as on the wire
        bool drawn = false;    // true: drawn into the syringe (refill); false: sent out (dispense)
        int port = 0;          // valve position the liquid passed (SimProtocol::Position; 9 while turning)
        double volumeMl = 0.0;
        double rateMlMin = 0.0;
        double startMs = 0.0;  // simulator time, from its creation
        double endMs = 0.0;
    };

    // Adds a piece of movement; it joins the pump's previous move when it carries it on without a break
    // (same direction, port and rate).
    void add(const Move& move);
    void clear();

    const std::vector<Move>& moves() const { return items; }
    std::vector<Move> movesOf(int pump) const;
    double drawnMl(int pump, int port) const { return totalMl(pump, true, port); }
    double sentMl(int pump, int port) const { return totalMl(pump, false, port); }
    // One line per move: "PUMP0 drew 3.000 ml from REAGENT at 70.000 ml/min",
    // "PUMP0 sent 3.000 ml to WASTE at 70.000 ml/min".
    QStringList lines(int pump) const;
    static QString describe(const Move& move);

private:
    double totalMl(int pump, bool drawn, int port) const;

    std::vector<Move> items;
    int lastOf[2] = {-1, -1};
};
