// The banner: a chromatogram trace over a band that fades from white (where the title lies over it)
// into the instrument's blue.
#include "registration/BrovikBanner.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The banner's size in pixels; the trace's zero line lies on Baseline, 10 pixels above the bottom.
constexpr int Width = 500;
constexpr int Height = 70;
constexpr double Baseline = 60.0;

struct Peak {
    double x;      // retention, in banner pixels
    double height; // in pixels above the baseline
    double sigma;  // width
};

constexpr Peak Peaks[] = {
    {214, 14, 4.0}, {252, 31, 5.0}, {284, 19, 3.5}, {326, 44, 6.0},
    {366, 25, 4.0}, {404, 50, 5.5}, {441, 20, 4.5}, {474, 9, 3.5},
};

// Adds one Gaussian bump per peak. At x = 404 the peak there gives 50 × exp(0) = 50, and its
// neighbours at 366 and 441 are over eight widths away and add almost nothing, so the trace rises
// about 50 pixels to y ≈ 10.
double signalAt(double x)
{
    double y = 0.0;
    for (const Peak& p : Peaks)
        y += p.height * std::exp(-0.5 * (x - p.x) * (x - p.x) / (p.sigma * p.sigma));
    return y;
}
}

QImage drawBrovikBanner()
{
    // RGB32 has no alpha channel; the band below covers every pixel, so nothing is left undefined.
    QImage image(Width, Height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Horizontal gradient: white over the first 32 percent (0 to 160 px), so the trace, which
    // starts at 170, begins just past the white part.
    QLinearGradient band(0, 0, Width, 0);
    band.setColorAt(0.00, QColor(255, 255, 255));
    band.setColorAt(0.32, QColor(255, 255, 255));
    band.setColorAt(0.50, QColor(196, 222, 238));
    band.setColorAt(0.78, QColor(52, 111, 156));
    band.setColorAt(1.00, QColor(24, 66, 104));
    painter.fillRect(image.rect(), band);

    QPainterPath trace;
    trace.moveTo(170, Baseline);
    // Half-pixel steps keep the narrow peaks smooth.
    for (double x = 170; x <= Width; x += 0.5)
        trace.lineTo(x, Baseline - signalAt(x));

    // The trace closed down to the baseline at the right edge and back to its start gives the
    // translucent fill under the curve.
    QPainterPath area = trace;
    area.lineTo(Width, Baseline);
    area.closeSubpath();
    painter.fillPath(area, QColor(255, 255, 255, 70));

    painter.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    // The half-pixel offset puts the 1-pixel line on one pixel row instead of smearing it over
    // two.
    painter.drawLine(QPointF(170, Baseline + 0.5), QPointF(Width, Baseline + 0.5));
    // The trace is drawn last so it lies over both the fill and the baseline.
    painter.setPen(QPen(QColor(255, 255, 255), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(trace);
    return image;
}
