// Menu 128 and the operations on it.
#include "console/MenuModel.h"

#include "console/MenuId.h"

namespace {

// Builds one command item; the default null mnemonic means no underlined letter, and the item
// starts enabled and unchecked from the MenuItem defaults.
std::unique_ptr<MenuItem> makeCommand(int id, const QString& text, QChar mnemonic = {})
{
    auto item = std::make_unique<MenuItem>();
    item->kind = MenuItem::Command;
    item->id = id;
    item->text = text;
    item->mnemonic = mnemonic;
    return item;
}

// A separator keeps id 0 and an empty text, so findCommand skips it by kind and texts() lists it
// as an empty string.
std::unique_ptr<MenuItem> separator()
{
    auto item = std::make_unique<MenuItem>();
    item->kind = MenuItem::Separator;
    return item;
}

// The popup takes ownership of its items by move, and they keep their order as given.
std::unique_ptr<MenuItem> popup(const QString& text, std::vector<std::unique_ptr<MenuItem>> items, QChar mnemonic = {})
{
    auto item = std::make_unique<MenuItem>();
    item->kind = MenuItem::Popup;
    item->text = text;
    item->mnemonic = mnemonic;
    item->items = std::move(items);
    return item;
}

// std::vector cannot be built from an initializer list of move-only items.
template <typename... Items>
std::vector<std::unique_ptr<MenuItem>> list(Items... items)
{
    // The fold pushes the items in argument order, so each popup lists its items in the order the
    // constructor writes them.
    std::vector<std::unique_ptr<MenuItem>> result;
    (result.push_back(std::move(items)), ...);
    return result;
}

// Searches depth-first in position order and returns the first match, so when an id appears twice,
// only the earlier one is ever found or changed.
const MenuItem* findCommand(const MenuItem& popup, int id)
{
    for (const auto& item : popup.items) {
        if (item->kind == MenuItem::Command && item->id == id)
            return item.get();
        if (item->kind == MenuItem::Popup)
            if (const MenuItem* found = findCommand(*item, id))
                return found;
    }
    return nullptr;
}

// Removes only the first match depth-first; a second command with the same id stays in the menu.
bool eraseCommand(MenuItem& popup, int id)
{
    for (auto it = popup.items.begin(); it != popup.items.end(); ++it) {
        if ((*it)->kind == MenuItem::Command && (*it)->id == id) {
            // The erase invalidates the iterator, so the loop must return at once instead of going
            // on.
            popup.items.erase(it);
            return true;
        }
        if ((*it)->kind == MenuItem::Popup && eraseCommand(**it, id))
            return true;
    }
    return false;
}

} // namespace

// The top-level items follow MenuId's positions: File 0, Control 1, Method 2, Sequence 3,
// Instrument 4, Stop 5, Help 6. Maintenance is item 1 of Instrument. Stop is a command on the bar
// itself, not a popup. No listener is set yet, so nothing built here is reported.
MenuModel::MenuModel()
{
    using namespace MenuId;
    // The root must be a popup, or itemAt, texts and insertCommand would refuse every path that
    // starts at the bar.
    root.kind = MenuItem::Popup;
    root.items = list(
        popup("File", list(makeCommand(FileExport, "Export Methods/Sequences"), makeCommand(FileImport, "Import Methods/Sequences"),
                           separator(), makeCommand(FileExit, "Exit", 'x')),
              'F'),
        popup("Control",
              list(makeCommand(ControlEnable, "Enable"),
                   popup("Refill Pumps", list(makeCommand(RefillPump1, "Pump 1"), makeCommand(RefillPump2, "Pump 2"),
                                              makeCommand(RefillBoth, "Both"))),
                   popup("Flush Pumps", list(makeCommand(FlushPump1, "Pump 1"), makeCommand(FlushPump2, "Pump 2"),
                                             makeCommand(FlushBoth, "Both"))),
                   popup("Empty Pumps", list(makeCommand(EmptyPump1, "Pump 1"), makeCommand(EmptyPump2, "Pump 2"),
                                             makeCommand(EmptyBoth, "Both"))),
                   separator(), makeCommand(Pump1On, "Pump 1 On"), makeCommand(Pump2On, "Pump 2 On"),
                   makeCommand(BothPumpsOn, "Both Pumps On"), makeCommand(BothPumpsOff, "Both Pumps Off")),
              'C'),
        popup("Method", list(makeCommand(MethodEdit, "Edit/Delete"), makeCommand(MethodPrint, "Print")), 'M'),
        popup("Sequence",
              list(makeCommand(SequenceEdit, "Edit/Delete"), makeCommand(SequenceLoad, "Load"),
                   makeCommand(SequenceStart, "Start Sequence"), makeCommand(SequenceStop, "Stop Sequence"),
                   makeCommand(SequencePrint, "Print")),
              'q'),
        popup("Instrument",
              list(makeCommand(InstrumentConfigure, "Configure"),
                   popup("Maintenance",
                         list(makeCommand(FlushInstrument, "Flush Instrument"), makeCommand(ChangeSeal, "Change Seal"),
                              makeCommand(PrepareForStorage, "Prepare for Storage/Shipping"),
                              popup("Pump and Valve Seal Pressure Test",
                                    list(makeCommand(PressureTestPump1, "Pump 1"), makeCommand(PressureTestPump2, "Pump 2"),
                                         makeCommand(PressureTestBoth, "Both Pumps"))),
                              makeCommand(SystemPressureTest, "System Pressure Test"),
                              // Disabled in the resource, but it has a handler, so it is enabled
                              // whenever its popup opens: it is always usable.
                              makeCommand(MaintenanceTracking, "Maintenance Tracking")))),
              'I'),
        makeCommand(StopReset, "Stop"),
        popup("Help", list(makeCommand(HelpIndex, "Index"), makeCommand(SendLog, "Send Log to Support"), separator(),
                           makeCommand(About, "About ZKV7100...", 'A')),
              'H'));
}

// Each position steps one level down. {4, 1} goes from the bar to Instrument, then to Maintenance.
// A path that goes on below a command or separator returns null at the next step, and an empty
// path returns the bar itself.
const MenuItem* MenuModel::itemAt(Path path) const
{
    const MenuItem* item = &root;
    for (int position : path) {
        if (item->kind != MenuItem::Popup || position < 0 || position >= int(item->items.size()))
            return nullptr;
        item = item->items[size_t(position)].get();
    }
    return item;
}

MenuItem* MenuModel::mutableAt(Path path)
{
    // The const_cast only drops the const that itemAt adds; the items belong to this non-const
    // model.
    return const_cast<MenuItem*>(itemAt(path));
}

const MenuItem* MenuModel::command(int id) const
{
    return findCommand(root, id);
}

MenuItem* MenuModel::mutableCommand(int id)
{
    return const_cast<MenuItem*>(findCommand(root, id));
}

// A command, a separator or a path that leads nowhere all give an empty list.
QStringList MenuModel::texts(Path path) const
{
    QStringList result;
    if (const MenuItem* popup = itemAt(path))
        for (const auto& item : popup->items)
            result << item->text;
    return result;
}

// Reports to the listener only when the value really differs. Setting a value the item already has
// still returns true, with no notification: setChecked(id, false) on an unchecked item is one
// example.
template <typename T>
bool MenuModel::update(MenuItem* item, T MenuItem::*field, const T& value)
{
    if (!item)
        return false;
    if (item->*field != value) {
        item->*field = value;
        changed(*item);
    }
    return true;
}

bool MenuModel::setText(int id, const QString& text)
{
    return update(mutableCommand(id), &MenuItem::text, text);
}

bool MenuModel::setChecked(int id, bool checked)
{
    return update(mutableCommand(id), &MenuItem::checked, checked);
}

bool MenuModel::setEnabled(int id, bool enabled)
{
    return update(mutableCommand(id), &MenuItem::enabled, enabled);
}

bool MenuModel::setEnabledAt(Path path, bool enabled)
{
    MenuItem* item = mutableAt(path);
    // An empty path resolves to the root, which is refused, so the bar as a whole cannot be
    // grayed.
    return item != &root && update(item, &MenuItem::enabled, enabled);
}

bool MenuModel::deleteCommand(int id)
{
    if (!eraseCommand(root, id))
        return false;
    // The listener hears of the structure change only after something was really removed.
    structureChanged();
    return true;
}

// Walks every position but the last the way itemAt does, then erases the last position in that
// parent. {4, 1} removes Maintenance, and its unique_ptr frees all its commands and its nested
// pressure-test popup.
bool MenuModel::deleteAt(Path path)
{
    // An empty path would name the root, which cannot be removed.
    if (path.size() == 0)
        return false;
    std::vector<int> positions(path);
    const int last = positions.back();
    positions.pop_back();
    MenuItem* popup = &root;
    for (int position : positions) {
        if (popup->kind != MenuItem::Popup || position < 0 || position >= int(popup->items.size()))
            return false;
        popup = popup->items[size_t(position)].get();
    }
    if (popup->kind != MenuItem::Popup || last < 0 || last >= int(popup->items.size()))
        return false;
    popup->items.erase(popup->items.begin() + last);
    structureChanged();
    return true;
}

bool MenuModel::insertCommand(Path popupPath, int position, int id, const QString& text)
{
    MenuItem* popup = mutableAt(popupPath);
    if (!popup || popup->kind != MenuItem::Popup)
        return false;
    // The position is clamped. A negative position inserts first; in a popup of three items,
    // position 10 becomes 3 and the command is appended.
    const size_t at = position < 0 ? 0 : std::min(size_t(position), popup->items.size());
    popup->items.insert(popup->items.begin() + qsizetype(at), makeCommand(id, text));
    structureChanged();
    return true;
}

void MenuModel::changed(const MenuItem& item)
{
    // Without a listener, the change is made silently.
    if (listener)
        listener->menuItemChanged(item);
}

void MenuModel::structureChanged()
{
    if (listener)
        listener->menuStructureChanged();
}
