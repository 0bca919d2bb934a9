// The thirteen texts of the registration form, and the two ways they leave Brovik: the mailto: link for
// the customer's mail program and the lines of the fax sheet.
#pragma once

#include <QString>
#include <QStringList>

struct RegistrationEntries {
    QString SerNum;
    QString Name;
    QString Company;
    QString CustNum;
    QString Address;
    QString Address2;
    QString City;
    QString State;
    QString ZIP;
    QString Country;
    QString Phone;
    QString Fax;
    QString Email;

    // "mailto:" + address + "?subject=Product%20registration&body=" and the thirteen body lines, each
    // label and text percent-encoded as UTF-8, every octet but the unreserved ones as %XX; lines 1 to 12
    // end in an encoded CR LF.
    QString mailLink(const QString& supportAddress) const;
    // The thirteen lines of the fax sheet's memo: label and text, in the form's order.
    QStringList faxLines() const;
};
