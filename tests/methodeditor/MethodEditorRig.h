// The method editor over a real method store in a temporary registry, with the journal on, the log
// captured, scripted boxes and text prompts, the run engine's current method and a recording printer.
#pragma once

#include "../records/StoreFixture.h"

#include "editors/CurrentMethodName.h"
#include "editors/DatasheetPrinter.h"
#include "editors/MethodEditorValues.h"
#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CMethodEdit.h"
#include "editors/ui/CMethodEditTab0.h"
#include "editors/ui/CMethodEditTab1.h"
#include "editors/ui/CMethodEditTab2.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "support/LogCapture.h"
#include "support/ScriptedTextPrompt.h"
#include "support/Recorded.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

struct FakeCurrentMethod : CurrentMethodName {
    QString currentMethodName() const override { return name; }
    QString name;
};

struct RecordingPrinter : DatasheetPrinter {
    struct Printed {
        QString name;
        QString runtime;
    };
    bool PrintMethodDatasheet(const CMethod& method) override
    {
        printed.push_back({method.MethodName, method.Runtime});
        return true;
    }
    bool PrintSequenceDatasheet(const CSequence&) override
    {
        ADD_FAILURE() << "the method editor prints no sequence";
        return false;
    }
    std::vector<Printed> printed;
};

struct MethodEditorRig : StoreFixture {
    explicit MethodEditorRig(const QString& separator = ".") : StoreFixture(separator)
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~MethodEditorRig() override
    {
        editor.reset();
        QLocale::setDefault(savedLocale);
    }

    // A method that passes every check, changed as the test likes, stored.
    void storeMethod(const QString& name, const std::function<void(CMethod&)>& change = {})
    {
        CMethod m;
        m.MethodName = name;
        m.Runtime = "10";
        m.EquilTime = "5";
        m.ColumnT = "40";
        m.ColumnD = "C18";
        m.ReactorT = "100";
        m.ReactorV = "0.5";
        m.Pump1Flow = "0.5";
        m.Reagent1D = "OPA";
        m.Pump2Flow = "0.3";
        m.Reagent2D = "Borate";
        if (change)
            change(m);
        ASSERT_TRUE(CMethodRegistry(env.services, configuration, journal).StoreMethodRecord(m));
    }
    CMethod stored(const QString& name)
    {
        CMethod m;
        m.MethodName = name;
        CMethodRegistry(env.services, configuration, journal).LoadMethodRecord(m);
        return m;
    }
    QStringList storedNames()
    {
        QStringList names;
        CMethodRegistry(env.services, configuration, journal).ListMethodNames(names);
        return names;
    }

    // Makes the dialog as start-up does: hidden, its list and pages filled once.
    CMethodEdit& make()
    {
        editor = std::make_unique<CMethodEdit>(env.services, configuration, log, journal, prompt, current, &printer);
        return *editor;
    }
    // Makes it when not made yet, and shows it as the menu command does.
    CMethodEdit& open()
    {
        if (!editor)
            make();
        editor->show();
        QCoreApplication::processEvents();
        return *editor;
    }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < editor->methodList()->count(); ++i)
            names << editor->methodList()->item(i)->text();
        return names;
    }
    QString selected() const
    {
        const int row = editor->selectedRow();
        return row < 0 ? QString() : editor->methodList()->item(row)->text();
    }
    // The operator's choice of a method in the list.
    void choose(const QString& name)
    {
        const auto found = editor->methodList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        editor->methodList()->setCurrentItem(found.front());
    }
    QLineEdit* field(MethodField which) const { return editor->settingsPage()->field(which); }
    // The operator replaces the field's text by typing.
    void type(MethodField which, const QString& text)
    {
        QLineEdit* edit = field(which);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    QString journalled(const QString& name) const
    {
        return "Method name: <b>" + encoded(name) + "</b>";
    }
    int savesJournalled() const { return int(journalText().count(encoded("Method saved: "))); }
    MessageBoxRequest lastBox(std::source_location at = std::source_location::current()) const
    {
        return lastOf(env.messageBoxes.shown(), at);
    }

    QLocale savedLocale;
    ScriptedTextPrompt prompt;
    FakeCurrentMethod current;
    RecordingPrinter printer;
    LogCapture logLines {log};
    // Last, so that it goes first.
    std::unique_ptr<CMethodEdit> editor;
};
