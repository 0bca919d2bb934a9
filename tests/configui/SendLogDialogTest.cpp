// The Send Log File to Support dialog over a temporary log folder of four files: the captions of the
// older files, Save with the mail to support, Cancel keeping the choices, a failed pack shown in a box
// modal to the dialog with no mail, the status text during and after the pack, and the windows painted
// again while the pack is waited for.
#include "ConfigUiSupport.h"

#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "records/ui/SendLogDialog.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ZipInspector.h"
#include "support/Recorded.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const char* const MailLink =
    "mailto:support@kelstromlabs.example?subject=Log%20File&body=Please,%20attach%20compressed%20file%20to%20this%20email!";

struct SendLogDialogTest : ::testing::Test {
    SendLogDialogTest()
    {
        writeFile(path(0), "08:00:00 15/06/2026\n\n08:00:01.000,earlier today\n");
        writeFile(path(1), "09:30:00 14/06/2026\n\n09:30:01.000,yesterday\n");
        writeFile(path(2), "07:05:00 09/06/2026\n\n07:05:01.000,a week ago\n");
        QDir().mkpath(env.root() + "/out");
        log.open();
    }
    QString path(int index) const { return logFileUnder(env.services, index); }

    TestEnvironment env;
    CConfiguration configuration {env.services, log};
    CLogFile log {env.services, configuration};
    SendLogDialog dialog {log};
};

TEST_F(SendLogDialogTest, TheOlderFilesAreCaptionedWithTheirDates)
{
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Send Log File to Support");
    EXPECT_EQ(dialog.fileButton(0)->text(), "Today's Log File");
    EXPECT_EQ(dialog.fileButton(1)->text(), "Log File from Sun Jun 14 09:30:00 2026");
    EXPECT_EQ(dialog.fileButton(2)->text(), "Log File from Tue Jun  9 07:05:00 2026");
    EXPECT_EQ(dialog.fileButton(3)->text(), "Log File from 3rd Day");
    EXPECT_EQ(dialog.actionButton(0)->text(), "Save Log File");
    EXPECT_EQ(dialog.actionButton(1)->text(), "Save Log File and Create Email");
    EXPECT_TRUE(dialog.fileButton(0)->isChecked());
    EXPECT_TRUE(dialog.actionButton(0)->isChecked());
    EXPECT_TRUE(dialog.saveButton()->isDefault());
    EXPECT_EQ(dialog.statusLabel()->text(), "");

    // Every showing reads the dates again: the day has moved the files one name back.
    dialog.hide();
    writeFile(path(3), readFile(path(2)));
    writeFile(path(2), readFile(path(1)));
    writeFile(path(1), "07:45:00 15/06/2026\n");
    showActive(dialog);
    EXPECT_EQ(dialog.fileButton(1)->text(), "Log File from Mon Jun 15 07:45:00 2026");
    EXPECT_EQ(dialog.fileButton(3)->text(), "Log File from Tue Jun  9 07:05:00 2026");
}

TEST_F(SendLogDialogTest, SaveWithTheMailPacksTheChosenFileAndOpensTheMail)
{
    showActive(dialog);
    clickRadio(dialog.fileButton(1));
    clickRadio(dialog.actionButton(1));
    const QString target = env.root() + "/out/Vexa2026-06-14.zip";
    env.fileDialogs.nextResult(target, [&] {
        // The save dialog is open: both buttons are disabled meanwhile.
        EXPECT_FALSE(dialog.saveButton()->isEnabled());
        EXPECT_FALSE(dialog.cancelButton()->isEnabled());
    });
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    EXPECT_TRUE(dialog.cancelButton()->isEnabled());
    EXPECT_EQ(dialog.statusLabel()->text(), "");
    EXPECT_EQ(lastOf(env.fileDialogs.startPaths), env.services.paths.desktop + "/Vexa2026-06-14.zip");
    const ZipArchiveInfo zip = inspectZip(target);
    ASSERT_EQ(zip.entries.size(), 1u);
    EXPECT_EQ(zip.entries[0].name, "Vexa2026-06-14.log");
    EXPECT_EQ(zip.entries[0].data, readFile(path(1)));
    EXPECT_EQ(env.urlOpener.urls, QStringList({MailLink}));
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(SendLogDialogTest, CancelChangesNothingAndKeepsTheChoices)
{
    showActive(dialog);
    clickRadio(dialog.fileButton(2));
    clickRadio(dialog.actionButton(1));
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(env.fileDialogs.captions.isEmpty());
    EXPECT_TRUE(env.urlOpener.urls.isEmpty());
    EXPECT_TRUE(QDir(env.root() + "/out").isEmpty());

    showActive(dialog);
    EXPECT_TRUE(dialog.fileButton(2)->isChecked());
    EXPECT_TRUE(dialog.actionButton(1)->isChecked());
    // Esc is Cancel too.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(env.fileDialogs.captions.isEmpty());
}

TEST_F(SendLogDialogTest, AFailedPackIsShownOverTheDialogAndOpensNoMail)
{
    showActive(dialog);
    // The fourth file does not exist: it cannot be packed.
    clickRadio(dialog.fileButton(3));
    clickRadio(dialog.actionButton(1));
    const QString target = env.root() + "/out/VexaZKV.zip";
    env.fileDialogs.nextResult(target);
    env.messageBoxes.expect("The log file could not be read", MbAnswer::Ok, [&] { EXPECT_TRUE(dialog.isVisible()); });
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);

    EXPECT_EQ(lastOf(env.fileDialogs.startPaths), env.services.paths.desktop + "/VexaZKV.zip");
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown()[0].owner, &dialog);
    EXPECT_EQ(env.messageBoxes.shown()[0].caption, "Error");
    EXPECT_TRUE(env.urlOpener.urls.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}

// Counts the paints a widget gets while a condition holds.
struct PaintCounter : QObject {
    PaintCounter(QWidget* widget, std::function<bool()> counting) : counting(std::move(counting))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && counting())
            ++paints;
        return false;
    }
    std::function<bool()> counting;
    int paints = 0;
};

TEST_F(SendLogDialogTest, TheWindowsArePaintedAgainBeforeThePackingWait)
{
    // Another window of the program, whose inside is a child that paints all of its own area, as the
    // schematic does in the main window.
    QWidget other;
    other.resize(300, 200);
    auto* inside = new QWidget(&other);
    inside->setAttribute(Qt::WA_OpaquePaintEvent);
    inside->setGeometry(0, 0, 300, 200);
    other.show();
    showActive(dialog);
    clickRadio(dialog.fileButton(1));
    QCoreApplication::processEvents();

    // The save dialog covered these windows; from its answer until Save is done the thread does not go
    // back to the event loop, so only what the sender paints itself reaches the screen.
    bool answered = false;
    auto packing = [&] { return answered && !dialog.saveButton()->isEnabled(); };
    PaintCounter insideOther(inside, packing);
    PaintCounter radio(dialog.fileButton(2), packing);
    const QString target = env.root() + "/out/Vexa2026-06-14.zip";
    env.fileDialogs.nextResult(target, [&] { answered = true; });
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);

    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_GT(insideOther.paints, 0) << "the other window was not painted during the packing";
    EXPECT_GT(radio.paints, 0) << "the dialog was not painted during the packing";
}

TEST_F(SendLogDialogTest, Screenshot)
{
    showActive(dialog);
    saveScreenshot(dialog, "send_log_file.png");
}

}
