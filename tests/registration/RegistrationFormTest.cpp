// The registration form on the offscreen platform: its layout, how each way out ends the program, and
// the exception box.
#include "BrovikFixture.h"
#include "BrovikTestApplication.h"

#include "registration/BrovikApplication.h"
#include "registration/TPrintableBrovik.h"

#include <QDir>
#include <QLabel>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <stdexcept>

namespace {

using RegistrationForm = BrovikFixture;

TEST_F(RegistrationForm, ControlsSitAtTheirPlacesInTabOrder)
{
    // openForm gives a reference to the fixture's current form, so nothing in this test may reset
    // the form while f is still in use.
    TBrovik& f = openForm();
    struct Control {
        QWidget* widget;
        QRect place;
    };
    // The array order is the expected tab order, and each entry also carries the control's exact
    // geometry, so a single pass checks both.
    const Control inTabOrder[] = {
        {f.SerNum, {144, 80, 121, 21}},   {f.Name, {120, 112, 233, 21}},   {f.Company, {120, 144, 233, 21}},
        {f.CustNum, {488, 144, 81, 21}},  {f.Address, {120, 176, 233, 21}}, {f.Address2, {120, 208, 233, 21}},
        {f.City, {120, 240, 233, 21}},    {f.State, {120, 272, 121, 21}},   {f.ZIP, {256, 272, 81, 21}},
        {f.Country, {120, 304, 121, 21}}, {f.Phone, {120, 336, 209, 21}},   {f.Fax, {400, 336, 169, 21}},
        {f.Email, {120, 368, 209, 21}},   {f.EmailBtn, {48, 424, 113, 25}}, {f.PrintBtn, {208, 424, 121, 25}},
        {f.SkipBtn, {472, 424, 75, 25}},
    };
    // The walk starts from the serial-number edit, so this entry matches trivially and the test
    // really pins down each link that follows it.
    QWidget* focus = f.SerNum;
    for (const Control& c : inTabOrder) {
        // The class name only identifies the kind of control; the tab-order message below gives
        // its position instead.
        EXPECT_EQ(c.widget->geometry(), c.place) << c.widget->metaObject()->className();
        EXPECT_EQ(focus, c.widget) << "tab order broken before the control at " << c.place.x() << "," << c.place.y();
        // nextInFocusChain also passes through labels and pictures; skipping everything with
        // NoFocus compares only the controls Tab can actually reach.
        focus = focus->nextInFocusChain();
        while (focus->focusPolicy() == Qt::NoFocus)
            focus = focus->nextInFocusChain();
    }
    EXPECT_EQ(f.Shape1->geometry(), QRect(0, 0, 137, 70));
    EXPECT_EQ(f.InstBanner->geometry(), QRect(128, 0, 500, 70));
    // The banner's pixmap is the same size as its widget, so it is shown unscaled.
    EXPECT_EQ(f.InstBanner->pixmap().size(), QSize(500, 70));
    EXPECT_EQ(f.SerNum->text(), "");
}

// The labels' face stands in for the one the form was drawn with: each label must still read in full
// on the form, beside and not under its edit.
TEST_F(RegistrationForm, EveryLabelFitsBesideItsEdit)
{
    TBrovik& f = openForm();
    struct Pair {
        QLabel* label;
        QString text;
        QPoint designed;
        QLineEdit* edit;
    };
    const Pair pairs[] = {
        {f.SerNumLbl, "Instrument Serial Number:", {8, 80}, f.SerNum}, {f.NameLbl, "Your Name:", {41, 112}, f.Name},
        {f.CompanyLbl, "Company Name:", {19, 144}, f.Company},      {f.BrovikLbl, "Customer Number:", {377, 144}, f.CustNum},
        {f.AddressLbl, "Address:", {56, 176}, f.Address},           {f.CityLbl, "City:", {77, 240}, f.City},
        {f.StateLbl, "State, ZIP:", {46, 272}, f.State},            {f.CountryLbl, "Country:", {58, 304}, f.Country},
        {f.PhoneLbl, "Phone", {65, 336}, f.Phone},                  {f.FaxLbl, "Fax:", {357, 336}, f.Fax},
        {f.EmailLbl, "Email:", {68, 368}, f.Email},
    };
    // Only the designed y is compared; x may move with the substitute face, as long as the label
    // stays on the form and ends before its edit.
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.text.toStdString());
        EXPECT_EQ(p.label->text(), p.text);
        EXPECT_EQ(p.label->y(), p.designed.y());
        EXPECT_GE(p.label->x(), 0);
        // horizontalAdvance is measured with the label's own font, so the check holds for
        // whichever face the platform supplies.
        const int textWidth = p.label->fontMetrics().horizontalAdvance(p.text);
        EXPECT_GE(p.label->width(), textWidth);
        // right() is x + width - 1, so the label may end on the pixel just left of the edit; for
        // example, a label at x 8 that is 135 wide ends at 142, which passes against an edit at
        // 144.
        EXPECT_LT(p.label->geometry().right(), p.edit->x());
    }
    EXPECT_EQ(f.TitleLbl->text(), "Registration Form");
    // QFont::pixelSize returns -1 when a size was set in points, so these checks also show the
    // fonts are sized in pixels.
    EXPECT_EQ(f.TitleLbl->font().pixelSize(), 27);
    EXPECT_EQ(f.NameLbl->font().pixelSize(), 11);
}

TEST_F(RegistrationForm, FixedSizeCentredOnTheScreen)
{
    TBrovik& f = openForm();
    EXPECT_EQ(f.windowTitle(), "Registration Form");
    EXPECT_EQ(f.size(), QSize(628, 465));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    const QRect screen = f.screen()->geometry();
    // The tolerance covers a centre that falls on half a pixel; for example, on a 1080-pixel-high
    // screen (1080 - 465) / 2 is 307.5.
    EXPECT_LE((f.geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(RegistrationForm, SkipAndClosingEndTheProgramOnce)
{
    struct Case {
        const char* name;
        std::function<void(TBrovik&)> leave;
    };
    const Case cases[] = {
        {"Skip button", [](TBrovik& f) { QTest::mouseClick(f.SkipBtn, Qt::LeftButton); }},
        {"window closed", [](TBrovik& f) { f.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The end counter is shared by every case, so it is cleared before each one and a case
        // sees only its own ends.
        programEnds = 0;
        TBrovik& f = openForm();
        c.leave(f);
        EXPECT_EQ(programEnds, 1);
        EXPECT_FALSE(f.isVisible());
        // Leaving this way must neither open a mail link nor show a print dialog.
        EXPECT_TRUE(env.urlOpener.urls.isEmpty());
        EXPECT_EQ(printDialogs.opened(), 0);
    }
}

// As on the designed form, Enter on a focused button clicks it; in an edit it does nothing.
TEST_F(RegistrationForm, EnterOnAFocusedButtonClicksIt)
{
    struct Case {
        const char* name;
        // A pointer to member lets the table name a button before any form exists; it is resolved
        // against each new form further down.
        QPushButton* TBrovik::*button; // null: the focus stays in the first edit
        Qt::Key key;
        int ends;
        int urls;
        int printDialogs;
    };
    const Case cases[] = {
        {"Send via Email, Return", &TBrovik::EmailBtn, Qt::Key_Return, 1, 1, 0},
        {"Print and Fax, Enter", &TBrovik::PrintBtn, Qt::Key_Enter, 0, 0, 1},
        {"Skip, Return", &TBrovik::SkipBtn, Qt::Key_Return, 1, 0, 0},
        {"Skip, Enter", &TBrovik::SkipBtn, Qt::Key_Enter, 1, 0, 0},
        {"an edit, Return", nullptr, Qt::Key_Return, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programEnds = 0;
        env.urlOpener.urls.clear();
        // A fresh set of fake dialogs for each case keeps opened() counting only this case, and it
        // is handed to services before the form is opened.
        FakePrintDialogs dialogs;
        services.printDialogs = &dialogs;
        // Only the print case expects a dialog; answering it with Cancel leaves the program
        // running, which is why that row expects 0 ends.
        if (c.printDialogs)
            dialogs.expectCancel();
        TBrovik& f = openForm();
        // Key events go to the active window, and on the offscreen platform activation is awaited;
        // the ASSERT stops the case instead of typing into an inactive window.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QWidget* target = c.button ? static_cast<QWidget*>(f.*c.button) : f.SerNum;
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target);

        // The key goes to whatever really holds focus, just as a user's keystroke would.
        QTest::keyClick(QApplication::focusWidget(), c.key);

        EXPECT_EQ(programEnds, c.ends);
        EXPECT_EQ(env.urlOpener.urls.size(), c.urls);
        EXPECT_EQ(dialogs.opened(), c.printDialogs);
        // The form is destroyed inside the iteration, so it does not outlive the dialogs object
        // declared in that iteration.
        form.reset();
    }
}

// It replaces openUrl so that the Email button's handler throws, either a std::runtime_error
// carrying a text or an int, which carries none.
class ThrowingUrlOpener : public UrlOpener {
public:
    explicit ThrowingUrlOpener(bool standard) : standard(standard) {}
    bool openUrl(const QString&) override
    {
        if (standard)
            throw std::runtime_error("No mail program answered.");
        throw 42;
    }
    bool standard;
};

TEST_F(RegistrationForm, EscapingExceptionIsShownAndTheFormStaysOpen)
{
    struct Case {
        bool standard;
        QString text;
    };
    // An exception that is not a std::exception is expected to produce a box with an empty text.
    const Case cases[] = {{true, "No mail program answered."}, {false, ""}};
    // Exception boxes are routed to the recording fake for this test only, and the routing is
    // cleared again once all cases have run.
    brovikTestApplication().setExceptionBoxes(&env.messageBoxes);
    for (const Case& c : cases) {
        ThrowingUrlOpener opener(c.standard);
        services.urlOpener = &opener;
        env.messageBoxes.clear();
        env.messageBoxes.expect(c.text, MbAnswer::Ok);
        TBrovik& f = openForm();

        QTest::mouseClick(f.EmailBtn, Qt::LeftButton);

        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        const MessageBoxRequest& box = env.messageBoxes.shown().front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, "Brovik");
        EXPECT_EQ(box.icon, MbIcon::Error);
        EXPECT_EQ(box.buttons, MbButtons::Ok);
        // Neither thrown value ends the program, and the form stays shown.
        EXPECT_EQ(programEnds, 0);
        EXPECT_TRUE(f.isVisible());
        form.reset();
    }
    brovikTestApplication().setExceptionBoxes(nullptr);
}

TEST_F(RegistrationForm, ScreenshotForTheReviewer)
{
    TBrovik& f = openForm();
    const QString folder = QString(VEXA_BUILD_DIR) + "/screenshots";
    // mkpath creates the whole path and also succeeds if it already exists.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage shot = f.grab().toImage();
    // grab() works in device pixels, so dividing by the ratio gives the logical size, which
    // matches the form's size on any DPI.
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(628, 465));
    EXPECT_TRUE(shot.save(folder + "/brovik-registration-form.png"));

    // fillForm enters the same texts that the mail tests send.
    fillForm(f);
    f.State->setText("ZH"); // the test machine has no face for the Japanese letters of the mail tests
    EXPECT_TRUE(f.grab().save(folder + "/brovik-registration-form-filled.png"));
}

}
