// The liquid record of the simulated pumps.
#include "sim/LiquidRecord.h"

#include "sim/SimProtocol.h"

#include <cmath>

void LiquidRecord::add(const Move& move)
{
    // Empty or negative moves are dropped, as are pumps outside 0 and 1, the only slots of
    // `lastOf`.
    if (move.volumeMl <= 0.0 || move.pump < 0 || move.pump > 1)
        return;
    // The pump's own last move is used rather than the vector's last element, because the two
    // pumps' moves interleave.
    const int last = lastOf[move.pump];
    if (last >= 0) {
        Move& previous = items[size_t(last)];
        // Example: 1 ml from 0 to 100 ms, then 0.5 ml from 100 to 150 ms with the same direction,
        // port and rate, becomes one 1.5 ml move from 0 to 150 ms.
        if (previous.drawn == move.drawn && previous.port == move.port && previous.rateMlMin == move.rateMlMin
            && std::abs(previous.endMs - move.startMs) < 1e-6) {
            previous.volumeMl += move.volumeMl;
            previous.endMs = move.endMs;
            return;
        }
    }
    // Taken before `push_back`, the size is the new move's index.
    lastOf[move.pump] = int(items.size());
    items.push_back(move);
}

void LiquidRecord::clear()
{
    items.clear();
    // Both slots go back to -1 so the next `add` does not index the emptied vector.
    lastOf[0] = lastOf[1] = -1;
}

std::vector<LiquidRecord::Move> LiquidRecord::movesOf(int pump) const
{
    std::vector<Move> out;
    for (const Move& m : items) {
        if (m.pump == pump)
            out.push_back(m);
    }
    return out;
}

double LiquidRecord::totalMl(int pump, bool drawn, int port) const
{
    double sum = 0.0;
    for (const Move& m : items)
        sum += m.pump == pump && m.drawn == drawn && m.port == port ? m.volumeMl : 0.0;
    return sum;
}

QStringList LiquidRecord::lines(int pump) const
{
    QStringList out;
    for (const Move& m : items) {
        if (m.pump == pump)
            out << describe(m);
    }
    return out;
}

QString LiquidRecord::describe(const Move& m)
{
    return QString::asprintf("PUMP%d %s %.3f ml %s ", m.pump, m.drawn ? "drew" : "sent", m.volumeMl,
                             m.drawn ? "from" : "to")
        + SimProtocol::portName(m.port) + QString::asprintf(" at %.3f ml/min", m.rateMlMin);
}
