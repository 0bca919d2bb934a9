// Small helpers of the editors' widget tests: the active window a focus test needs, a real modal box
// that closes itself, screenshots into the build folder.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

inline void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Closes the modal box that is about to open, once its own event loop runs (a zero timer: no waiting).
inline void closeNextModalBox()
{
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        if (auto* messageBox = qobject_cast<QMessageBox*>(box))
            messageBox->done(QMessageBox::Ok);
        else
            box->close();
    });
}

// A real box modal to `owner`, as an owner's handler opens one: it takes the focus and the activation
// while it is open.
inline void openRealBox(QWidget* owner)
{
    closeNextModalBox();
    QMessageBox box(QMessageBox::Warning, "Warning", "Checked.", QMessageBox::Ok, owner);
    box.exec();
}

// Saves the window's picture into the build folder.
inline void saveScreenshot(QWidget& window, const char* fileName)
{
    const QString folder = qEnvironmentVariableIsSet("VEXA_BUILD_DIR") ? qEnvironmentVariable("VEXA_BUILD_DIR")
                                                                         : QStringLiteral(VEXA_BUILD_DIR);
    EXPECT_TRUE(window.grab().save(folder + "/" + fileName)) << fileName;
}
