// The status panes.
#include "console/ui/StatusPaneBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

StatusPaneBar::StatusPaneBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatusPaneBar::setEdges(const std::array<int, Count>& edges)
{
    paneEdges = edges;
    // The whole bar is updated, because one moved edge changes two panes.
    update();
}

void StatusPaneBar::setText(int pane, const QString& text)
{
    // A pane out of range, or a text equal to the one shown, changes nothing. A new text repaints
    // only its own pane.
    if (pane < 0 || pane >= Count || texts[pane] == text)
        return;
    texts[pane] = text;
    update(paneRect(pane));
}

QString StatusPaneBar::text(int pane) const
{
    return pane >= 0 && pane < Count ? texts[pane] : QString();
}

QRect StatusPaneBar::paneRect(int pane) const
{
    if (pane < 0 || pane >= Count)
        return {};
    // The edges are the window's; this widget may sit a few pixels in from the window's left side.
    const int offset = window() ? mapTo(window(), QPoint(0, 0)).x() : 0;
    // A negative edge runs to the widget's width. Any other edge is moved into widget coordinates
    // and clamped to [0, width]. For example, offset 4, edge 200 and width 600 give 196.
    auto edge = [&](int i) { return paneEdges[i] < 0 ? width() : qBound(0, paneEdges[i] - offset, width()); };
    const int left = pane == 0 ? 0 : edge(pane - 1);
    // A right edge left of the left one gives a pane of zero width instead of a negative one,
    // which paintEvent then skips.
    const int right = qMax(left, edge(pane));
    return QRect(left, 0, right - left, height());
}

QSize StatusPaneBar::sizeHint() const
{
    // The height is one text line plus 8 pixels for the frame and its margins.
    return QSize(200, fontMetrics().height() + 8);
}

QSize StatusPaneBar::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height() + 8);
}

void StatusPaneBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < Count; ++i) {
        // Each frame is 1 pixel in at the top and bottom, and 2 pixels short on the right, which
        // leaves a gap before the next pane.
        const QRect r = paneRect(i).adjusted(0, 1, -2, -1);
        if (r.width() <= 0)
            continue;
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = r;
        frame.lineWidth = 1;
        frame.midLineWidth = 0;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        painter.setPen(palette().color(QPalette::WindowText));
        // The text sits 3 pixels in on the left and 2 on the right, on one line.
        painter.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts[i]);
    }
}
