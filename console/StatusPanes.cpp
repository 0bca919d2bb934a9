// Status pane texts and edges.
#include "console/StatusPanes.h"

StatusPanes::Edges StatusPanes::ComputeEdges(int clientWidth)
{
    // The third factor is the double just below 0.65, so a width of 1000 gives 649.
    const double width = clientWidth;
    return {qint32(width * 0.2), qint32(width * 0.35), qint32(width * 0.6499999999999999), -1};
}

void StatusPanes::setText(int pane, const QString& text)
{
    if (pane < 0 || pane >= Count)
        return;
    texts[size_t(pane)] = text;
    if (listener)
        listener->paneTextChanged(pane, text);
}

QString StatusPanes::text(int pane) const
{
    return pane >= 0 && pane < Count ? texts[size_t(pane)] : QString();
}

void StatusPanes::setEdges(const Edges& edges)
{
    paneEdges = edges;
    if (listener)
        listener->paneEdgesChanged(edges);
}
