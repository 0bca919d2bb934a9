// Building the fonts of the schematic and the printouts.
#include "platform/ui/GdiFont.h"

#include <QFontMetricsF>
#include <QHash>
#include <QtMath>
#include <tuple>

QFont GdiFont::make(int height, int width, int weight)
{
    // Measuring a font takes longer than drawing an element, so each one is built once.
    static QHash<quint64, QFont> fonts;
    // The key packs height, width and weight into 16 bits each, height highest, so each
    // combination is built once and cached for the rest of the run.
    const quint64 key = (quint64(quint16(height)) << 32) | (quint64(quint16(width)) << 16) | quint16(weight);
    auto found = fonts.constFind(key);
    if (found != fonts.constEnd())
        return *found;
    QFont font = build(height, width, weight);
    fonts.insert(key, font);
    return font;
}

QFont GdiFont::build(int height, int width, int weight)
{
    QFont font;
    font.setFamilies({"Arial", "Liberation Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setWeight(weight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(qBound(1, weight, 1000)));

    constexpr qreal probe = 100.0;
    font.setPixelSize(int(probe));
    const QFontMetricsF probeMetrics(font);
    const qreal cell = probeMetrics.ascent() + probeMetrics.descent();
    // The pixel size is scaled from a 100-pixel probe: a cell of 115 at the probe turns height 23
    // into 23 * 100 / 115 = 20 pixels, and never less than 1.
    const int pixels = qMax(1, qRound(height * probe / (cell > 0 ? cell : probe)));
    font.setPixelSize(pixels);

    if (width > 0) {
        const qreal average = QFontMetricsF(font).averageCharWidth();
        if (average > 0)
            font.setStretch(qBound(1, qRound(100.0 * width / average), 4000));
    }
    return font;
}
