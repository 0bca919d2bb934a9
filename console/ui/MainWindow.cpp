// The main window.
#include "console/ui/MainWindow.h"

#include "console/CMainFrame.h"
#include "console/CZKV7100App.h"
#include "console/CZKV7100Doc.h"
#include "console/MenuId.h"
#include "console/SchematicValues.h"
#include "console/ui/SchematicView.h"
#include "console/ui/StatusPaneBar.h"
#include "platform/MessageBoxService.h"
#include "platform/ui/PrintDialogService.h"
#include "platform/ui/PrinterOutputFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>

// The constructor keeps a set order: the schematic view exists and is the central widget before
// the frame gets the screen instrument and the refresh timer starts, and the menu bar and
// accelerators are built before this window becomes the listener of the menu and status models;
// the panes are then seeded from the models' current state, since changes made before the listener
// was set never reached this window.
MainWindow::MainWindow(CZKV7100App& app, CZKV7100Doc& document, PrintDialogService& printDialogs)
    : app(app), document(document), printDialogs(printDialogs)
{
    CMainFrame& frame = app.mainFrame;
    setWindowTitle(document.FrameTitle());
    // A bare command on the menu bar (Stop) does not show in a desktop's global menu.
    menuBar()->setNativeMenuBar(false);

    SchematicView::Hooks hooks;
    // Each hook captures the application by reference and reads afresh on every call, so the view
    // gets current values rather than a copy taken here, and must not call a hook once the
    // application object is gone.
    hooks.readValues = [&app] { return SchematicValues::read(app.quellantAPI, app.instrumentModule, app.configuration); };
    hooks.running = [&app] { return app.bRunning; };
    hooks.showDiagnostics = [&app] { app.dialogs.showDialog(HiddenDialog::RunEngine); };
    schematic = new SchematicView(*app.services.scheduler, app.screenInstrument, std::move(hooks), this);
    setCentralWidget(schematic);
    // The view hands the frame its schematic and starts refreshing (it draws only once the program runs).
    frame.pScreenInstrument = &app.screenInstrument;
    schematic->StartRefreshTimer();

    // A stretch of 1 lets the pane bar take the status bar's spare width.
    panes = new StatusPaneBar(this);
    statusBar()->addPermanentWidget(panes, 1);

    resize(CMainFrame::InitialWidth, CMainFrame::InitialHeight);
    buildMenuBar();
    addAccelerators();
    frame.Menu.setListener(this);
    frame.StatusBar.setListener(this);
    panes->setEdges(frame.StatusBar.edges());
    for (int i = 0; i < StatusPanes::Count; ++i)
        panes->setText(i, frame.StatusBar.text(i));
}

// The listeners are cleared so that neither model keeps a pointer to this window after it is
// destroyed.
MainWindow::~MainWindow()
{
    app.mainFrame.OnDestroy();
    app.mainFrame.Menu.setListener(nullptr);
    app.mainFrame.StatusBar.setListener(nullptr);
}

// Every literal ampersand is doubled so Qt shows it instead of reading it as a mnemonic marker,
// then one '&' goes before the first match of the mnemonic; for example "Save & Exit" with
// mnemonic 'x' becomes "Save && Exit" and then "Save && E&xit". A mnemonic not in the text leaves
// the label with none.
QString MainWindow::label(const MenuItem& item)
{
    QString text = item.text;
    text.replace("&", "&&");
    if (!item.mnemonic.isNull()) {
        const qsizetype at = text.indexOf(item.mnemonic);
        if (at >= 0)
            text.insert(at, '&');
    }
    return text;
}

void MainWindow::buildMenuBar()
{
    QMenuBar* bar = menuBar();
    // A rebuild starts from nothing: the QPointer check skips menus already destroyed, deleteLater
    // defers each deletion to the event loop so a menu whose signal is being handled is not
    // deleted under it, and all three maps are emptied so no item pointer still maps to a removed
    // action.
    bar->clear();
    for (const QPointer<QMenu>& menu : std::as_const(menus))
        if (menu)
            menu->deleteLater();
    menus.clear();
    actions.clear();
    commands.clear();

    const MenuItem& root = app.mainFrame.Menu.bar();
    // The position counts every top-level item, commands included, and the Control and Sequence
    // popups are recognised only by it, so the MenuId positions must follow any reordering of the
    // model's bar.
    for (int position = 0; position < int(root.items.size()); ++position) {
        const MenuItem& item = *root.items[size_t(position)];
        if (item.kind == MenuItem::Popup) {
            QMenu* menu = bar->addMenu(label(item));
            menus << menu;
            // Recording the popup's own menu action lets change notices and topLevelAction reach a
            // popup's title as well.
            actions.insert(&item, menu->menuAction());
            apply(item, menu->menuAction());
            fillMenu(menu, item);
            // The update handlers run when their popup opens.
            if (position == MenuId::ControlMenuPosition)
                connect(menu, &QMenu::aboutToShow, this, [this] { app.mainFrame.OnUpdateControlMenu(); });
            else if (position == MenuId::SequenceMenuPosition)
                connect(menu, &QMenu::aboutToShow, this, [this] { app.mainFrame.OnUpdateSequenceMenu(); });
        } else if (item.kind == MenuItem::Command) {
            // A top-level command becomes a plain action on the bar itself, with no popup.
            addCommand(bar, item);
        }
    }
}

void MainWindow::fillMenu(QMenu* menu, const MenuItem& popup)
{
    // Nested popups recurse; separators enter no map, so a change notice for one finds no action
    // and does nothing.
    for (const auto& child : popup.items) {
        switch (child->kind) {
        case MenuItem::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Popup: {
            QMenu* sub = menu->addMenu(label(*child));
            menus << sub;
            actions.insert(child.get(), sub->menuAction());
            apply(*child, sub->menuAction());
            fillMenu(sub, *child);
            break;
        }
        case MenuItem::Command:
            addCommand(menu, *child);
            break;
        }
    }
}

QAction* MainWindow::addCommand(QWidget* container, const MenuItem& item)
{
    auto* action = new QAction(label(item), container);
    const int id = item.id;
    // The id is captured by value, so triggering never reaches through the item pointer; when two
    // items share an id, commands keeps the one added last.
    connect(action, &QAction::triggered, this, [this, id] { app.OnCommand(id); });
    container->addAction(action);
    actions.insert(&item, action);
    commands.insert(id, action);
    apply(item, action);
    return action;
}

void MainWindow::apply(const MenuItem& item, QAction* action)
{
    // apply serves both first setup and later change notices, so it sets every property again, the
    // text included.
    action->setText(label(item));
    action->setEnabled(item.enabled);
    // Only a checked item is checkable, so an unchecked one shows no empty box beside it.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
}

void MainWindow::menuItemChanged(const MenuItem& item)
{
    if (QAction* action = actions.value(&item))
        apply(item, action);
}

void MainWindow::menuStructureChanged()
{
    // Any structural change rebuilds the whole bar, so an action found earlier through
    // commandAction or topLevelAction is not the one the bar shows afterwards.
    buildMenuBar();
}

QAction* MainWindow::commandAction(int id) const
{
    return commands.value(id);
}

QAction* MainWindow::topLevelAction(int position) const
{
    // The path holds just the top-level position; no item there yields null.
    const MenuItem* item = app.mainFrame.Menu.itemAt({position});
    return item ? actions.value(item) : nullptr;
}

void MainWindow::addAccelerators()
{
    // The document commands; the editing and pane keys of the table do nothing here and are left out.
    const struct {
        QKeySequence keys;
        std::function<void()> run;
    } accelerators[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
             document.OnFileNew();
             setWindowTitle(document.FrameTitle());
         }},
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
             if (document.OnFileOpen())
                 setWindowTitle(document.FrameTitle());
         }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
             if (document.OnFileSave())
                 setWindowTitle(document.FrameTitle());
         }},
        {QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printPage(); }},
    };
    // These actions have no text and belong to no menu, so they show nowhere; WindowShortcut makes
    // them fire wherever focus is inside this window. New always retitles, Open and Save only when
    // the document reports success.
    for (const auto& accelerator : accelerators) {
        auto* action = new QAction(this);
        action->setShortcut(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, accelerator.run);
        addAction(action);
    }
}

bool MainWindow::printPage()
{
    QPrinter printer;
    // A cancelled dialog returns false before any output file is touched.
    if (!printDialogs.choosePrinter(printer, this))
        return false;
    // A PDF file is made beside the chosen name, never through another user's link.
    PrinterOutputFile output(printer);
    // The error box appears only when a message box service exists; either way the result is
    // false.
    const auto fileFailed = [&] {
        if (app.services.messageBoxes)
            app.services.messageBoxes->show("The page could not be printed to " + output.path() + ".\n\n" +
                                                output.errorString() + ".",
                                            "Error", MbButtons::Ok, MbAnswer::Ok, MbIcon::Error);
        return false;
    };
    if (!output.open())
        return fileFailed();
    // The view draws nothing on paper: one blank page.
    QPainter page;
    // Beginning and ending a painter with nothing drawn emits one empty page; a painter failure
    // returns false without a message.
    if (!page.begin(&printer) || !page.end())
        return false;
    // True when the file is committed; otherwise the error is shown and false returned.
    return output.commit() || fileFailed();
}

void MainWindow::paneTextChanged(int pane, const QString& text)
{
    panes->setText(pane, text);
}

void MainWindow::paneEdgesChanged(const StatusPanes::Edges& edges)
{
    panes->setEdges(edges);
}

void MainWindow::showWindow()
{
    show();
}

void MainWindow::takeFocus()
{
    activateWindow();
    schematic->setFocus();
}

void MainWindow::invalidateAll()
{
    schematic->RepaintSchematic();
    update();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A refusal ignores the event, so the window stays open; on acceptance the event loop is ended
    // here directly.
    if (!app.mainFrame.OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first so the new size is in place when the frame sets its edges.
    QMainWindow::resizeEvent(event);
    // There is no end-of-resize event here: every resize sets the edges again.
    app.mainFrame.OnExitSizeMove();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Focus goes to the schematic on every showing, not only the first.
    schematic->setFocus();
}
