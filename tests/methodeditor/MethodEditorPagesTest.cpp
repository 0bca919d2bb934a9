// The method editor's pages in the dialog: the timetable buttons and clicks, the flush and show-timetables
// boxes, the checks when the focus leaves a settings field (with the window active), and screenshots of
// the three pages.
#include "MethodEditorRig.h"

#include "../editorsui/WidgetTestSupport.h"

#include "editors/ui/CInPlaceEdit.h"

#include <QWidget>

namespace {

struct MethodEditorPages : MethodEditorRig {
    void seed()
    {
        storeMethod("Plain");
        storeMethod("Timed", [](CMethod& m) {
            m.ColumnTimeTT.texts = {"0", "6"};
            m.ColumnTempTT.texts = {"40", "55"};
            m.PumpTimeTT.texts = {"0", "2.5", "8"};
            m.Pump1FlowTT.texts = {"0.5", "0.25", "0"};
            m.Pump2FlowTT.texts = {"0.3", "0.3", "0.1"};
        });
    }
    CMethodEdit& openActive(const QString& method)
    {
        current.name = method;
        CMethodEdit& dialog = open();
        showActive(dialog);
        return dialog;
    }
    CEditableListCtrl& grid(CMethodEditTab0* page) { return *page->grid(); }
    void clickCell(CMethodEditTab0* page, int row, int column)
    {
        CEditableListCtrl& g = grid(page);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(row, column)).center());
    }
    // A click on the box's text, which stands at its right end.
    static void clickBox(QCheckBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - box->sizeHint().width() / 2, box->height() / 2));
    }
    // Moves the focus into the field as a click does.
    void clickInto(MethodField which) { QTest::mouseClick(field(which), Qt::LeftButton); }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(MethodEditorPages, TimetableButtonsAddInsertAndDeleteRows)
{
    storeMethod("Plain");
    CMethodEdit& dialog = openActive("Plain");
    CMethodEditTab0* page = dialog.columnPage();
    dialog.flushPage()->showTimetablesBox()->click();
    ASSERT_TRUE(page->isVisible());
    CEditableListCtrl& g = grid(page);

    // Delete without a marked row deletes nothing, yet counts as a change.
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_TRUE(page->bModified);

    page->bModified = false;
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.selectionMark(), 0);
    EXPECT_EQ(g.focusedRow(), 0);
    EXPECT_TRUE(g.hasFocus());
    EXPECT_TRUE(page->bModified);

    g.setCellText(0, 0, "first");
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    g.setCellText(1, 0, "second");
    g.SelectRow(1);
    QTest::mouseClick(page->insertButton(), Qt::LeftButton);
    EXPECT_EQ(page->rows(), (QList<QStringList> {{"first", ""}, {"", ""}, {"second", ""}}));
    EXPECT_EQ(g.selectionMark(), 1) << "the new row";

    // Delete of the last row selects the row above it; of the only row leaves an empty grid.
    g.SelectRow(2);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(page->rows(), (QList<QStringList> {{"first", ""}, {"", ""}}));
    EXPECT_EQ(g.selectionMark(), 1);
    EXPECT_EQ(g.focusedRow(), 1);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_TRUE(dialog.IsModified());
}

TEST_F(MethodEditorPages, ClicksIntoAGridEditCellsAndCountAsChanges)
{
    seed();
    CMethodEdit& dialog = openActive("Timed");
    dialog.timetableTabs()->setCurrentIndex(1);
    CMethodEditTab0* page = dialog.pumpsPage();
    ASSERT_TRUE(page->isVisible());
    CEditableListCtrl& g = grid(page);

    // Every click counts, also one that edits nothing.
    clickCell(page, 1, 1);
    EXPECT_EQ(g.cellEditor(), nullptr);
    EXPECT_TRUE(dialog.IsModified());

    // Esc keeps the cell's text; a click elsewhere keeps what was typed.
    clickCell(page, 1, 1);
    auto* edit = qobject_cast<CInPlaceEdit*>(g.cellEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 199) << "no more than the store reads back";
    QTest::keyClicks(edit, "0.75");
    QTest::keyClick(edit, Qt::Key_Escape);
    settle();
    EXPECT_EQ(g.cellText(1, 1), "0.25");

    // The row has the focus now: one click opens the cell.
    clickCell(page, 1, 2);
    edit = qobject_cast<CInPlaceEdit*>(g.cellEditor());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "0.4");
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->rows(),
              (QList<QStringList> {{"0", "0.5", "0.3"}, {"2.5", "0.25", "0.4"}, {"8", "0", "0.1"}, {"", "", ""}}));

    // Moving on asks to save them.
    env.messageBoxes.expect("Save all changes to \"Timed\"?", MbAnswer::Yes);
    choose("Plain");
    EXPECT_EQ(stored("Timed").Pump2FlowTT.texts, (QStringList {"0.3", "0.4", "0.1"}));
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

TEST_F(MethodEditorPages, FlushMethodAsksAndShowTimetablesShowsTheTabs)
{
    seed();
    CMethodEdit& dialog = openActive("Plain");
    dialog.settingsTabs()->setCurrentIndex(1);
    CMethodEditTab2* page = dialog.flushPage();
    ASSERT_TRUE(page->isVisible());

    env.messageBoxes.expect("By checking this checkbox you designate this method to use FLUSH solution.", MbAnswer::Cancel);
    clickBox(page->flushMethodBox());
    EXPECT_EQ(lastBox().caption, "Please, confirm");
    EXPECT_EQ(lastBox().buttons, MbButtons::OkCancel);
    EXPECT_EQ(lastBox().owner, page);
    EXPECT_FALSE(page->flushMethodBox()->isChecked());
    EXPECT_TRUE(dialog.IsModified()) << "a click counts as a change, whatever the answer";

    env.messageBoxes.expect("FLUSH", MbAnswer::Ok);
    clickBox(page->flushMethodBox());
    EXPECT_TRUE(page->flushMethodBox()->isChecked());
    // Clearing it asks nothing.
    clickBox(page->flushMethodBox());
    EXPECT_FALSE(page->flushMethodBox()->isChecked());

    EXPECT_FALSE(dialog.timetableTabs()->isVisible());
    clickBox(page->showTimetablesBox());
    EXPECT_TRUE(dialog.timetableTabs()->isVisible());
    EXPECT_TRUE(page->showTimetablesBox()->isChecked());
    EXPECT_FALSE(page->showTimetablesBox()->isEnabled());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

TEST_F(MethodEditorPages, LeavingAFieldChecksItAndReturnsTheFocus)
{
    seed();
    CMethodEdit& dialog = openActive("Plain");
    struct Case {
        MethodField field;
        QString text;
        QString message; // empty: no box
    };
    const Case cases[] = {
        {MethodField::EquilTime, "2.5", "The Equilibration time should contain numbers only, no other symbols, please.\n"},
        {MethodField::EquilTime, "61", "The Equilibration time should be between 1 and 60 minutes."},
        {MethodField::Runtime, "", "The Runtime should be a positive number."},
        {MethodField::Pump1Flow, "", ""},
        {MethodField::Pump1Flow, "0", ""},
        {MethodField::Pump2Flow, "2", "The Pump flow rate should be between 0.05 and 1.5 ml/min or 0."},
        {MethodField::ColumnD, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        clickInto(c.field);
        ASSERT_TRUE(field(c.field)->hasFocus());
        type(c.field, c.text);
        if (!c.message.isEmpty())
            env.messageBoxes.expect(c.message, MbAnswer::Ok);
        clickInto(MethodField::Reagent1D);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(field(MethodField::Reagent1D)->hasFocus());
            continue;
        }
        EXPECT_EQ(lastBox().caption, "Warning");
        EXPECT_EQ(lastBox().text, c.message);
        EXPECT_EQ(lastBox().buttons, MbButtons::Ok);
        EXPECT_EQ(lastBox().owner, dialog.settingsPage());
        EXPECT_TRUE(field(c.field)->hasFocus()) << "the focus goes back into the field";
        EXPECT_EQ(field(c.field)->text(), c.text) << "the check changes no text";
        // Put right, so that the next case starts clean.
        type(c.field, "1");
        clickInto(MethodField::Reagent1D);
    }
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

// A click into a timetable grid that leaves a field whose check fails: one warning, then the focus is
// back in the field, and the click selects and opens nothing in the grid. Once the field is right, the
// same click works as usual.
TEST_F(MethodEditorPages, AWarningSetOffByAClickIntoAGridPutsTheFocusBackIntoTheField)
{
    seed();
    CMethodEdit& dialog = openActive("Timed");
    CMethodEditTab0* page = dialog.columnPage();
    ASSERT_TRUE(page->isVisible());
    CEditableListCtrl& g = grid(page);
    clickInto(MethodField::EquilTime);
    type(MethodField::EquilTime, "61");
    env.messageBoxes.expect("The Equilibration time should be between 1 and 60 minutes.", MbAnswer::Ok);
    clickCell(page, 1, 0);
    settle();
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_TRUE(field(MethodField::EquilTime)->hasFocus()) << "the focus goes back into the field";
    EXPECT_FALSE(g.hasFocus());
    EXPECT_EQ(g.cellEditor(), nullptr);
    EXPECT_NE(g.focusedRow(), 1);

    type(MethodField::EquilTime, "5");
    clickCell(page, 1, 0);
    EXPECT_TRUE(g.hasFocus());
    EXPECT_EQ(g.focusedRow(), 1);
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

// Two invalid fields must not hand the focus and their boxes to each other for ever, a box's own moves
// of the focus check nothing, and neither do a hiding dialog or another window taking the activation.
TEST_F(MethodEditorPages, TheChecksDoNotCascadeAndRunOnlyInTheVisibleDialog)
{
    seed();
    CMethodEdit& dialog = openActive("Plain");
    type(MethodField::EquilTime, "61");
    type(MethodField::ColumnT, "10");
    clickInto(MethodField::EquilTime);

    // While the box is open the focus moves once more, out of the invalid column temperature.
    env.messageBoxes.expect("The Equilibration time should be between 1 and 60 minutes.", MbAnswer::Ok,
                            [this] { field(MethodField::ReactorT)->setFocus(Qt::OtherFocusReason); });
    clickInto(MethodField::ColumnT);
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_TRUE(field(MethodField::EquilTime)->hasFocus());

    // Save still checks everything.
    env.messageBoxes.expect("", MbAnswer::Ok);
    dialog.saveButton()->click();
    EXPECT_EQ(lastBox().text, QString::fromUtf8("Please, correct the following errors in your submission:\n"
                                                 "- Equilibration time should be between 1 and 60 minutes.\n"
                                                 "- Column Temperature should be between 30 and 75 °C.\n"));

    // Another window takes the activation: no check.
    QWidget other;
    other.resize(100, 50);
    showActive(other);
    EXPECT_FALSE(field(MethodField::EquilTime)->hasFocus());
    showActive(dialog);
    ASSERT_TRUE(field(MethodField::EquilTime)->hasFocus());

    // Close hides the dialog with the focus in the invalid field: no check.
    dialog.closeButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(env.messageBoxes.shown().size(), 2u);
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

// A timetable grid's rows are one text line high with a small margin, so the grid shows the eleven
// rows its size in the dialog is made for, not five of the style's own tall rows.
TEST_F(MethodEditorPages, TheTimetableGridShowsElevenRows)
{
    storeMethod("Ramp", [](CMethod& m) {
        for (int i = 0; i < 11; ++i) {
            m.ColumnTimeTT.texts << QString::number(i * 2);
            m.ColumnTempTT.texts << QString::number(40 + i);
        }
    });
    CMethodEdit& dialog = openActive("Ramp");
    CEditableListCtrl& g = grid(dialog.columnPage());
    ASSERT_EQ(g.rowCount(), 11);
    EXPECT_LE(g.rowHeight(0), g.fontMetrics().height() + 2);
    EXPECT_LE(g.rowViewportPosition(10) + g.rowHeight(10), g.viewport()->height()) << "the eleventh row is seen whole";
    saveScreenshot(dialog, "method_editor_timetable_11_rows.png");
}

TEST_F(MethodEditorPages, ScreenshotsOfThePages)
{
    seed();
    CMethodEdit& dialog = openActive("Timed");
    saveScreenshot(dialog, "method_editor_settings.png");
    dialog.timetableTabs()->setCurrentIndex(1);
    dialog.SetStatusText("Method \"Timed\" saved");
    saveScreenshot(dialog, "method_editor_pumps.png");
    dialog.settingsTabs()->setCurrentIndex(1);
    saveScreenshot(dialog, "method_editor_flush.png");
    // Every control lies inside the dialog.
    for (QWidget* child : dialog.findChildren<QWidget*>()) {
        if (child->isWindow() || !child->isVisible())
            continue;
        const QRect place(child->mapTo(&dialog, QPoint(0, 0)), child->size());
        EXPECT_TRUE(dialog.rect().contains(place)) << child->metaObject()->className();
    }
}

} // namespace
