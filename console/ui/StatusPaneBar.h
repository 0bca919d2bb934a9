// The main window's status bar: four sunken panes whose right edges are fixed pixel positions in the
// window (the last one runs to the right border), each showing one line of text.
#pragma once

#include <QString>
#include <QWidget>
#include <array>

class StatusPaneBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Count = 4;

    explicit StatusPaneBar(QWidget* parent = nullptr);

    // Right edges in the window's coordinates; -1 for a pane that runs to the right border.
    void setEdges(const std::array<int, Count>& edges);
    std::array<int, Count> edges() const { return paneEdges; }
    void setText(int pane, const QString& text);
    QString text(int pane) const;
    // The pane's rectangle in this widget's coordinates.
    QRect paneRect(int pane) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<int, Count> paneEdges {-1, -1, -1, -1};
    std::array<QString, Count> texts;
};
