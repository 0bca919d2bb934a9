// A test world for the sequence editor: real method and sequence stores in a temporary registry, the
// run engine's current sequence, scripted boxes and name prompts, a recording loader and printer, the
// log's lines; the dialog is made once the store is seeded, as start-up makes it.
#pragma once

#include "../editorsui/WidgetTestSupport.h"
#include "../records/StoreFixture.h"

#include "editors/DatasheetPrinter.h"
#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CSequenceEdit.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "records/CSequence.h"
#include "records/CSequenceRegistry.h"
#include "support/FakeSequenceLoader.h"
#include "support/LogCapture.h"
#include "support/ScriptedTextPrompt.h"

#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Prints what it is given; a method datasheet is no business of the sequence editor.
class RecordingPrinter : public DatasheetPrinter {
public:
    bool PrintMethodDatasheet(const CMethod&) override
    {
        ADD_FAILURE() << "the sequence editor printed a method datasheet";
        return false;
    }
    bool PrintSequenceDatasheet(const CSequence& sequence) override
    {
        printed.push_back({sequence.SequenceName, linesOf(sequence)});
        return true;
    }
    // Lines as "method|runs".
    static QStringList linesOf(const CSequence& sequence)
    {
        QStringList lines;
        for (qsizetype i = 0; i < sequence.MethodNames.size(); ++i)
            lines << sequence.MethodNames[i] + "|" + sequence.RepeatTexts.value(i);
        return lines;
    }

    std::vector<std::pair<QString, QStringList>> printed;
};

struct SequenceEditorFixture : StoreFixture {
    using Lines = std::vector<std::pair<QString, QString>>;

    SequenceEditorFixture()
    {
        // Collated as a sorted list box in a known locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~SequenceEditorFixture() override
    {
        dialog.reset();
        QLocale::setDefault(savedLocale);
    }

    void storeMethod(const QString& name, bool flush = false)
    {
        CMethod method;
        method.Clear();
        method.MethodName = name;
        method.flushMethod = flush;
        ASSERT_TRUE(CMethodRegistry(env.services, configuration, journal).StoreMethodRecord(method));
    }
    void storeSequence(const QString& name, const Lines& lines)
    {
        CSequence sequence;
        sequence.SequenceName = name;
        for (const auto& [method, runs] : lines) {
            sequence.MethodNames << method;
            sequence.RepeatTexts << runs;
        }
        ASSERT_TRUE(CSequenceRegistry(env.services, configuration, journal).StoreSequenceRecord(sequence));
    }
    // Methods M1, M2 and the flush method F; sequences Alpha (three lines), Beta (one line) and Gamma
    // (a missing method).
    void seed()
    {
        storeMethod("M1");
        storeMethod("M2");
        storeMethod("F", true);
        storeSequence("Alpha", {{"M1", "2"}, {"M2", "1"}, {"F", "1"}});
        storeSequence("Beta", {{"M2", "3"}});
        storeSequence("Gamma", {{"M1", "1"}, {"M9", "1"}});
    }

    // Start-up's creation of the hidden dialog, then the menu command's showing.
    CSequenceEdit& make()
    {
        dialog = std::make_unique<CSequenceEdit>(env.services, configuration, journal, log, current, loader, prompt,
                                                 &printer);
        return *dialog;
    }
    CSequenceEdit& open()
    {
        if (!dialog)
            make();
        showActive(*dialog);
        return *dialog;
    }

    // The sequence as stored, "method|runs" per line; "<none>" when it cannot be loaded.
    QStringList stored(const QString& name)
    {
        CSequence sequence;
        sequence.SequenceName = name;
        if (!CSequenceRegistry(env.services, configuration, journal).LoadSequenceRecord(sequence))
            return {"<none>"};
        return RecordingPrinter::linesOf(sequence);
    }
    QStringList storedNames()
    {
        QStringList names;
        CSequenceRegistry(env.services, configuration, journal).ListSequenceNames(names);
        return names;
    }

    CEditableListCtrl& grid() const { return *dialog->lineGrid(); }
    // The grid, "method|runs" per line.
    QStringList lines() const
    {
        QStringList out;
        for (int row = 0; row < grid().rowCount(); ++row)
            out << grid().cellText(row, 0) + "|" + grid().cellText(row, 1);
        return out;
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < dialog->sequenceList()->count(); ++i)
            names << dialog->sequenceList()->item(i)->text();
        return names;
    }
    // The selected list row's text, "" when none is selected.
    QString selected() const
    {
        const QList<QListWidgetItem*> items = dialog->sequenceList()->selectedItems();
        return items.isEmpty() ? QString() : items.front()->text();
    }
    int selectedLine() const
    {
        const QModelIndexList rows = grid().selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }

    // The operator's click on a name in the list.
    void clickSequence(const QString& name)
    {
        QListWidget* list = dialog->sequenceList();
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    QPoint cellCentre(int row, int column) const
    {
        return grid().visualRect(grid().model()->index(row, column)).center();
    }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }
    // The operator's way to a cell's editor: a click that focuses the row (unless it has the focus),
    // then a click on the cell.
    QWidget* openCell(int row, int column)
    {
        if (grid().focusedRow() != row)
            clickCell(row, column);
        clickCell(row, column);
        return grid().cellEditor();
    }
    // Types the runs of a line into its edit box and ends the edit with Enter.
    void typeRuns(int row, const QString& text)
    {
        QWidget* editor = openCell(row, 1);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The boxes shown so far, "caption: text" each.
    QStringList boxes() const
    {
        QStringList out;
        for (const MessageBoxRequest& box : env.messageBoxes.shown())
            out << box.caption + ": " + box.text;
        return out;
    }

    QLocale savedLocale;
    CSequence current; // the run engine's current sequence
    FakeSequenceLoader loader;
    ScriptedTextPrompt prompt;
    RecordingPrinter printer;
    LogCapture logged {log};
    std::unique_ptr<CSequenceEdit> dialog;
};
