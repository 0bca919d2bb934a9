// Real QMessageBoxes, answered from inside their own event loop: what the operator sees (caption, text,
// buttons, default, icon) and which answer each way of closing gives.
#include "platform/ui/QtMessageBoxes.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `inspect` on the box once its event loop is running (a zero timer, no waiting on the clock).
void whileBoxIsOpen(const std::function<void(QMessageBox&)>& inspect)
{
    // The lambda copies `inspect` because the timer fires after this function has returned. The
    // zero timer runs only once show() has opened the box and its modal loop is processing events.
    QTimer::singleShot(0, [inspect] {
        QMessageBox* box = nullptr;
        // Only a visible QMessageBox counts; if several matched, the last one in the list would
        // win.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMessageBox*>(w))
                box = qobject_cast<QMessageBox*>(w);
        // In a void lambda, ASSERT_NE only leaves the lambda, so `inspect` is skipped when no box
        // is found.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        inspect(*box);
        // If `inspect` left the box open, done(-1) ends its loop so that show() returns and the
        // test cannot hang; -1 matches no standard button.
        if (box->isVisible())
            box->done(-1);
    });
}

// One row per request: what the box must show, how it is closed, and the MbAnswer that show() must
// then return.
struct BoxCase {
    const char* name;
    MessageBoxRequest request;
    QMessageBox::StandardButtons shownButtons;
    QMessageBox::StandardButton shownDefault;
    QMessageBox::Icon shownIcon;
    QMessageBox::StandardButton clicked; // NoButton: closed with Esc
    MbAnswer answer;
};

// The Esc rows fix the answer for each button set: Yes/No gives No, Yes/No/Cancel and OK/Cancel
// give Cancel, and OK alone gives Ok. The last row asks for a No default on an OK/Cancel box, so
// the box must show no default button at all.
const BoxCase Cases[] = {
    {"instructions", {"Open the door.", "Instructions", MbButtons::Ok, MbAnswer::Ok, MbIcon::Information},
     QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, MbAnswer::Ok},
    {"prepare, cancelled", {"Connect the flush bottle.", "Action Required", MbButtons::OkCancel, MbAnswer::Ok, MbIcon::Warning},
     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Cancel, MbAnswer::Cancel},
    {"start question, No default", {"Start the flush?", "Please, confirm", MbButtons::YesNo, MbAnswer::No, MbIcon::Question},
     QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Question, QMessageBox::Yes, MbAnswer::Yes},
    {"closing question, Yes default", {"Close the program?", "Confirm", MbButtons::YesNo, MbAnswer::Yes, MbIcon::Question},
     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QMessageBox::No, MbAnswer::No},
    {"overwrite, No default", {"Overwrite?", "Warning", MbButtons::YesNoCancel, MbAnswer::No, MbIcon::Warning},
     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, QMessageBox::Warning, QMessageBox::No, MbAnswer::No},
    {"error", {"Lost connection.", "Error", MbButtons::Ok, MbAnswer::Ok, MbIcon::Error},
     QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, MbAnswer::Ok},
    {"plain box", {"Done.", "Info", MbButtons::Ok, MbAnswer::Ok, MbIcon::None},
     QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, MbAnswer::Ok},
    {"Esc on a Yes/No box", {"Delete?", "Please, confirm", MbButtons::YesNo, MbAnswer::Yes, MbIcon::Question},
     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, QMessageBox::NoButton, MbAnswer::No},
    {"Esc on Yes/No/Cancel", {"Save?", "Confirm", MbButtons::YesNoCancel, MbAnswer::Yes, MbIcon::Question},
     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Question, QMessageBox::NoButton, MbAnswer::Cancel},
    {"Esc on OK/Cancel", {"Delete the method?", "Confirm", MbButtons::OkCancel, MbAnswer::Ok, MbIcon::Question},
     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Question, QMessageBox::NoButton, MbAnswer::Cancel},
    {"Esc on OK alone", {"Saved.", "Info", MbButtons::Ok, MbAnswer::Ok, MbIcon::Information},
     QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information, QMessageBox::NoButton, MbAnswer::Ok},
    {"default not among the buttons", {"Go on?", "Warning", MbButtons::OkCancel, MbAnswer::No, MbIcon::Warning},
     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton, QMessageBox::Warning, QMessageBox::Ok, MbAnswer::Ok},
};

TEST(QtMessageBoxes, ShowsTheRequestAndMapsTheAnswer)
{
    QtMessageBoxes boxes;
    // Each case arms its inspector before calling show(), because show() blocks until the box
    // closes.
    for (const BoxCase& c : Cases) {
        SCOPED_TRACE(c.name);
        whileBoxIsOpen([&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), c.request.caption);
            EXPECT_EQ(box.text(), c.request.text);
            EXPECT_EQ(box.standardButtons(), c.shownButtons);
            EXPECT_EQ(box.icon(), c.shownIcon);
            // NoButton as the expected default means the box must have no default button.
            if (c.shownDefault == QMessageBox::NoButton)
                EXPECT_EQ(box.defaultButton(), nullptr);
            else
                EXPECT_EQ(box.defaultButton(), box.button(c.shownDefault));
            // reject() stands for Esc.
            if (c.clicked == QMessageBox::NoButton)
                box.reject();
            else
                box.button(c.clicked)->click();
        });
        // Reached only after the timer lambda has closed the box, so the answer reflects that
        // click or Esc.
        EXPECT_EQ(boxes.show(c.request), c.answer);
    }
}

// A name the operator typed is shown as it stands, never read as markup.
TEST(QtMessageBoxes, TextIsPlain)
{
    QtMessageBoxes boxes;
    whileBoxIsOpen([&](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        box.button(QMessageBox::Ok)->click();
    });
    // The bold tags and the ampersand would be rendered as markup unless the box uses plain text.
    boxes.show("Method <b>A&B</b> saved.", "Info");
}

TEST(QtMessageBoxes, ModalOverTheParentWindowWhileItLives)
{
    QtMessageBoxes boxes;
    auto window = std::make_unique<QWidget>();
    boxes.setParentWindow(window.get());
    whileBoxIsOpen([&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), window.get());
        box.button(QMessageBox::Ok)->click();
    });
    boxes.show("Saved.", "Info");

    // Destroys the window that `boxes` still holds as its parent; the next box must then come up
    // with no parent.
    window.reset();
    whileBoxIsOpen([&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(boxes.show("Bye.", "Info"), MbAnswer::Ok);
}

// A dialog's own box is modal to that dialog, not to the main window.
TEST(QtMessageBoxes, ModalOverTheOwnerTheRequestNames)
{
    QtMessageBoxes boxes;
    QWidget mainWindow;
    QWidget dialog;
    boxes.setParentWindow(&mainWindow);
    whileBoxIsOpen([&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), &dialog);
        box.button(QMessageBox::Ok)->click();
    });
    boxes.show({.text = "Saved.", .caption = "Info", .owner = &dialog});

    // A plain QObject is no widget, so this box falls back to the main window.
    QObject notAWindow;
    whileBoxIsOpen([&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), &mainWindow);
        box.button(QMessageBox::Ok)->click();
    });
    boxes.show({.text = "Saved.", .caption = "Info", .owner = &notAWindow});
}

}
