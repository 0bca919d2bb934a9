// The four panes of the main window's status bar: their texts and right edges. The frame writes them;
// the window shows them at the edges and follows every change.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

class StatusPanes {
public:
    static constexpr int Count = 4;
    using Edges = std::array<qint32, Count>;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void paneTextChanged(int pane, const QString& text) = 0;
        virtual void paneEdgesChanged(const Edges& edges) = 0;
    };

    // Right edges of panes 0-2 for a client width (each product truncated toward zero), -1 for pane 3,
    // which reaches the right border.
    static Edges ComputeEdges(int clientWidth);

    void setListener(Listener* listener) { this->listener = listener; }

    // Panes outside 0-3 are ignored.
    void setText(int pane, const QString& text);
    QString text(int pane) const;
    void setEdges(const Edges& edges);
    const Edges& edges() const { return paneEdges; }

private:
    std::array<QString, Count> texts;
    Edges paneEdges {0, 0, 0, -1};
    Listener* listener = nullptr;
};
