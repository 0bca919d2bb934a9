// The registration form: thirteen edits for the customer's details and three ways out (e-mail, fax
// sheet, skip). It is the program's main window; closing it ends the program.
#pragma once

#include "registration/BrovikServices.h"
#include "registration/RegistrationEntries.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TPrintableBrovik;

class TBrovik : public QWidget {
    Q_OBJECT
public:
    explicit TBrovik(const BrovikServices& services);
    ~TBrovik() override;

    // Hands the registration as a mailto: link to the mail program, then ends the program.
    void EmailBtnClick();
    // Prints the fax sheet; ends the program when it was printed, stays open when the dialog was cancelled.
    void PrintBtnClick();
    void SkipBtnClick();

    RegistrationEntries entries() const;
    TPrintableBrovik& faxSheet() const { return *PrintableBrovik; }

    QWidget* Shape1 = nullptr;
    QLabel* InstBanner = nullptr;
    QLabel* TitleLbl = nullptr;
    QLabel* SerNumLbl = nullptr;
    QLabel* NameLbl = nullptr;
    QLabel* CompanyLbl = nullptr;
    QLabel* BrovikLbl = nullptr;
    QLabel* AddressLbl = nullptr;
    QLabel* CityLbl = nullptr;
    QLabel* StateLbl = nullptr;
    QLabel* CountryLbl = nullptr;
    QLabel* PhoneLbl = nullptr;
    QLabel* FaxLbl = nullptr;
    QLabel* EmailLbl = nullptr;

    QLineEdit* SerNum = nullptr;
    QLineEdit* Name = nullptr;
    QLineEdit* Company = nullptr;
    QLineEdit* CustNum = nullptr;
    QLineEdit* Address = nullptr;
    QLineEdit* Address2 = nullptr;
    QLineEdit* City = nullptr;
    QLineEdit* State = nullptr;
    QLineEdit* ZIP = nullptr;
    QLineEdit* Country = nullptr;
    QLineEdit* Phone = nullptr;
    QLineEdit* Fax = nullptr;
    QLineEdit* Email = nullptr;

    QPushButton* EmailBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* SkipBtn = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* addLabel(const char* text, int x, int y, int width = 0, int height = 0);
    QLineEdit* addEdit(int x, int y, int width);
    QPushButton* addButton(const char* caption, int x, int y, int width, void (TBrovik::*handler)());

    BrovikServices services;
    std::unique_ptr<TPrintableBrovik> PrintableBrovik;
};
