// The main window's menu bar as a model: popups, commands and separators by position, commands found
// by id, their texts, check marks and enabling. The window builds its menu bar from it and follows
// its changes; the frame's mode logic and commands change it.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

struct MenuItem {
    enum Kind { Command, Popup, Separator };

    Kind kind = Command;
    int id = 0;          // commands only
    QString text;        // without mnemonics
    QChar mnemonic;      // the underlined letter, null for none
    bool enabled = true;
    bool checked = false;
    std::vector<std::unique_ptr<MenuItem>> items; // a popup's items, by position (separators count)
};

class MenuModel {
public:
    // What the window implements to follow the model.
    class Listener {
    public:
        virtual ~Listener() = default;
        // Text, check mark or enabling of one item (a command or a popup) changed.
        virtual void menuItemChanged(const MenuItem& item) = 0;
        // Items were deleted or inserted: the window rebuilds what it shows from the model.
        virtual void menuStructureChanged() = 0;
    };

    using Path = std::initializer_list<int>;

    // Menu 128 as the program starts with it.
    MenuModel();

    void setListener(Listener* listener) { this->listener = listener; }

    // The menu bar itself (a popup of the top-level items).
    const MenuItem& bar() const { return root; }
    // The item at a path of positions from the menu bar ({1} Control, {4, 1} Maintenance); null when
    // there is none.
    const MenuItem* itemAt(Path path) const;
    // The command with `id`, searched through every popup; null when it is not (or no longer) there.
    const MenuItem* command(int id) const;
    // The texts of the items of the popup at `path`, separators as empty texts.
    QStringList texts(Path path) const;

    // Changes by command id: each is a silent no-op for an id that is not in the menu. True when found.
    bool setText(int id, const QString& text);
    bool setChecked(int id, bool checked);
    bool setEnabled(int id, bool enabled);
    // Enables or grays the item at `path` (a top-level menu, a popup or a command).
    bool setEnabledAt(Path path, bool enabled);

    // Deletes the command with `id` wherever it is; false when it is not there.
    bool deleteCommand(int id);
    // Deletes the item at `path` with everything below it.
    bool deleteAt(Path path);
    // Inserts a command into the popup at `popupPath` before `position` (at the end when past it).
    bool insertCommand(Path popupPath, int position, int id, const QString& text);

private:
    MenuItem* mutableAt(Path path);
    MenuItem* mutableCommand(int id);
    // Sets one field of an item and reports the change; false for no item.
    template <typename T>
    bool update(MenuItem* item, T MenuItem::*field, const T& value);
    void changed(const MenuItem& item);
    void structureChanged();

    MenuItem root;
    Listener* listener = nullptr;
};
