// Where the schematic's elements stand in its two layouts, one for a one-pump and one for a two-pump
// instrument, in client pixels of the view (each point the element's top left corner).
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

struct SchematicLayout {
    // A grey header box with its white labels (each at an offset from the box's corner).
    struct Header {
        QRect box;
        std::vector<std::pair<QPoint, QString>> labels;
    };
    // A blue tile with the pump's number.
    struct Tile {
        QPoint at;
        int number = 0;
    };

    static SchematicLayout forPumps(bool singlePump);

    bool twoPumps = false;
    std::vector<Tile> tiles;
    std::vector<Header> headers;         // pump headers, then reactor and column headers
    std::vector<QRect> pumpBackgrounds;
    QRect reactorBox;
    QPoint reactorPanel;
    QRect columnBox;
    QPoint columnPanel;
    bool stackedTemperatures = false;    // the values under each other (two pumps) or side by side
    // Index 0 pump 1, index 1 pump 2 (unused on the one-pump layout).
    std::array<QPoint, 2> gauge;
    std::array<QPoint, 2> syringe;
    std::array<QPoint, 2> valve;
};
