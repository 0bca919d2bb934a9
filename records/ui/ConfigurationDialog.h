// The "Instrument Configuration" dialog over the settings object: six pages on a tab control, Save,
// Cancel and Help. Modeless, created hidden with the main window as parent; every showing fills the
// pages from the settings, Save stores them, and Cancel, Esc and the close button ask first when the
// operator changed something.
#pragma once

#include <QDialog>

#include <array>

struct PlatformServices;
class CConfigTab0;
class CConfigTab1;
class CConfigTab2;
class CConfigTab3;
class CConfigTab4;
class CConfigTab6;
class CConfiguration;
class ConfigPage;
class QPushButton;
class QTabWidget;

class ConfigurationDialog : public QDialog {
    Q_OBJECT
public:
    ConfigurationDialog(CConfiguration& configuration, const PlatformServices& services, QWidget* parent = nullptr);

    // Copies the pages into the settings, stores them and hides the dialog. A label too long for the
    // journal's file names is refused with a box instead: nothing is stored, the dialog stays open on
    // the label, and false is returned.
    bool OnSave();
    // Opens the help file.
    void OnHelp();
    // Whether the operator changed anything on a page since the last showing or save.
    bool HasChanges() const;
    void ClearChangeFlags();

    QTabWidget* tabs() const { return tabControl; }
    QPushButton* saveButton() const { return save; }
    QPushButton* cancelButton() const { return cancel; }
    QPushButton* helpButton() const { return help; }
    CConfigTab0* instrumentPage() const { return page0; }
    CConfigTab1* columnPage() const { return page1; }
    CConfigTab2* reactorPage() const { return page2; }
    CConfigTab3* pumpPage() const { return page3; }
    CConfigTab4* hplcPage() const { return page4; }
    CConfigTab6* journalPage() const { return page6; }

public slots:
    // Cancel, Esc and the close button: the save question when something changed, then hide.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillPages();
    void layOut();

    CConfiguration& configuration;
    const PlatformServices& services;
    QTabWidget* tabControl;
    CConfigTab0* page0;
    CConfigTab1* page1;
    CConfigTab2* page2;
    CConfigTab3* page3;
    CConfigTab4* page4;
    CConfigTab6* page6;
    std::array<ConfigPage*, 6> pages;
    QPushButton* save;
    QPushButton* cancel;
    QPushButton* help;
};
