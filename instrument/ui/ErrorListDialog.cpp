// The error list window.
#include "instrument/ui/ErrorListDialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The window's size in dialog units: four to a character across, eight to a line down.
constexpr int WidthUnits = 200;
constexpr int HeightUnits = 100;
} // namespace

ErrorListDialog::ErrorListDialog(QWidget* mainWindow) : QDialog(mainWindow)
{
    setWindowTitle("Dialog");
    setModal(false);

    errorText = new QLabel("No errors at this point", this);
    errorText->setObjectName("errorText");
    // Message texts are shown as they are, never read as markup.
    errorText->setTextFormat(Qt::PlainText);
    errorText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName("ok");
    okButton->setDefault(true);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName("cancel");
    // Both buttons only hide the window; it lives as long as the main window.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(errorText, 1);
    layout->addWidget(buttons);

    const QFontMetrics metrics(font());
    resize(WidthUnits * metrics.averageCharWidth() / 4, HeightUnits * metrics.height() / 8);
    hide();
}

QString ErrorListDialog::listText() const
{
    return errorText->text();
}

void ErrorListDialog::showErrorList(const QString& text)
{
    errorText->setText(text);
    // A longer list grows the window rather than being cut.
    resize(size().expandedTo(sizeHint()));
    show();
    bringMainWindowToTop();
    raise();
}

void ErrorListDialog::focusErrorList()
{
    bringMainWindowToTop();
    raise();
    activateWindow();
}

void ErrorListDialog::bringMainWindowToTop()
{
    if (QWidget* parent = parentWidget())
        parent->window()->raise();
}
