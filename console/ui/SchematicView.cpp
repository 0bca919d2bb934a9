// The main view.
#include "console/ui/SchematicView.h"

#include "console/SchematicValues.h"
#include "platform/Scheduler.h"

#include <QKeyEvent>
#include <QPainter>

SchematicView::SchematicView(Scheduler& scheduler, CScreenInstrument& screen, Hooks hooks, QWidget* parent)
    : QWidget(parent), scheduler(scheduler), hooks(std::move(hooks)), renderer(screen)
{
    setFocusPolicy(Qt::StrongFocus);
    // The buffer covers every pixel, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SchematicView::~SchematicView()
{
    // The timer is stopped before the view goes, because its callback captures this.
    scheduler.stopTimer(this, RefreshTimerId);
}

void SchematicView::StartRefreshTimer()
{
    scheduler.startTimer(this, RefreshTimerId, RefreshPeriodMs, [this] { OnRefreshTimer(); });
}

void SchematicView::OnRefreshTimer()
{
    // A running hook that is unset counts as not running.
    if (!hooks.running || !hooks.running())
        return;
    // With no buffer yet, as before the first showing, a refresh becomes a full repaint.
    if (renderer.image().isNull()) {
        RepaintSchematic();
        return;
    }
    const QRegion drawn = renderer.PaintSchematic(hooks.readValues());
    // Only the drawn part is invalidated. When nothing changed, no paint event follows.
    if (!drawn.isEmpty())
        update(drawn);
}

void SchematicView::RepaintSchematic()
{
    // A view of zero size keeps its old buffer. paintEvent repaints once there is a size.
    if (size().isEmpty())
        return;
    renderer.RepaintSchematic(hooks.readValues(), size(), devicePixelRatioF());
    update();
}

void SchematicView::paintEvent(QPaintEvent* event)
{
    const QImage& buffer = renderer.image();
    // A buffer that no longer matches the widget, as after a resize while hidden, is rebuilt
    // before it is copied.
    if (buffer.isNull() || buffer.deviceIndependentSize().toSize() != size())
        renderer.RepaintSchematic(hooks.readValues(), size(), devicePixelRatioF());
    QPainter painter(this);
    const qreal ratio = renderer.image().devicePixelRatio();
    for (const QRect& r : event->region())
        painter.drawImage(r, renderer.image(), QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

void SchematicView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A hidden view is repainted by showEvent instead.
    if (isVisible())
        RepaintSchematic();
}

void SchematicView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RepaintSchematic();
}

void SchematicView::keyPressEvent(QKeyEvent* event)
{
    // Only keys held down count: a Ctrl or Alt whose toggle state is on is not pressed.
    constexpr Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
    // The test only asks that both Ctrl and Alt be among the modifiers, so Ctrl+Alt+Shift+D opens
    // the diagnostics too.
    if (event->key() == Qt::Key_D && (event->modifiers() & both) == both && hooks.showDiagnostics)
        hooks.showDiagnostics();
    // The key goes on to the base class in every case.
    QWidget::keyPressEvent(event);
}
