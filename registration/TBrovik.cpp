// The registration form.
#include "registration/TBrovik.h"

#include "platform/DesktopServices.h"
#include "registration/BrovikBanner.h"
#include "registration/BrovikSettings.h"
#include "registration/FormLayout.h"
#include "registration/TPrintableBrovik.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int ClientWidth = 628;
constexpr int ClientHeight = 465;
constexpr int EditHeight = 21;
constexpr int ButtonHeight = 25;
}

TBrovik::TBrovik(const BrovikServices& services)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , services(services)
{
    setWindowTitle("Registration Form");
    setFixedSize(ClientWidth, ClientHeight);
    setFont(FormLayout::font("MS Sans Serif", 11));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    // Children paint in the order they are made: the white field, the banner, then the title over both.
    Shape1 = new QWidget(this);
    Shape1->setGeometry(0, 0, 137, 70);
    QPalette white = Shape1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Shape1->setPalette(white);
    Shape1->setAutoFillBackground(true);

    InstBanner = new QLabel(this);
    InstBanner->setPixmap(QPixmap::fromImage(drawBrovikBanner()));
    InstBanner->setGeometry(128, 0, 500, 70);

    TitleLbl = new QLabel("Registration Form", this);
    TitleLbl->setFont(FormLayout::font("Arial", 27));
    TitleLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FormLayout::placeLabel(TitleLbl, 64, 8, 217, 32);

    SerNumLbl = addLabel("Instrument Serial Number:", 8, 80, 121, 13);
    NameLbl = addLabel("Your Name:", 41, 112);
    CompanyLbl = addLabel("Company Name:", 19, 144);
    BrovikLbl = addLabel("Customer Number:", 377, 144);
    AddressLbl = addLabel("Address:", 56, 176);
    CityLbl = addLabel("City:", 77, 240);
    StateLbl = addLabel("State, ZIP:", 46, 272);
    CountryLbl = addLabel("Country:", 58, 304);
    PhoneLbl = addLabel("Phone", 65, 336);
    FaxLbl = addLabel("Fax:", 357, 336);
    EmailLbl = addLabel("Email:", 68, 368);

    // Made in tab order, so the focus chain runs 0 to 15 as on the designed form.
    SerNum = addEdit(144, 80, 121);
    Name = addEdit(120, 112, 233);
    Company = addEdit(120, 144, 233);
    CustNum = addEdit(488, 144, 81);
    Address = addEdit(120, 176, 233);
    Address2 = addEdit(120, 208, 233);
    City = addEdit(120, 240, 233);
    State = addEdit(120, 272, 121);
    ZIP = addEdit(256, 272, 81);
    Country = addEdit(120, 304, 121);
    Phone = addEdit(120, 336, 209);
    Fax = addEdit(400, 336, 169);
    Email = addEdit(120, 368, 209);

    EmailBtn = addButton("Send via Email", 48, 424, 113, &TBrovik::EmailBtnClick);
    PrintBtn = addButton("Print and Fax", 208, 424, 121, &TBrovik::PrintBtnClick);
    SkipBtn = addButton("Skip", 472, 424, 75, &TBrovik::SkipBtnClick);

    QWidget* previous = SerNum;
    for (QWidget* next : std::initializer_list<QWidget*> {Name, Company, CustNum, Address, Address2, City, State, ZIP,
                                                          Country, Phone, Fax, Email, EmailBtn, PrintBtn, SkipBtn}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // Centred by its client area: the frame the window manager adds is not known before it is shown.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->geometry()));

    // The fax sheet comes second and stays hidden until it is printed.
    PrintableBrovik = std::make_unique<TPrintableBrovik>(*this, this->services);
}

TBrovik::~TBrovik() = default;

QLabel* TBrovik::addLabel(const char* text, int x, int y, int width, int height)
{
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    FormLayout::placeLabel(label, x, y, width, height);
    return label;
}

QLineEdit* TBrovik::addEdit(int x, int y, int width)
{
    auto* edit = new QLineEdit(this);
    edit->setGeometry(x, y, width, EditHeight);
    return edit;
}

QPushButton* TBrovik::addButton(const char* caption, int x, int y, int width, void (TBrovik::*handler)())
{
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setGeometry(x, y, width, ButtonHeight);
    // Enter on a focused button clicks it, as Space does; the form has no default button, so Enter in
    // an edit still does nothing.
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

RegistrationEntries TBrovik::entries() const
{
    return {SerNum->text(), Name->text(), Company->text(), CustNum->text(), Address->text(), Address2->text(),
            City->text(), State->text(), ZIP->text(), Country->text(), Phone->text(), Fax->text(), Email->text()};
}

void TBrovik::EmailBtnClick()
{
    // Whether a mail program took the link is not known here; the program ends either way.
    services.urlOpener->openUrl(entries().mailLink(BrovikSettings::SupportAddress));
    close();
}

void TBrovik::PrintBtnClick()
{
    if (PrintableBrovik->PrintFaxSheet())
        close();
}

void TBrovik::SkipBtnClick()
{
    close();
}

void TBrovik::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (services.endProgram)
        services.endProgram();
}
