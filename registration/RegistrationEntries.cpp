// The mail link and the fax lines of a registration.
#include "registration/RegistrationEntries.h"

#include <QUrl>

#include <iterator>

namespace {
struct Line {
    const char* label;
    QString RegistrationEntries::*text;
};

// The mail body's labels are padded to 13 characters so the values line up in a fixed-width font.
constexpr Line MailLines[] = {
    {"Instrument serial number: ", &RegistrationEntries::SerNum},
    {"Person name: ", &RegistrationEntries::Name},
    {"Company:     ", &RegistrationEntries::Company},
    {"Cust number: ", &RegistrationEntries::CustNum},
    {"Address:     ", &RegistrationEntries::Address},
    {"Address2:    ", &RegistrationEntries::Address2},
    {"City:        ", &RegistrationEntries::City},
    {"State:       ", &RegistrationEntries::State},
    {"ZIP:         ", &RegistrationEntries::ZIP},
    {"Country:     ", &RegistrationEntries::Country},
    {"Phone:       ", &RegistrationEntries::Phone},
    {"Fax:         ", &RegistrationEntries::Fax},
    {"Email:       ", &RegistrationEntries::Email},
};

constexpr Line FaxLines[] = {
    {"Instrument serial number: ", &RegistrationEntries::SerNum},
    {"Person name: ", &RegistrationEntries::Name},
    {"Company: ", &RegistrationEntries::Company},
    {"Customer number: ", &RegistrationEntries::CustNum},
    {"Address: ", &RegistrationEntries::Address},
    {"     ", &RegistrationEntries::Address2},
    {"City: ", &RegistrationEntries::City},
    {"State: ", &RegistrationEntries::State},
    {"ZIP:: ", &RegistrationEntries::ZIP},
    {"Country: ", &RegistrationEntries::Country},
    {"Phone: ", &RegistrationEntries::Phone},
    {"Fax: ", &RegistrationEntries::Fax},
    {"Email: ", &RegistrationEntries::Email},
};

// UTF-8, and every octet outside ALPHA / DIGIT / "-" / "." / "_" / "~" as %XX (upper-case hex), so that
// "&", "#", "%", "=" and line breaks in a text cannot end the body or start another header.
QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
}

QString RegistrationEntries::mailLink(const QString& supportAddress) const
{
    QString link = "mailto:" + supportAddress + "?subject=Product%20registration&body=";
    const int count = static_cast<int>(std::size(MailLines));
    for (int i = 0; i < count; ++i) {
        link += percentEncoded(QString::fromLatin1(MailLines[i].label)) + percentEncoded(this->*MailLines[i].text);
        if (i + 1 < count)
            link += "%0D%0A";
    }
    return link;
}

QStringList RegistrationEntries::faxLines() const
{
    QStringList lines;
    for (const Line& line : FaxLines)
        lines << QString::fromLatin1(line.label) + this->*line.text;
    return lines;
}
