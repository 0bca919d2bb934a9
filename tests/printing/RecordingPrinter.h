// A printer that records what is drawn on it: a print engine with a page of a chosen size at 600 dpi,
// and a paint engine that writes down every text, rectangle and image with the pen, brush, background
// and font it was drawn with. The record outlives the printer, which the page deletes when it ends.
#pragma once

#include <QFont>
#include <QImage>
#include <QMap>
#include <QPaintEngine>
#include <QPen>
#include <QPrintEngine>
#include <QPrinter>
#include <QTextItem>

#include <memory>
#include <vector>

struct PageRecord {
    enum Kind { Text, Rect, Image, Other };
    struct Drawn {
        Kind kind = Other;
        QRectF rect;          // Text: the text's cell (top-left at its position); Rect: the rectangle; Image: the target
        QString text;
        QFont font;
        qreal cellHeight = 0; // Text: ascent plus descent in printer pixels
        QPen pen;
        QBrush brush;
        // Text: opaque when the painter filled the text's cell with the background brush before it.
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        QBrush background;
        QRectF source;        // Image: the source rectangle
        QImage image;
        bool smooth = false;  // Image: drawn with smoothing
    };

    bool begun = false;
    bool ended = false;
    QString documentName;
    std::vector<Drawn> drawn;

    std::vector<Drawn> of(Kind kind) const
    {
        std::vector<Drawn> found;
        for (const Drawn& d : drawn)
            if (d.kind == kind)
                found.push_back(d);
        return found;
    }
    QStringList texts() const
    {
        QStringList found;
        for (const Drawn& d : of(Text))
            found << d.text;
        return found;
    }
};

class RecordingEngine : public QPaintEngine, public QPrintEngine {
public:
    RecordingEngine(std::shared_ptr<PageRecord> record, QSize page, bool beginWorks, bool endWorks)
        : QPaintEngine(AllFeatures), record(std::move(record)), page(page), beginWorks(beginWorks), endWorks(endWorks)
    {
    }

    // Paint engine.
    bool begin(QPaintDevice*) override
    {
        record->begun = beginWorks;
        record->documentName = properties.value(PPK_DocumentName).toString();
        return beginWorks;
    }
    bool end() override
    {
        record->ended = true;
        return endWorks;
    }
    void updateState(const QPaintEngineState& state) override
    {
        const QPaintEngine::DirtyFlags flags = state.state();
        if (flags & DirtyPen)
            pen = state.pen();
        if (flags & DirtyBrush)
            brush = state.brush();
        if (flags & DirtyHints)
            hints = state.renderHints();
    }
    void drawTextItem(const QPointF& baseline, const QTextItem& item) override
    {
        PageRecord::Drawn d = current(PageRecord::Text);
        d.text = item.text();
        d.font = item.font();
        d.cellHeight = item.ascent() + item.descent();
        d.rect = QRectF(baseline.x(), baseline.y() - item.ascent(), item.width(), d.cellHeight);
        // The painter draws an opaque text's background itself, as a rectangle over the text's cell
        // just before the text.
        if (!record->drawn.empty()) {
            const PageRecord::Drawn& before = record->drawn.back();
            if (before.kind == PageRecord::Rect && before.pen.style() == Qt::NoPen &&
                qAbs(before.rect.left() - d.rect.left()) < 0.5 && qAbs(before.rect.top() - d.rect.top()) < 0.5) {
                d.backgroundMode = Qt::OpaqueMode;
                d.background = before.brush;
                record->drawn.pop_back();
            }
        }
        record->drawn.push_back(d);
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawRects(QRectF(rects[i]));
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawRects(rects[i]);
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        PageRecord::Drawn d = current(PageRecord::Image);
        d.rect = target;
        d.source = source;
        d.image = image;
        d.smooth = hints.testFlag(QPainter::SmoothPixmapTransform);
        record->drawn.push_back(d);
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }
    void drawPath(const QPainterPath&) override { record->drawn.push_back(current(PageRecord::Other)); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { record->drawn.push_back(current(PageRecord::Other)); }
    void drawLines(const QLineF*, int) override { record->drawn.push_back(current(PageRecord::Other)); }
    QPaintEngine::Type type() const override { return QPaintEngine::User; }

    // Print engine.
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { properties[key] = value; }
    QVariant property(PrintEnginePropertyKey key) const override { return properties.value(key); }
    bool newPage() override
    {
        record->drawn.push_back(current(PageRecord::Other)); // a second page is never asked for
        return true;
    }
    bool abort() override { return true; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return page.width();
        case QPaintDevice::PdmHeight:
            return page.height();
        case QPaintDevice::PdmWidthMM:
            return page.width() * 254 / 6000;
        case QPaintDevice::PdmHeightMM:
            return page.height() * 254 / 6000;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return 600;
        case QPaintDevice::PdmNumColors:
            return 0x1000000;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }

private:
    PageRecord::Drawn current(PageRecord::Kind kind) const
    {
        PageRecord::Drawn d;
        d.kind = kind;
        d.pen = pen;
        d.brush = brush;
        return d;
    }
    void drawRects(const QRectF& rect)
    {
        PageRecord::Drawn d = current(PageRecord::Rect);
        d.rect = rect;
        record->drawn.push_back(d);
    }

    std::shared_ptr<PageRecord> record;
    QSize page;
    bool beginWorks;
    bool endWorks;
    QMap<int, QVariant> properties;
    QPen pen;
    QBrush brush;
    QPainter::RenderHints hints;
};

class RecordingPrinter : public QPrinter {
public:
    RecordingPrinter(std::shared_ptr<PageRecord> record, QSize page, bool beginWorks = true, bool endWorks = true)
        : engine(std::move(record), page, beginWorks, endWorks)
    {
        setEngines(&engine, &engine);
    }

private:
    RecordingEngine engine;
};
