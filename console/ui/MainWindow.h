// The main window: the menu bar built from the main frame's menu model and kept in step with it, the
// four status panes at the frame's edges, the schematic view in the client area, the accelerators of
// the document commands, and closing through the frame's close question.
#pragma once

#include "console/FrameWindow.h"
#include "console/MenuModel.h"
#include "console/StatusPanes.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

class CZKV7100App;
class CZKV7100Doc;
class PrintDialogService;
class QAction;
class QMenu;
class SchematicView;
class StatusPaneBar;

class MainWindow : public QMainWindow, public FrameWindow, private MenuModel::Listener, private StatusPanes::Listener {
    Q_OBJECT
public:
    MainWindow(CZKV7100App& app, CZKV7100Doc& document, PrintDialogService& printDialogs);
    ~MainWindow() override;

    SchematicView& view() const { return *schematic; }
    StatusPaneBar& statusPanes() const { return *panes; }
    // The action of the menu command with `id`, null when the menu no longer has it.
    QAction* commandAction(int id) const;
    // The action of the top-level menu at `position` (a popup's menu action, or Stop itself).
    QAction* topLevelAction(int position) const;

    // Ctrl+P: the print dialog, then the view's page, which is blank. False when cancelled.
    bool printPage();

    // FrameWindow
    int clientWidth() const override { return width(); }
    void setTitle(const QString& title) override { setWindowTitle(title); }
    void showWindow() override;
    void takeFocus() override;
    void invalidateAll() override;
    void requestClose() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // MenuModel::Listener
    void menuItemChanged(const MenuItem& item) override;
    void menuStructureChanged() override;
    // StatusPanes::Listener
    void paneTextChanged(int pane, const QString& text) override;
    void paneEdgesChanged(const StatusPanes::Edges& edges) override;

    void buildMenuBar();
    void fillMenu(QMenu* menu, const MenuItem& popup);
    QAction* addCommand(QWidget* container, const MenuItem& item);
    void apply(const MenuItem& item, QAction* action);
    static QString label(const MenuItem& item);
    void addAccelerators();

    CZKV7100App& app;
    CZKV7100Doc& document;
    PrintDialogService& printDialogs;
    SchematicView* schematic = nullptr;
    StatusPaneBar* panes = nullptr;
    // What the menu bar shows for each item of the model, and the commands by id.
    QHash<const MenuItem*, QAction*> actions;
    QHash<int, QAction*> commands;
    QList<QPointer<QMenu>> menus;
};
