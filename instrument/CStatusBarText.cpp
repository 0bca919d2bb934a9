// The instrument display's colours and text line.
#include "instrument/CStatusBarText.h"

#include "instrument/CQuellantAPI.h"
#include "instrument/UsbCode.h"

// The six colours fill bytes 2 to 7 in the order of the parameters, text first and background
// after; all later bytes stay zero.
bool CStatusBarText::SetStatusBarColor(quint8 textRed, quint8 textGreen, quint8 textBlue,
                                       quint8 backgroundRed, quint8 backgroundGreen, quint8 backgroundBlue)
{
    UsbReport report = owner->newCommand(SET_STATUS_BAR_COLORS);
    const quint8 colors[] = {textRed, textGreen, textBlue, backgroundRed, backgroundGreen, backgroundBlue};
    for (int i = 0; i < 6; ++i)
        report[2 + i] = colors[i];
    owner->queueCommand(report, QString::asprintf("SetStatusBarColor |txt:%d.%d.%d;bg:%d.%d.%d|", textRed,
                                                  textGreen, textBlue, backgroundRed, backgroundGreen,
                                                  backgroundBlue));
    return false;
}

bool CStatusBarText::SetStatusBarText(const QString& text, int start, int scheme)
{
    // A scheme outside 0 to 3 falls back to scheme 0, black on white; for example, scheme 7 or -1
    // both give scheme 0.
    const StatusBarColors& c = ColorSchemes[scheme >= 0 && scheme < 4 ? scheme : 0];
    // The colours are queued before the text, and the queue goes out in order, so the instrument
    // gets the colours first.
    SetStatusBarColor(c.textRed, c.textGreen, c.textBlue, c.backgroundRed, c.backgroundGreen, c.backgroundBlue);

    UsbReport report = owner->newCommand(SET_STATUS_BAR_TEXT);
    // Only the low byte of start is sent.
    report[2] = quint8(start);
    // The instrument reads the full length plus one, as a byte, even when only 60 characters follow.
    report[3] = quint8((text.size() + 1) % 256);
    report[4] = 0x20;
    QByteArray sent;
    // At most 60 characters fit into bytes 5 to 64 of the 65-byte report: a 70-character text
    // fills them all and sends 71 in byte 3.
    for (int i = 0; i < text.size() && i < 60; ++i) {
        const char16_t code = text.at(i).unicode();
        // Control characters and anything outside printable ASCII become '*'; for example 'é' is
        // sent as '*'.
        const char character = (code < 0x20 || code > 0x7E) ? '*' : char(code);
        report[5 + i] = quint8(character);
        sent.append(character);
    }
    // The log shows exactly the bytes sent, with truncation and replacements.
    owner->queueCommand(report, QString::asprintf("SetStatusBarText |%s|, starting at %d", sent.constData(), start));
    return false;
}
