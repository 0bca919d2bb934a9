// The Instrument Configuration dialog over the settings object and a real registry file: the HPLC
// page under every type, the refill and pressure choices as stored, the save question only after the
// operator's own edits, Save without a list selection, the Journal page and the folder chooser.
#include "ConfigUiSupport.h"

#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/ui/CConfigTab0.h"
#include "records/ui/CConfigTab2.h"
#include "records/ui/CConfigTab3.h"
#include "records/ui/CConfigTab4.h"
#include "records/ui/CConfigTab6.h"
#include "records/ui/ConfigurationDialog.h"
#include "support/FakeConfigurationPeers.h"
#include "support/SettingsKey.h"
#include "support/TestEnvironment.h"
#include "support/Recorded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

const QString saveQuestion = "You have made some changes to Vexa Software configuration. Would you like to save them?";

struct ConfigurationDialogTest : ::testing::Test {
    ConfigurationDialogTest() { configuration.setPeers(&peers); }
    ~ConfigurationDialogTest() override { configuration.setPeers(nullptr); }

    void setText(const QString& name, const QString& value, DWORD type = REG_SZ)
    {
        setSettingText(env.registry, name, value, type);
    }
    void setDword(const QString& name, DWORD value) { setSettingDword(env.registry, name, value); }
    QString stored(const QString& name) { return storedSetting(env.registry, name); }
    // The settings as a previous Save left them, loaded as at start-up.
    void load(const QString& hplcType = "Varian StarWS")
    {
        setText("HPLCType", hplcType);
        setText("ChemInstance", "2");
        setText("ReactorVolume", "0.5");
        setText("PressureUnits", "psi");
        setText("InstrumentLabel", "Lab 3");
        setDword("RefillSpeed", 70);
        setDword("KeepJournal", 0);
        setText("JournalPath", env.root() + "/journal");
        configuration.OnCreate();
        configuration.getRegistryValues();
    }
    void open(int page = 0)
    {
        showActive(dialog);
        dialog.tabs()->setCurrentIndex(page);
    }
    void pressEscape()
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Escape);
    }
    // Types the text into the focused edit as keys that carry it, letters outside ASCII too.
    static void typeText(QWidget* edit, const QString& text)
    {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }
    // Whether the control is shown on its page (the page itself may be behind another tab).
    static bool shownOnPage(QWidget* control) { return !control->isHidden(); }

    TestEnvironment env;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    FakeConfigurationPeers peers;
    ConfigurationDialog dialog {configuration, env.services};
};

TEST_F(ConfigurationDialogTest, TheDialogHasItsSixPagesAndButtons)
{
    load();
    open();
    EXPECT_EQ(dialog.windowTitle(), "Instrument Configuration");
    QStringList captions;
    for (int i = 0; i < dialog.tabs()->count(); ++i)
        captions << dialog.tabs()->tabText(i);
    EXPECT_EQ(captions, QStringList({"Instrument", "Column", "Reactor", "Pump", "HPLC", "Journal"}));
    // Tab index 5 is the Journal page.
    EXPECT_EQ(dialog.tabs()->currentWidget(), dialog.instrumentPage());
    dialog.tabs()->setCurrentIndex(5);
    EXPECT_EQ(dialog.tabs()->currentWidget(), dialog.journalPage());
    EXPECT_TRUE(dialog.journalPage()->isVisible());
    EXPECT_FALSE(dialog.instrumentPage()->isVisible());
}

struct HplcCase {
    const char* stored;
    int row;
    bool instanceShown;
    const char* note; // "" when the note is hidden
};

TEST_F(ConfigurationDialogTest, TheHplcPageFollowsTheType)
{
    const HplcCase cases[] = {
        {"Agilent ChemStation", 0, true, "Will be using Software Synchronization."},
        {"Agilent OpenLab", 1, true, "Will be using Software Synchronization."},
        {"Varian StarWS", 2, false, "Will be using relays."},
        {"PE TotalChrom", 3, false, "Will be using relays."},
        {"Waters", 4, false, "Will be using relays."},
        {"Other", 5, false, "Will be using relays."},
        {"No Connection to HPLC", 6, false, ""},
        // The list is searched without regard to case.
        {"agilent openlab", 1, true, "Will be using Software Synchronization."},
        // A name of no list entry leaves the list without selection and shows nothing more.
        {"Agilent  ChemStation", -1, false, ""},
    };
    load();
    CConfigTab4* page = dialog.hplcPage();
    for (const HplcCase& c : cases) {
        configuration.HPLCType = c.stored;
        configuration.eHPLCType = CConfiguration::GetHPLCTypeIndex(c.stored);
        open(4);
        EXPECT_EQ(page->typeList()->currentIndex(), c.row) << c.stored;
        EXPECT_EQ(page->typeList()->count(), 7);
        EXPECT_EQ(shownOnPage(page->instanceList()), c.instanceShown) << c.stored;
        EXPECT_EQ(shownOnPage(page->instanceCaption()), c.instanceShown) << c.stored;
        EXPECT_EQ(shownOnPage(page->noteText()), *c.note != 0) << c.stored;
        if (*c.note) {
            EXPECT_EQ(page->noteText()->text(), c.note) << c.stored;
        }
        EXPECT_EQ(page->instanceList()->currentText(), "2");
        // Nothing was touched: closing asks nothing.
        pressEscape();
        EXPECT_FALSE(dialog.isVisible()) << c.stored;
    }
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(ConfigurationDialogTest, ChoosingATypeUpdatesTheNoteAndSaveStoresIt)
{
    load("No Connection to HPLC");
    open(4);
    CConfigTab4* page = dialog.hplcPage();
    EXPECT_FALSE(shownOnPage(page->noteText()));
    // The operator picks the entry above: Other.
    page->typeList()->setFocus();
    QTest::keyClick(page->typeList(), Qt::Key_Up);
    EXPECT_EQ(page->typeList()->currentText(), "Other");
    EXPECT_EQ(page->noteText()->text(), "Will be using relays.");
    EXPECT_TRUE(shownOnPage(page->noteText()));
    QTest::keyClick(page->typeList(), Qt::Key_Home);
    EXPECT_EQ(page->typeList()->currentText(), "Agilent ChemStation");
    EXPECT_TRUE(shownOnPage(page->instanceList()));
    EXPECT_EQ(page->noteText()->text(), "Will be using Software Synchronization.");
    EXPECT_TRUE(dialog.HasChanges());

    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored("HPLCType"), "sz:Agilent ChemStation");
    EXPECT_EQ(configuration.eHPLCType, 0);
    EXPECT_EQ(stored("ChemInstance"), "sz:2");
}

TEST_F(ConfigurationDialogTest, RefillAndPressureChoicesAreStoredAsWholeSpeedsAndUnits)
{
    load();
    // A hand-set speed between the two shows Slow; Save then stores the Slow speed.
    setDword("RefillSpeed", 50);
    configuration.getRegistryValues();
    ASSERT_FLOAT_EQ(configuration.RefillSpeed, 50.0f);
    open(3);
    CConfigTab3* pump = dialog.pumpPage();
    EXPECT_TRUE(pump->slowButton()->isChecked());
    EXPECT_TRUE(pump->psiButton()->isChecked());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("RefillSpeed"), "dword:30");
    EXPECT_FLOAT_EQ(configuration.RefillSpeed, 30.0f);
    EXPECT_EQ(stored("PressureUnits"), "sz:psi");

    open(3);
    clickRadio(pump->normalButton());
    clickRadio(pump->barButton());
    EXPECT_TRUE(pump->normalButton()->isChecked());
    EXPECT_TRUE(pump->barButton()->isChecked());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("RefillSpeed"), "dword:70");
    EXPECT_EQ(stored("PressureUnits"), "sz:bar");
    EXPECT_EQ(configuration.bPressureInBar, 1);
    EXPECT_EQ(peers.changes, 2);

    // Shown again, the pages show what was stored.
    open(3);
    EXPECT_TRUE(pump->normalButton()->isChecked());
    EXPECT_TRUE(pump->barButton()->isChecked());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(ConfigurationDialogTest, ClosingUntouchedAsksNothing)
{
    load();
    // Each way out: Esc, Cancel, the close button.
    open();
    pressEscape();
    EXPECT_FALSE(dialog.isVisible());
    open(2);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Settings that change while the dialog is hidden are shown, and are no change of the operator's.
    configuration.InstrumentLabel = "Set elsewhere";
    open(0);
    EXPECT_EQ(dialog.instrumentPage()->labelEdit()->text(), "Set elsewhere");
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(stored("InstrumentLabel"), "sz:Lab 3");
    EXPECT_TRUE(dialog.cancelButton()->isDefault());
}

TEST_F(ConfigurationDialogTest, AnEditedLabelAndEscAskAndYesStoresAndRetitles)
{
    load();
    open(0);
    QLineEdit* label = dialog.instrumentPage()->labelEdit();
    label->setFocus();
    label->selectAll();
    QTest::keyClicks(label, "North <b>lab</b>");
    env.messageBoxes.expect(saveQuestion, MbAnswer::Yes);
    pressEscape();

    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown().front();
    EXPECT_EQ(box.text, saveQuestion);
    EXPECT_EQ(box.caption, "Confirm");
    EXPECT_EQ(box.buttons, MbButtons::YesNo);
    EXPECT_EQ(box.defaultButton, MbAnswer::Yes);
    EXPECT_EQ(box.owner, &dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored("InstrumentLabel"), "sz:North <b>lab</b>");
    EXPECT_EQ(lastOf(peers.titles), "VexaZKV: North <b>lab</b>");
    EXPECT_EQ(peers.changes, 1);
}

TEST_F(ConfigurationDialogTest, NoToTheQuestionStoresNothingAndTheEditIsGoneNextTime)
{
    load();
    open(2);
    QLineEdit* volume = dialog.reactorPage()->volumeEdit();
    volume->setFocus();
    volume->selectAll();
    QTest::keyClicks(volume, "2.0");
    env.messageBoxes.expect(saveQuestion, MbAnswer::No);
    dialog.close();

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(stored("ReactorVolume"), "sz:0.5");
    EXPECT_EQ(configuration.ReactorVolume, "0.5");
    EXPECT_EQ(peers.changes, 0);
    open(2);
    EXPECT_EQ(volume->text(), "0.5");
    // The answer cleared the flags: the next close asks nothing.
    pressEscape();
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
}

// What Save stored is no change any more: a later close asks nothing.
TEST_F(ConfigurationDialogTest, SaveClearsTheChangeFlags)
{
    load();
    open(0);
    QLineEdit* label = dialog.instrumentPage()->labelEdit();
    label->setFocus();
    QTest::keyClicks(label, " east");
    ASSERT_TRUE(dialog.HasChanges());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored("InstrumentLabel"), "sz:Lab 3 east");
    EXPECT_FALSE(dialog.HasChanges());

    open(0);
    pressEscape();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

// A hand-edited type matches no entry: Save keeps it rather than storing an empty type, which would
// switch the HPLC synchronization off.
TEST_F(ConfigurationDialogTest, SaveWithAListWithoutSelectionKeepsTheStoredText)
{
    load("Agilent ChemStation ");
    setText("ChemInstance", "7");
    configuration.getRegistryValues();
    open(4);
    ASSERT_EQ(dialog.hplcPage()->typeList()->currentIndex(), -1);
    ASSERT_EQ(dialog.hplcPage()->instanceList()->currentIndex(), -1);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("HPLCType"), "sz:Agilent ChemStation ");
    EXPECT_EQ(stored("ChemInstance"), "sz:7");
    EXPECT_EQ(configuration.HPLCType, "Agilent ChemStation ");
    EXPECT_EQ(configuration.eHPLCType, 6);
    EXPECT_EQ(stored("InstrumentLabel"), "sz:Lab 3");
}

TEST_F(ConfigurationDialogTest, KeepJournalEnablesTheFolderControls)
{
    load();
    open(5);
    CConfigTab6* page = dialog.journalPage();
    EXPECT_FALSE(page->keepJournalBox()->isChecked());
    EXPECT_EQ(page->pathEdit()->text(), env.root() + "/journal");
    EXPECT_TRUE(page->pathEdit()->isReadOnly());
    for (QWidget* w : std::initializer_list<QWidget*> {page->pathCaption(), page->pathEdit(), page->selectButton()})
        EXPECT_FALSE(w->isEnabled());

    QTest::mouseClick(page->keepJournalBox(), Qt::LeftButton);
    EXPECT_TRUE(page->keepJournalBox()->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*> {page->pathCaption(), page->pathEdit(), page->selectButton()})
        EXPECT_TRUE(w->isEnabled());
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored("KeepJournal"), "dword:1");
    EXPECT_TRUE(configuration.KeepJournal);

    // Shown with the journal kept, the controls start enabled.
    open(5);
    EXPECT_TRUE(page->keepJournalBox()->isChecked());
    EXPECT_TRUE(page->selectButton()->isEnabled());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

// The chosen folder takes effect at once, saved or not; the registry keeps the old one after No.
TEST_F(ConfigurationDialogTest, AChosenJournalFolderIsUsedAtOnceAndStoredOnlyBySave)
{
    load();
    setDword("KeepJournal", 1);
    configuration.getRegistryValues();
    open(5);
    CConfigTab6* page = dialog.journalPage();

    // A cancelled chooser changes nothing.
    env.fileDialogs.nextResult(std::nullopt);
    QTest::mouseClick(page->selectButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.HasChanges());
    EXPECT_EQ(configuration.JournalPath, env.root() + "/journal");

    env.fileDialogs.nextResult(env.root() + "/records/journal");
    QTest::mouseClick(page->selectButton(), Qt::LeftButton);
    EXPECT_EQ(lastOf(env.fileDialogs.captions), "Select directory to keep Journal files.");
    EXPECT_EQ(lastOf(env.fileDialogs.startPaths), env.root() + "/journal");
    EXPECT_EQ(configuration.JournalPath, env.root() + "/records/journal");
    EXPECT_EQ(page->pathEdit()->text(), env.root() + "/records/journal");

    env.messageBoxes.expect(saveQuestion, MbAnswer::No);
    pressEscape();
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(stored("JournalPath"), "sz:" + env.root() + "/journal");
    EXPECT_EQ(configuration.JournalPath, env.root() + "/records/journal");
}

// The settings are read back with room for 200 characters: the dialog's texts take no more than 199,
// so whatever the operator types and saves is what the next start shows.
TEST_F(ConfigurationDialogTest, TheTextEditsTakeNoMoreThanTheSettingsReadBack)
{
    load();
    open(0);
    QLineEdit* label = dialog.instrumentPage()->labelEdit();
    label->setFocus();
    label->selectAll();
    QTest::keyClicks(label, QString(250, 'L'));
    dialog.tabs()->setCurrentIndex(2);
    QLineEdit* volume = dialog.reactorPage()->volumeEdit();
    volume->setFocus();
    volume->selectAll();
    QTest::keyClicks(volume, QString(250, '7'));
    EXPECT_EQ(label->text(), QString(199, 'L'));
    EXPECT_EQ(volume->text(), QString(199, '7'));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(env.messageBoxes.shown().empty());

    CConfiguration restarted(env.services, log);
    restarted.getRegistryValues();
    EXPECT_EQ(restarted.InstrumentLabel, QString(199, 'L'));
    EXPECT_EQ(restarted.ReactorVolume, QString(199, '7'));
}

// A label of 237 bytes of UTF-8 would make the journal's day file name one byte longer than a file name
// may be: Save refuses it with a box and keeps the dialog open on the label, also when the save
// question's Yes asked for the Save; a label one letter shorter is stored.
TEST_F(ConfigurationDialogTest, ALabelTooLongForTheJournalsFileNameIsRefusedOnSave)
{
    load();
    open(3);
    configuration.JournalPath = env.root() + "/journal";
    QLineEdit* label = dialog.instrumentPage()->labelEdit();
    dialog.tabs()->setCurrentIndex(0);
    label->setFocus();
    label->selectAll();
    typeText(label, QString(118, QChar(0xE9)) + "a");
    dialog.tabs()->setCurrentIndex(3);

    env.messageBoxes.expect("The instrument label is too long for the journal", MbAnswer::Ok);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown()[0];
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.icon, MbIcon::Warning);
    EXPECT_EQ(box.buttons, MbButtons::Ok);
    EXPECT_EQ(box.owner, &dialog);
    EXPECT_TRUE(box.text.contains("would get a name of 256 bytes")) << box.text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.tabs()->currentWidget(), dialog.instrumentPage());
    EXPECT_EQ(QApplication::focusWidget(), label);
    EXPECT_EQ(stored("InstrumentLabel"), "sz:Lab 3");
    EXPECT_EQ(configuration.InstrumentLabel, "Lab 3");
    EXPECT_EQ(peers.changes, 0);
    EXPECT_TRUE(dialog.HasChanges());

    env.messageBoxes.expect(saveQuestion, MbAnswer::Yes);
    env.messageBoxes.expect("The instrument label is too long for the journal", MbAnswer::Ok);
    pressEscape();
    EXPECT_EQ(env.messageBoxes.shown().size(), 3u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(label->text(), QString(118, QChar(0xE9)) + "a");
    EXPECT_EQ(stored("InstrumentLabel"), "sz:Lab 3");

    QTest::keyClick(label, Qt::Key_Backspace);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(env.messageBoxes.shown().size(), 3u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored("InstrumentLabel"), "sz:" + QString(118, QChar(0xE9)));
}

// A journal folder whose path the settings could not read back would move the journal to the desktop
// at the next start without a word: the chooser's answer is refused with a box.
TEST_F(ConfigurationDialogTest, AJournalFolderWithALongerPathThanTheSettingsKeepIsRefused)
{
    load();
    setDword("KeepJournal", 1);
    configuration.getRegistryValues();
    open(5);
    CConfigTab6* page = dialog.journalPage();
    const QString base = env.root() + "/";
    const QString longest = base + QString(199 - base.size(), 'f');
    const QString tooLong = longest + "g";

    env.fileDialogs.nextResult(tooLong);
    env.messageBoxes.expect("The path of this folder has 200 characters, and the settings keep at most 199", MbAnswer::Ok);
    QTest::mouseClick(page->selectButton(), Qt::LeftButton);
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Warning");
    EXPECT_EQ(env.messageBoxes.shown()[0].owner, page);
    EXPECT_TRUE(env.messageBoxes.shown()[0].text.contains(tooLong));
    EXPECT_EQ(configuration.JournalPath, env.root() + "/journal");
    EXPECT_EQ(page->pathEdit()->text(), env.root() + "/journal");
    EXPECT_FALSE(dialog.HasChanges());

    env.fileDialogs.nextResult(longest);
    QTest::mouseClick(page->selectButton(), Qt::LeftButton);
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(configuration.JournalPath, longest);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    CConfiguration restarted(env.services, log);
    restarted.getRegistryValues();
    EXPECT_EQ(restarted.JournalPath, longest);
}

TEST_F(ConfigurationDialogTest, HelpOpensTheHelpFile)
{
    load();
    open(1);
    QTest::mouseClick(dialog.helpButton(), Qt::LeftButton);
    EXPECT_EQ(env.help.opened, 1);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ConfigurationDialogTest, Screenshots)
{
    load("Agilent ChemStation");
    setDword("KeepJournal", 1);
    configuration.getRegistryValues();
    const char* const names[] = {"configuration_instrument.png", "configuration_column.png",
                                 "configuration_reactor.png",    "configuration_pump.png",
                                 "configuration_hplc.png",       "configuration_journal.png"};
    for (int i = 0; i < 6; ++i) {
        open(i);
        saveScreenshot(dialog, names[i]);
    }
}

}
