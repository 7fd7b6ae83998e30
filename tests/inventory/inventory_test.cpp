// The inventory: order, duplicates, items not held and lookups.
#include "inventory/inventory.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"

namespace tallowmere {
namespace {

using testing::play;

// Fills inventories through addItem and checks them in two ways: hasItem looks a name up, and
// printInventory runs on a scripted console whose whole output is compared. Each test starts from
// an empty Inventory of its own, so no test depends on another. The expected text holds the
// heading and a newline after each item, so a change of wording or spacing fails here too.
TEST(Inventory, ListsNewestFirstWithDuplicates) {
  Inventory inventory;
  addItem(inventory, makeItem("gun"));
  addItem(inventory, makeItem("book"));
  addItem(inventory, makeItem("lamp"));
  addItem(inventory, makeItem("lamp"));
  EXPECT_EQ(play("", [&](Console& console) { printInventory(console, inventory); }),
            "You are holding:\nlamp\nlamp\nbook\ngun\n");
  EXPECT_TRUE(hasItem("lamp", inventory));
}

TEST(Inventory, EmptyListShowsTheHeadingAlone) {
  const Inventory inventory;
  EXPECT_EQ(play("", [&](Console& console) { printInventory(console, inventory); }),
            "You are holding:\n");
  EXPECT_FALSE(hasItem("gun", inventory));
}

TEST(Inventory, LooksUpWholeNamesInAnyCase) {
  Inventory inventory;
  addItem(inventory, makeItem("lamp"));
  EXPECT_TRUE(hasItem("LAMP", inventory));
  EXPECT_FALSE(hasItem("lam", inventory));
  EXPECT_FALSE(hasItem("lamps", inventory));
}

// Items not held lie on both sides of the held pliers, so a search that
// stopped at the first pliers it met, from either end, would miss them; and
// the listing keeps the order of the held ones around those it leaves out.
TEST(Inventory, ItemsNotHeldAreNeitherFoundNorListed) {
  Inventory inventory;
  addItem(inventory, Item{"pliers", false});
  addItem(inventory, makeItem("gun"));
  addItem(inventory, Item{"lamp", false});
  addItem(inventory, makeItem("pliers"));
  addItem(inventory, Item{"book", false});
  addItem(inventory, Item{"pliers", false});
  EXPECT_TRUE(hasItem("pliers", inventory));
  EXPECT_TRUE(hasItem("gun", inventory));
  EXPECT_FALSE(hasItem("lamp", inventory));
  EXPECT_FALSE(hasItem("book", inventory));
  EXPECT_EQ(play("", [&](Console& console) { printInventory(console, inventory); }),
            "You are holding:\npliers\ngun\n");
}

TEST(Inventory, ANameKeepsAtMostItsRoom) {
  // Nine characters over the limit, so the name is cut to its first ITEM_NAME_LENGTH.
  const std::string longName(ITEM_NAME_LENGTH + 9, 'x');
  const std::string kept(ITEM_NAME_LENGTH, 'x');
  Inventory inventory;
  addItem(inventory, makeItem(longName));
  EXPECT_EQ(play("", [&](Console& console) { printInventory(console, inventory); }),
            "You are holding:\n" + kept + "\n");
  EXPECT_TRUE(hasItem(kept, inventory));
  // The name asked for is not cut to match: the overlong name misses the very item made from it.
  EXPECT_FALSE(hasItem(longName, inventory));
}

// However often an action is repeated, each time adds an item, none merged
// with another and none dropped: the listing shows them all, newest first.
TEST(Inventory, EveryRepeatedItemIsKeptAndListed) {
  Inventory inventory;
  addItem(inventory, makeItem("gun"));
  std::string books;
  for (int i = 0; i < 1000; ++i) {
    addItem(inventory, makeItem("book"));
    books += "book\n";
  }
  addItem(inventory, makeItem("lamp"));
  EXPECT_EQ(play("", [&](Console& console) { printInventory(console, inventory); }),
            "You are holding:\nlamp\n" + books + "gun\n");
}

}  // namespace
}  // namespace tallowmere
