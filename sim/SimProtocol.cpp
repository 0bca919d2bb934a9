// Port names of the simulated instrument's valves.
#include "sim/SimProtocol.h"

QString SimProtocol::portName(int position)
{
    switch (position) {
    case Home: return QStringLiteral("HOME");
    case Reagent: return QStringLiteral("REAGENT");
    case Flush: return QStringLiteral("FLUSH");
    case NotUsed: return QStringLiteral("NOT USED");
    case Waste: return QStringLiteral("WASTE");
    case Reactor: return QStringLiteral("REACTOR");
    case ValveLost: return QStringLiteral("VALVE LOST");
    case Moving: return QStringLiteral("VALVE MOVING");
    // Any other number, such as 7, 8 or 10, has no name and comes out as PORT followed by the
    // number, for example PORT 7.
    default: return QString::asprintf("PORT %d", position);
    }
}
