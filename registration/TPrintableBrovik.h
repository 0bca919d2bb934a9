// The fax sheet: the registration laid out on a white page, shown only while it is printed.
#pragma once

#include "registration/BrovikServices.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class TBrovik;

class TPrintableBrovik : public QWidget {
    Q_OBJECT
public:
    TPrintableBrovik(const TBrovik& brovik, const BrovikServices& services);

    // Fills the sheet from the registration form and runs the print dialog; true when the sheet went to
    // the printer. A cancelled dialog, or a printer that could not be started, leaves it false.
    bool PrintFaxSheet();

    QLabel* TitleLbl = nullptr;
    QLabel* ToLbl = nullptr;
    QLabel* FromLbl = nullptr;
    QLabel* FaxLbl = nullptr;
    QLabel* PagesLbl = nullptr;
    QLabel* PhoneLbl = nullptr;
    QLabel* DateLbl = nullptr;
    QPlainTextEdit* FaxContent = nullptr;

private:
    QLabel* addLabel(const QString& text, int x, int y, const QFont& font);
    void setLabelText(QLabel* label, const QString& text);
    QString currentDateTime() const;
    bool printSheet(QPrinter& printer);

    const TBrovik& brovik;
    BrovikServices services;
};
