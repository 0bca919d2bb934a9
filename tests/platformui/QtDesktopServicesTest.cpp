// The URL opener and the help service as the desktop sees them: a URL handler stands in for the
// desktop's mail program and document viewer. The save chooser on a real file dialog.
#include "platform/ui/QtFileDialogs.h"
#include "platform/ui/QtHelp.h"
#include "platform/ui/QtUrlOpener.h"
#include "support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class DesktopStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class QtDesktopServices : public ::testing::Test {
protected:
    QtDesktopServices()
    {
        QDesktopServices::setUrlHandler("mailto", &desktop, "open");
        QDesktopServices::setUrlHandler("file", &desktop, "open");
    }
    ~QtDesktopServices() override
    {
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("file");
    }
    DesktopStandIn desktop;
    ScriptedMessageBoxes boxes;
    QTemporaryDir folder;
};

// The mail program must get the link byte for byte: a decoded %26 would split the body at "&", a decoded
// %0D%0A would lose the line ends.
TEST_F(QtDesktopServices, UrlOpenerKeepsThePercentEncoding)
{
    const QString link = "mailto:support@kelstromlabs.example?subject=Product%20registration&body="
                         "Company%3A%20A%26B%20%2310%25%3D%3F%2B%2F%0D%0ACity%3A%20Z%C3%BCrich%20%E6%9D%B1-._~";
    QtUrlOpener opener;

    EXPECT_TRUE(opener.openUrl(link));

    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first().toString(QUrl::FullyEncoded), link);
    EXPECT_EQ(desktop.opened.first().toEncoded(), link.toLatin1());
}

TEST_F(QtDesktopServices, HelpOpensTheChmFileNamedAfterTheProgram)
{
    const QString chm = QDir(folder.path()).filePath("VexaZKV.chm");
    QFile file(chm);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtHelp help(boxes, folder.path(), "VexaZKV");

    EXPECT_TRUE(help.openHelp());

    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.first(), QUrl::fromLocalFile(chm));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(QtDesktopServices, MissingHelpFileIsReportedInABox)
{
    const QString chm = QDir(folder.path()).filePath("Brovik.chm");
    QtHelp help(boxes, folder.path(), "Brovik");
    boxes.expect(chm, MbAnswer::Ok);

    EXPECT_FALSE(help.openHelp());

    EXPECT_TRUE(desktop.opened.isEmpty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown().front().caption, "Error");
    EXPECT_EQ(boxes.shown().front().icon, MbIcon::Error);
}

// The question before an existing file is replaced comes only when the caller asks for it; the export
// replaces its file without one, whether the operator types the extension or the program adds it.
TEST_F(QtDesktopServices, TheSaveChooserAsksBeforeReplacingAFileOnlyWhenTold)
{
    const QString existing = QDir(folder.path()).filePath("old.exp");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtFileDialogs dialogs;
    struct Case {
        ExistingFile existing;
        bool asks;
    };
    for (const Case c : {Case {ExistingFile::Replace, false}, Case {ExistingFile::Ask, true}}) {
        SCOPED_TRACE(c.asks);
        bool asked = false;
        // Zero timers: they run as soon as the chooser's own loop, and then the question's, run.
        QTimer::singleShot(0, [&] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            QTimer::singleShot(0, [&] {
                if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    question->button(QMessageBox::Yes)->click();
                }
            });
            chooser->selectFile(existing);
            static_cast<QDialog*>(chooser)->accept(); // the chooser's own accept, as its Save button
        });
        EXPECT_EQ(dialogs.saveFile("Save As", folder.path(), "All *.* (*)", c.existing), existing);
        QCoreApplication::processEvents();
        EXPECT_EQ(asked, c.asks);
    }
}

}

#include "QtDesktopServicesTest.moc"
