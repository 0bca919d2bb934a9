// The banner state the schematic's paint reads: whether the band must be drawn now (which also removes
// an expired text), its text and colour type, and the notice that the band has been drawn.
#pragma once

#include <QString>

class SchematicBanner {
public:
    virtual ~SchematicBanner() = default;
    // `wholePicturePending`: no whole picture has been painted since the last full repaint.
    virtual bool isBannerDue(bool wholePicturePending) = 0;
    virtual QString bannerText() const = 0;
    virtual int bannerType() const = 0;
    virtual void bannerDrawn() = 0;
};
