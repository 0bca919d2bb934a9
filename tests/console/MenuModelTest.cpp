// Menu 128 as a model: its items by position and id, the changes by id and by position, deleting and
// inserting, and what a listening window is told.
#include "console/MenuId.h"
#include "console/MenuModel.h"

#include <gtest/gtest.h>

namespace {

// Records, in call order, the address of each item the menu reports as changed, and counts
// structure rebuilds, so a test can tell which calls notified the listener and which stayed
// silent.
class RecordingListener final : public MenuModel::Listener {
public:
    // Only the address is kept, so it can be compared with pointers from command() or itemAt()
    // while that item remains in the menu.
    void menuItemChanged(const MenuItem& item) override { changed.push_back(&item); }
    void menuStructureChanged() override { ++rebuilds; }
    std::vector<const MenuItem*> changed;
    int rebuilds = 0;
};

TEST(MenuModel, Menu128ByPosition)
{
    const MenuModel menu;
    // An empty path lists the top-level bar, and each path element picks an item one level further
    // down; a separator lists as an empty string.
    EXPECT_EQ(menu.texts({}), (QStringList {"File", "Control", "Method", "Sequence", "Instrument", "Stop", "Help"}));
    EXPECT_EQ(menu.texts({0}), (QStringList {"Export Methods/Sequences", "Import Methods/Sequences", "", "Exit"}));
    EXPECT_EQ(menu.texts({1}), (QStringList {"Enable", "Refill Pumps", "Flush Pumps", "Empty Pumps", "", "Pump 1 On",
                                              "Pump 2 On", "Both Pumps On", "Both Pumps Off"}));
    // Path {1, 1} goes into Refill Pumps, the second Control item, which is itself a submenu.
    EXPECT_EQ(menu.texts({1, 1}), (QStringList {"Pump 1", "Pump 2", "Both"}));
    EXPECT_EQ(menu.texts({2}), (QStringList {"Edit/Delete", "Print"}));
    EXPECT_EQ(menu.texts({3}), (QStringList {"Edit/Delete", "Load", "Start Sequence", "Stop Sequence", "Print"}));
    EXPECT_EQ(menu.texts({4}), (QStringList {"Configure", "Maintenance"}));
    EXPECT_EQ(menu.texts({4, 1}), (QStringList {"Flush Instrument", "Change Seal", "Prepare for Storage/Shipping",
                                                 "Pump and Valve Seal Pressure Test", "System Pressure Test",
                                                 "Maintenance Tracking"}));
    EXPECT_EQ(menu.texts({4, 1, 3}), (QStringList {"Pump 1", "Pump 2", "Both Pumps"}));
    EXPECT_EQ(menu.texts({6}), (QStringList {"Index", "Send Log to Support", "", "About ZKV7100..."}));
    EXPECT_EQ(menu.itemAt({5})->kind, MenuItem::Command);
    EXPECT_EQ(menu.itemAt({5})->id, MenuId::StopReset);
    EXPECT_EQ(menu.itemAt({0, 2})->kind, MenuItem::Separator);
    // The bar has seven items, so index 9 yields null; {2, 0, 0} also yields null because Method's
    // Edit/Delete is a command with no children.
    EXPECT_EQ(menu.itemAt({9}), nullptr);
    EXPECT_EQ(menu.itemAt({2, 0, 0}), nullptr);
    const struct {
        QChar mnemonic;
        std::initializer_list<int> path;
    } mnemonics[] = {{'F', {0}}, {'x', {0, 3}}, {'C', {1}}, {'M', {2}}, {'q', {3}}, {'I', {4}}, {'H', {6}}, {'A', {6, 3}}};
    for (const auto& m : mnemonics)
        EXPECT_EQ(menu.itemAt(m.path)->mnemonic, m.mnemonic);
    // An item without a mnemonic holds a null QChar.
    EXPECT_TRUE(menu.itemAt({1, 0})->mnemonic.isNull());
}

TEST(MenuModel, EveryCommandByIdWhereverItIs)
{
    const MenuModel menu;
    const struct {
        int id;
        QString text;
    } commands[] = {
        {32808, "Export Methods/Sequences"}, {32809, "Import Methods/Sequences"}, {57665, "Exit"},
        {32788, "Enable"}, {32791, "Pump 1"}, {32792, "Pump 2"}, {32793, "Both"}, {32795, "Pump 1"},
        {32796, "Pump 2"}, {32797, "Both"}, {32799, "Pump 1"}, {32800, "Pump 2"}, {32801, "Both"},
        {32802, "Pump 1 On"}, {32803, "Pump 2 On"}, {32804, "Both Pumps On"}, {32805, "Both Pumps Off"},
        {32786, "Edit/Delete"}, {32787, "Print"}, {32774, "Edit/Delete"}, {32775, "Load"},
        {32776, "Start Sequence"}, {32777, "Stop Sequence"}, {32778, "Print"}, {32779, "Configure"},
        {32813, "Flush Instrument"}, {32814, "Change Seal"}, {32819, "Prepare for Storage/Shipping"},
        {32816, "Pump 1"}, {32817, "Pump 2"}, {32818, "Both Pumps"}, {32781, "System Pressure Test"},
        {32829, "Maintenance Tracking"}, {32784, "Stop"}, {32772, "Index"}, {32806, "Send Log to Support"},
        {57664, "About ZKV7100..."},
    };
    // command() finds an id at any depth, and it is the only way to tell apart items that share a
    // text, such as the three "Pump 1" entries. Every listed command starts out enabled.
    for (const auto& c : commands) {
        const MenuItem* item = menu.command(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text, c.text) << c.id;
        EXPECT_TRUE(item->enabled) << c.id;
    }
    // Id 1 belongs to no item, so the lookup gives null rather than an error.
    EXPECT_EQ(menu.command(1), nullptr);
}

TEST(MenuModel, ChangesReachTheListenerOnlyWhenSomethingChanged)
{
    MenuModel menu;
    RecordingListener listener;
    menu.setListener(&listener);
    EXPECT_TRUE(menu.setText(MenuId::ControlEnable, "Disable"));
    EXPECT_TRUE(menu.setText(MenuId::ControlEnable, "Disable"));
    EXPECT_TRUE(menu.setChecked(MenuId::Pump1On, true));
    EXPECT_TRUE(menu.setEnabled(MenuId::BothPumpsOn, false));
    EXPECT_TRUE(menu.setEnabledAt({MenuId::InstrumentMenuPosition, MenuId::MaintenanceItemPosition}, false));
    // All five calls returned true, but only four notified: setting "Disable" a second time
    // changed nothing and stayed silent. That leaves changed[3] as the Maintenance item grayed by
    // position.
    ASSERT_EQ(listener.changed.size(), 4u);
    EXPECT_EQ(listener.changed[0], menu.command(MenuId::ControlEnable));
    EXPECT_EQ(listener.changed[3], menu.itemAt({4, 1}));
    EXPECT_FALSE(menu.itemAt({4, 1})->enabled);
    EXPECT_TRUE(menu.command(MenuId::Pump1On)->checked);
    // Text, check and enable changes never ask the listener for a rebuild.
    EXPECT_EQ(listener.rebuilds, 0);
    // The bar itself is not an item to gray.
    EXPECT_FALSE(menu.setEnabledAt({}, false));
}

TEST(MenuModel, AChangeToADeletedItemIsASilentNoOp)
{
    MenuModel menu;
    RecordingListener listener;
    menu.setListener(&listener);
    // Deleting the item causes one rebuild. Afterwards every change by that id, including a second
    // delete, returns false and tells the listener nothing.
    EXPECT_TRUE(menu.deleteCommand(MenuId::Pump2On));
    EXPECT_EQ(listener.rebuilds, 1);
    EXPECT_FALSE(menu.setText(MenuId::Pump2On, "Pump2 On"));
    EXPECT_FALSE(menu.setChecked(MenuId::Pump2On, true));
    EXPECT_FALSE(menu.setEnabled(MenuId::Pump2On, false));
    EXPECT_FALSE(menu.deleteCommand(MenuId::Pump2On));
    EXPECT_TRUE(listener.changed.empty());
    EXPECT_EQ(listener.rebuilds, 1);
}

TEST(MenuModel, DeleteAndInsertByPosition)
{
    MenuModel menu;
    RecordingListener listener;
    menu.setListener(&listener);
    // {1, 1} is the whole Refill Pumps submenu, so deleting it also takes RefillPump2 out of
    // lookup by id.
    EXPECT_TRUE(menu.deleteAt({1, 1}));
    EXPECT_EQ(menu.command(MenuId::RefillPump2), nullptr);
    EXPECT_TRUE(menu.insertCommand({1}, 1, MenuId::RefillPump1, "Refill Pump"));
    EXPECT_EQ(menu.texts({1}).mid(0, 3), (QStringList {"Enable", "Refill Pump", "Flush Pumps"}));
    EXPECT_EQ(menu.itemAt({1, 1})->id, MenuId::RefillPump1);
    // An index past the end appends the item instead of failing.
    EXPECT_TRUE(menu.insertCommand({2}, 99, 40000, "At the end"));
    EXPECT_EQ(menu.texts({2}).last(), "At the end");
    // {5} is the Stop command, which cannot take children.
    EXPECT_FALSE(menu.insertCommand({5}, 0, 40001, "Into a command"));
    EXPECT_FALSE(menu.deleteAt({1, 42}));
    EXPECT_FALSE(menu.deleteAt({}));
    // Three rebuilds: one from the delete and one from each of the two inserts that succeeded. The
    // failed calls add none.
    EXPECT_EQ(listener.rebuilds, 3);
}

} // namespace
