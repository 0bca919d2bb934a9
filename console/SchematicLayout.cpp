// The schematic's two layouts.
#include "console/SchematicLayout.h"

namespace {

SchematicLayout::Header header(QRect box, std::vector<std::pair<QPoint, QString>> labels)
{
    return SchematicLayout::Header {box, std::move(labels)};
}

std::vector<std::pair<QPoint, QString>> pumpLabels(int pressure, int pump, int valve)
{
    // Each x is an offset into its header box; every label sits 5 pixels down.
    return {{QPoint(pressure, 5), "PRESSURE"}, {QPoint(pump, 5), "PUMP"}, {QPoint(valve, 5), "VALVE"}};
}

}

SchematicLayout SchematicLayout::forPumps(bool singlePump)
{
    SchematicLayout l;
    // One pump: a full-width pump row on top, with reactor and column side by side below. Index 1
    // of gauge, syringe and valve stays a default point.
    if (singlePump) {
        l.twoPumps = false;
        l.headers = {
            header(QRect(5, 10, 671, 30), pumpLabels(87, 321, 541)),
            header(QRect(5, 180, 328, 30), {{QPoint(134, 5), "REACTOR"}}),
            header(QRect(347, 180, 328, 30), {{QPoint(136, 5), "COLUMN"}}),
        };
        l.pumpBackgrounds = {QRect(5, 39, 671, 127)};
        l.reactorBox = QRect(5, 209, 328, 127);
        l.reactorPanel = QPoint(40, 209);
        l.columnBox = QRect(347, 209, 328, 127);
        l.columnPanel = QPoint(398, 209);
        l.stackedTemperatures = false;
        l.gauge = {QPoint(80, 50), QPoint()};
        l.syringe = {QPoint(260, 50), QPoint()};
        l.valve = {QPoint(526, 50), QPoint()};
        return l;
    }
    l.twoPumps = true;
    // Two pumps: pump 2's tile heads the top row. Index 0 (pump 1) of each element sits in the
    // lower row at y 220 and index 1 in the upper row at y 50. Reactor and column stack in the
    // narrow right-hand column.
    l.tiles = {{QPoint(5, 10), 2}, {QPoint(5, 180), 1}};
    l.headers = {
        header(QRect(60, 10, 470, 30), pumpLabels(40, 225, 385)),
        header(QRect(60, 180, 470, 30), pumpLabels(40, 225, 385)),
        header(QRect(536, 10, 140, 30), {{QPoint(40, 5), "REACTOR"}}),
        header(QRect(536, 180, 140, 30), {{QPoint(42, 5), "COLUMN"}}),
    };
    l.pumpBackgrounds = {QRect(60, 39, 470, 127), QRect(60, 209, 470, 127)};
    l.reactorBox = QRect(536, 39, 140, 127);
    l.reactorPanel = QPoint(536, 39);
    l.columnBox = QRect(536, 209, 140, 127);
    l.columnPanel = QPoint(536, 209);
    l.stackedTemperatures = true;
    l.gauge = {QPoint(90, 220), QPoint(90, 50)};
    l.syringe = {QPoint(226, 220), QPoint(226, 50)};
    l.valve = {QPoint(426, 220), QPoint(426, 50)};
    return l;
}
