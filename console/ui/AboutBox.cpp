// The About box.
#include "console/ui/AboutBox.h"

#include "Version.h"
#include "instrument/CQuellantAPI.h"
#include "records/CConfiguration.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// The box is laid out in dialog units of its font: a quarter of the average character width across,
// an eighth of the line height down.
struct DialogUnits {
    // The only constructor replaces the 6 and 13 below with the font's metrics; with those values,
    // x(291) is 436 and y(104) is 169.
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        baseX = metrics.averageCharWidth();
        baseY = metrics.height();
    }
    int x(int units) const { return units * baseX / 4; }
    int y(int units) const { return units * baseY / 8; }
    QRect rect(int left, int top, int width, int height) const { return QRect(x(left), y(top), x(width), y(height)); }

    int baseX = 6;
    int baseY = 13;
};

QString versionPair(int major, int minor)
{
    // A 0.0 pair is taken as not reported yet.
    if (major == 0 && minor == 0)
        return "N/A";
    return QString::asprintf("%d.%d", major, minor);
}

QString orBuiltIn(const QString& value, const char* builtIn)
{
    return value.isEmpty() ? QString::fromUtf8(builtIn) : value;
}

}

AboutBox::AboutBox(const CConfiguration& configuration, const CQuellantAPI& api, QWidget* parent)
    : QDialog(parent), configuration(configuration), api(api)
{
    setWindowTitle("About ZKV7100");
    // The font is set on the box before measuring, so the labels created afterwards share the
    // metrics the layout is built from.
    QFont dialogFont = font();
    dialogFont.setFamilies({"MS Shell Dlg", "MS Sans Serif", "Liberation Sans"});
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    const DialogUnits du(dialogFont);

    auto* icon = new QLabel(this);
    // Without a program icon, the style's standard computer icon stands in.
    const QIcon programIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(32, 32));
    icon->setGeometry(du.rect(14, 14, 21, 20));

    const int tops[5] = {14, 26, 38, 50, 62};
    for (int i = 0; i < 5; ++i) {
        lines[i] = new QLabel(this);
        lines[i]->setTextFormat(Qt::PlainText);
        lines[i]->setGeometry(du.rect(42, tops[i], 242, 8));
    }
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    ok->setGeometry(du.rect(234, 83, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Kept so that setTexts can widen the box but never make it narrower than its designed width.
    designedWidth = du.x(291);
    setFixedSize(designedWidth, du.y(104));
    setTexts();
}

QString AboutBox::versionLine(const CConfiguration& configuration)
{
    return orBuiltIn(configuration.ProductName, VersionInfo::productName) +
           QString::asprintf(", Version %s", qUtf8Printable(orBuiltIn(configuration.ProductVersion, VersionInfo::productVersion)));
}

QString AboutBox::serialNumberLine(const CQuellantAPI& api)
{
    return "Instrument Serial Number: " + api.SerialNumber;
}

QString AboutBox::firmwareLine(const CQuellantAPI& api)
{
    return "Instrument Firmware version: " + versionPair(api.FirmwareVersion[0], api.FirmwareVersion[1]);
}

QString AboutBox::screenFirmwareLine(const CQuellantAPI& api)
{
    // The display's version is kept minor first.
    return "Instrument Screen Firmware version: " + versionPair(api.ScreenFirmwareVersion[1], api.ScreenFirmwareVersion[0]);
}

QString AboutBox::line(int index) const
{
    // An index outside 0-4 gives an empty string.
    return index >= 0 && index < int(lines.size()) ? lines[index]->text() : QString();
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Setting the texts again on each show brings in a serial number or firmware version reported
    // since the box was built.
    setTexts();
}

void AboutBox::setTexts()
{
    const QString texts[5] = {versionLine(configuration), orBuiltIn(configuration.LegalNotice, VersionInfo::legalNotice),
                              serialNumberLine(api), firmwareLine(api), screenFirmwareLine(api)};
    int right = 0;
    for (int i = 0; i < 5; ++i) {
        lines[i]->setText(texts[i]);
        // A text that does not fit widens its line, and the box with it, rather than being cut.
        const int needed = lines[i]->sizeHint().width();
        // Lines only grow; a later, shorter text keeps the earlier width.
        if (needed > lines[i]->width())
            lines[i]->resize(needed, lines[i]->height());
        right = qMax(right, lines[i]->geometry().right());
    }
    // The right margin is a quarter of the left one. Lines start at du.x(42), which is 63 pixels
    // with a base of 6, so the box ends 15 pixels past the widest line's last pixel.
    setFixedWidth(qMax(designedWidth, right + lines[0]->x() / 4));
}
