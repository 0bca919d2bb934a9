// The HPLC diagnostics dialog.
#include "instrument/ui/DiagnosticsDialog.h"

#include "instrument/TInstrumentModule.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

DiagnosticsDialog::DiagnosticsDialog(TInstrumentModule& engine, QWidget* parent) : QDialog(parent), engine(engine)
{
    setWindowTitle("Dialog");
    auto* group = new QGroupBox("HPLC", this);
    auto* texts = new QVBoxLayout(group);
    // Taken by reference so the loop fills each of the six slots in order; refreshTexts and text
    // read all six.
    for (QLabel*& label : labels) {
        label = new QLabel(group);
        // The texts carry names from the data system's configuration: never read them as markup.
        label->setTextFormat(Qt::PlainText);
        // A fixed minimum width keeps the dialog from shrinking and reflowing as the texts change
        // length each second.
        label->setMinimumWidth(320);
        texts->addWidget(label);
    }

    auto* pressureTest = new QPushButton("PressureTest Dialog", this);
    pressureTest->setObjectName("pressureTestButton");
    // Only Close is the default button, so Enter closes the dialog rather than opening the
    // pressure-test dialog.
    pressureTest->setAutoDefault(false);
    auto* close = new QPushButton("Close", this);
    close->setObjectName("closeButton");
    close->setDefault(true);
    // The engine decides what the button does; the dialog only forwards the click.
    connect(pressureTest, &QPushButton::clicked, this, [this] { this->engine.OnPressureTestDialogButton(); });
    // reject only hides the dialog, so the same labels are reused the next time it is shown.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pressureTest);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // Filled once here so the labels hold text before the first show.
    refreshTexts();
}

void DiagnosticsDialog::refreshTexts()
{
    // This order fixes which label shows which text: index 0 the status text through index 5 the
    // name text, as text(index) also reads them.
    const std::array<const QString*, 6> sources {&engine.DdeStatusText, &engine.DdeConnectionStateText,
                                                 &engine.RelayStateText, &engine.RunSignalText,
                                                 &engine.StateEnumText, &engine.DdeNameText};
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(*sources[i]);
}

QString DiagnosticsDialog::text(int index) const
{
    // Any index outside 0-5 gives an empty string instead of reading past the array.
    return index >= 0 && index < int(labels.size()) ? labels[index]->text() : QString();
}

void DiagnosticsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only
    // shows the program asks for refresh at once.
    if (!event->spontaneous())
        refreshTexts();
}
