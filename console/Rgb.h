// A colour of the schematic as three bytes, and the colours the schematic is drawn in. Plain values, so
// the schematic's geometry can name its colours without the graphics library.
#pragma once

#include <QtGlobal>

struct Rgb {
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;

    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

namespace SchematicColour {
inline constexpr Rgb PanelGrey {240, 240, 240};
inline constexpr Rgb DarkGrey {112, 112, 112};
inline constexpr Rgb LightGrey {208, 208, 208};
inline constexpr Rgb Blue {51, 153, 255};
inline constexpr Rgb Orange {255, 153, 0};
inline constexpr Rgb Red {255, 0, 0};
inline constexpr Rgb Green {0, 221, 0};
inline constexpr Rgb White {255, 255, 255};
inline constexpr Rgb Black {0, 0, 0};
}
