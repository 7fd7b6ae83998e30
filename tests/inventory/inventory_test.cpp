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

TEST(Inventory, ItemsNotHeldAreNeitherFoundNorListed) {
  Inventory inventory;
  addItem(inventory, makeItem("pliers"));
  // Added after the held pliers, so newest first it comes ahead of them, and the search has to
  // pass it.
  addItem(inventory, Item{"pliers", false});
  addItem(inventory, Item{"lamp", false});
  EXPECT_FALSE(hasItem("lamp", inventory));
  // An item not held does not stop the search: the held pliers further on count.
  EXPECT_TRUE(hasItem("pliers", inventory));
  EXPECT_EQ(play("", [&](Console& console) { printInventory(console, inventory); }),
            "You are holding:\npliers\n");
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

TEST(Inventory, AMillionRepeatedItemsAreAllKept) {
  Inventory inventory;
  for (int i = 0; i < 1'000'000; ++i) {
    addItem(inventory, makeItem("book"));
  }
  EXPECT_TRUE(hasItem("book", inventory));
  // Repeats count one by one; they are not merged.
  EXPECT_EQ(inventory.size(), 1'000'000U);
}

}  // namespace
}  // namespace tallowmere
