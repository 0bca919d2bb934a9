// The settings page of the method editor.
#include "editors/ui/CMethodEditTab1.h"

#include "editors/MethodValidation.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "platform/ui/DialogUnits.h"
#include "records/RecordTextLimit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace {

struct FieldPlace {
    const char* label;
    int y;     // dialog units
    int width; // dialog units
};

// In the page's order, as MethodField counts.
const FieldPlace Places[MethodFieldCount] = {
    {"Runtime, min", 7, 46},
    {"Equilibration time, min", 27, 46},
    {"Column t, \u00B0C", 49, 46},
    {"Column Type", 70, 87},
    {"Reactor t, \u00B0C", 91, 46},
    {"Reactor Volume, ml", 112, 46},
    {"Pump1 Flow Rate\nml/min", 133, 46},
    {"Reagent 1", 155, 46},
    {"Pump2 Flow Rate\nml/min", 176, 46},
    {"Reagent 2", 196, 46},
};

constexpr int FieldX = 89;
constexpr int FieldHeight = 14;
constexpr int LabelX = 2;
constexpr int LabelGap = 3;

} // namespace

CMethodEditTab1::CMethodEditTab1(const PlatformServices& services, const CConfiguration& configuration, QWidget* parent)
    : QWidget(parent), services(services), configuration(configuration)
{
    for (int i = 0; i < MethodFieldCount; ++i) {
        auto* edit = new QLineEdit(this);
        // The store reads no longer text back.
        edit->setMaxLength(RecordTextMaxLength);
        edit->installEventFilter(this);
        // Only the operator's typing is a change; the texts the editor loads are none.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (isVisible())
                bModified = true;
        });
        fields[i] = edit;
        if (i > 0)
            setTabOrder(fields[i - 1], edit);
    }
    for (int i = 0; i < MethodFieldCount; ++i) {
        auto* text = new QLabel(QString::fromUtf8(Places[i].label), this);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        labels[i] = text;
    }
    layOut();
}

void CMethodEditTab1::showValues(const MethodEditorValues& values)
{
    for (int i = 0; i < MethodFieldCount; ++i)
        fields[i]->setText(values[static_cast<MethodField>(i)]);
}

void CMethodEditTab1::takeValues(MethodEditorValues& values) const
{
    for (int i = 0; i < MethodFieldCount; ++i)
        values[static_cast<MethodField>(i)] = fields[i]->text();
}

void CMethodEditTab1::clearFields()
{
    for (QLineEdit* edit : fields)
        edit->clear();
}

bool CMethodEditTab1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto found = std::find(fields.begin(), fields.end(), watched);
        if (found != fields.end())
            OnFieldLeft(static_cast<MethodField>(found - fields.begin()), static_cast<QFocusEvent*>(event)->reason());
    }
    return QWidget::eventFilter(watched, event);
}

void CMethodEditTab1::OnFieldLeft(MethodField which, Qt::FocusReason reason)
{
    if (!IsCheckedOnLeaving(which) || checking)
        return;
    // The field is left only when the focus moves to another control of the visible editor: not when
    // a window of its own or of another program takes the activation, nor while the editor hides.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    const QWidget* next = QApplication::focusWidget();
    if (!next || next->window() != window() || !window()->isVisible())
        return;
    QLineEdit* edit = field(which);
    const QString message = CheckOnLeaving(which, edit->text(), configuration);
    if (message.isEmpty() || !services.messageBoxes)
        return;
    const QPointer<CMethodEditTab1> alive(this);
    checking = true;
    services.messageBoxes->show({.text = message, .caption = "Warning", .owner = this});
    if (!alive)
        return;
    edit->setFocus(Qt::OtherFocusReason);
    checking = false;
}

void CMethodEditTab1::layOut()
{
    const DialogUnits du(font());
    for (int i = 0; i < MethodFieldCount; ++i) {
        const FieldPlace& place = Places[i];
        fields[i]->setGeometry(du.rect(FieldX, place.y, place.width, FieldHeight));
        // Labels stand right-aligned before their fields; a two-line label is centred on its field.
        QRect text = du.rect(LabelX, place.y, FieldX - LabelGap - LabelX, FieldHeight);
        const int needed = labels[i]->sizeHint().height();
        if (needed > text.height())
            text.adjust(0, -(needed - text.height()) / 2, 0, (needed - text.height() + 1) / 2);
        labels[i]->setGeometry(text);
    }
    setMinimumSize(du.size(191, 219));
}
