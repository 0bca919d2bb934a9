// The fax sheet and its printout.
#include "registration/TPrintableBrovik.h"

#include "platform/Clock.h"
#include "platform/MessageBoxService.h"
#include "platform/ui/PrintDialogService.h"
#include "platform/ui/PrinterOutputFile.h"
#include "registration/BrovikSettings.h"
#include "registration/FormLayout.h"
#include "registration/TBrovik.h"

#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>

namespace {
constexpr int SheetWidth = 696;
constexpr int SheetHeight = 648;
}

TPrintableBrovik::TPrintableBrovik(const TBrovik& brovik, const BrovikServices& services)
    : QWidget(nullptr, Qt::Window)
    , brovik(brovik)
    , services(services)
{
    setWindowTitle("PrintableBrovik");
    setFixedSize(SheetWidth, SheetHeight);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);

    const QFont arial = FormLayout::font("Arial", 19);
    TitleLbl = addLabel("Registration form", 152, 40, FormLayout::font("Arial", 53, true));
    TitleLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FormLayout::placeLabel(TitleLbl, 152, 40, 441, 62);
    ToLbl = addLabel("To: Kelstrom Laboratories, Inc.", 40, 128, arial);
    FromLbl = addLabel("From: ", 368, 128, FormLayout::font("MS Sans Serif", 19));
    FaxLbl = addLabel(QString("Fax: ") + BrovikSettings::MakerFax, 40, 168, arial);
    PagesLbl = addLabel("Pages: 1", 368, 168, arial);
    PhoneLbl = addLabel(QString("Phone: ") + BrovikSettings::MakerPhone, 40, 208, arial);
    DateLbl = addLabel("Date: ", 368, 208, arial);

    FaxContent = new QPlainTextEdit(this);
    FaxContent->setGeometry(40, 256, 625, 353);
    FaxContent->setFont(arial);
    FaxContent->setFrameShape(QFrame::NoFrame);
    FaxContent->setReadOnly(true);
    FaxContent->setFocusPolicy(Qt::NoFocus);
    FaxContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FaxContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FaxContent->document()->setDocumentMargin(0);
}

QLabel* TPrintableBrovik::addLabel(const QString& text, int x, int y, const QFont& font)
{
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FormLayout::placeLabel(label, x, y);
    return label;
}

void TPrintableBrovik::setLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    FormLayout::placeLabel(label, label->x(), label->y());
}

QString TPrintableBrovik::currentDateTime() const
{
    const LocalDateTime now = services.clock->localTime();
    UserLocale locale = services.locale;
    locale.shortDateFormat = UserLocale::withFourDigitYear(locale.shortDateFormat);
    return locale.formatShortDate(now.year, now.month, now.day) + " "
           + locale.formatLongTime(now.hour, now.minute, now.second);
}

bool TPrintableBrovik::PrintFaxSheet()
{
    // Back to the initial texts first: a cancelled print must not leave its company and date behind.
    setLabelText(FromLbl, "From: ");
    setLabelText(DateLbl, "Date: ");
    FaxContent->clear();

    const RegistrationEntries entries = brovik.entries();
    setLabelText(FromLbl, FromLbl->text() + entries.Company);
    setLabelText(DateLbl, DateLbl->text() + currentDateTime());
    for (const QString& line : entries.faxLines())
        FaxContent->appendPlainText(line);

    show();
    // Appending follows the end of the text; the sheet is printed from its first line, so long entries
    // run off the bottom of the memo instead of pushing the first lines off its top.
    FaxContent->moveCursor(QTextCursor::Start);
    FaxContent->verticalScrollBar()->setValue(0);
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(1);
    bool printed = false;
    if (services.printDialogs->choosePrinter(printer, this))
        printed = printSheet(printer);
    hide();
    return printed;
}

bool TPrintableBrovik::printSheet(QPrinter& printer)
{
    // Through a picture: it keeps the sheet as text and lines (a widget rendered straight onto a printer
    // arrives there as one bitmap), and it plays back scaled by the printer's over its own resolution,
    // which is the screen's, so that on paper the sheet has the size it has on the screen.
    QPicture sheet;
    QPainter recorder(&sheet);
    render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    recorder.end();

    // A PDF file is made beside the chosen name, never through another user's link.
    PrinterOutputFile output(printer);
    const auto fileFailed = [&] {
        services.messageBoxes->show("The fax sheet could not be printed to " + output.path() + ".\n\n" +
                                        output.errorString() + ".\n\nPlease choose another printer or file and try again.",
                                    BrovikSettings::ProgramTitle, MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
        return false;
    };
    if (!output.open())
        return fileFailed();
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Ending the program now would lose the registration without a word.
        services.messageBoxes->show("The fax sheet could not be printed. Please choose another printer and try again.",
                                    BrovikSettings::ProgramTitle, MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
        return false;
    }
    painter.drawPicture(0, 0, sheet);
    if (!painter.end())
        return false;
    return output.commit() || fileFailed();
}
