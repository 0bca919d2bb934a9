// The About box: the program's name, version and legal notice, and the serial number and firmware
// versions the instrument reported. Run modally; its texts are set each time it is shown.
#pragma once

#include <QDialog>
#include <array>

class CConfiguration;
class CQuellantAPI;
class QLabel;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(const CConfiguration& configuration, const CQuellantAPI& api, QWidget* parent);

    // The five lines: name and version, legal notice, serial number, firmware, display firmware.
    QString line(int index) const;

    static QString versionLine(const CConfiguration& configuration);
    static QString serialNumberLine(const CQuellantAPI& api);
    static QString firmwareLine(const CQuellantAPI& api);
    static QString screenFirmwareLine(const CQuellantAPI& api);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setTexts();

    const CConfiguration& configuration;
    const CQuellantAPI& api;
    std::array<QLabel*, 5> lines {};
    int designedWidth = 0;
};
