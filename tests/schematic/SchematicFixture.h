// A banner that records what the schematic's paint asked of it, and instrument values for a schematic
// that is running normally.
#pragma once

#include "console/SchematicValues.h"
#include "console/ui/SchematicBanner.h"

#include <QColor>
#include <QImage>

class FakeBanner : public SchematicBanner {
public:
    bool isBannerDue(bool wholePicturePending) override
    {
        ++asked;
        return wholePicturePending || changed;
    }
    QString bannerText() const override { return text; }
    int bannerType() const override { return type; }
    void bannerDrawn() override
    {
        changed = false;
        ++drawn;
    }
    void show(const QString& t, int ty)
    {
        text = t;
        type = ty;
        changed = true;
    }

    QString text;
    int type = 0;
    bool changed = false;
    int asked = 0;
    int drawn = 0;
};

inline SchematicValues runningValues(bool singlePump)
{
    SchematicValues v;
    v.singlePump = singlePump;
    v.pumps[0] = {100.0f, 1.5f, 35.0f, true, 2, false};
    v.pumps[1] = {300.0f, 0.5f, 70.0f, true, 2, false};
    v.valves = {1, 5};
    v.column = {30.0f, 40.0f, true};
    v.reactor = {90.0f, 100.0f, false};
    return v;
}

inline QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}
