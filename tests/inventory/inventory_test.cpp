// The inventory list: order, duplicates, status and lookups.
#include "inventory/inventory.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_console.h"

namespace tallowmere {
namespace {

using testing::play;

TEST(Inventory, ListsNewestFirstWithDuplicates) {
  InventoryList inventory;
  addItem(&inventory, makeItem(0, "gun", 6));
  addItem(&inventory, makeItem(0, "book", 1));
  addItem(&inventory, makeItem(0, "lamp", 1));
  addItem(&inventory, makeItem(0, "lamp", 1));
  EXPECT_EQ(play("", [&] { printInventory(&inventory); }),
            "You are holding:\nlamp\nlamp\nbook\ngun\n");
  EXPECT_EQ(hasItem("lamp", &inventory), 1);
}

TEST(Inventory, EmptyListShowsTheHeadingAlone) {
  const InventoryList inventory;
  EXPECT_EQ(play("", [&] { printInventory(&inventory); }), "You are holding:\n");
  EXPECT_EQ(hasItem("gun", &inventory), 0);
}

TEST(Inventory, LooksUpWholeNamesInAnyCase) {
  InventoryList inventory;
  addItem(&inventory, makeItem(0, "lamp", 1));
  EXPECT_EQ(hasItem("LAMP", &inventory), 1);
  EXPECT_EQ(hasItem("lam", &inventory), 0);
  EXPECT_EQ(hasItem("lamps", &inventory), 0);
}

TEST(Inventory, ItemsNotHeldAreNeitherFoundNorListed) {
  InventoryList inventory;
  addItem(&inventory, makeItem(0, "pliers", 1));
  addItem(&inventory, makeItem(1, "pliers", 1));
  addItem(&inventory, makeItem(2, "lamp", 1));
  EXPECT_EQ(hasItem("lamp", &inventory), 0);
  // A hidden node does not stop the walk: the held pliers further on count.
  EXPECT_EQ(hasItem("pliers", &inventory), 1);
  EXPECT_EQ(play("", [&] { printInventory(&inventory); }), "You are holding:\npliers\n");
}

TEST(Inventory, ANameKeepsAtMostItsFieldsRoomAndANewNodeStandsAlone) {
  const std::string longName(ITEM_NAME_SIZE + 8, 'x');
  const std::string kept(ITEM_NAME_SIZE - 1, 'x');
  InventoryList inventory;
  inventory.head = newNode(makeItem(0, longName.c_str(), 1));
  ASSERT_NE(inventory.head, nullptr);
  EXPECT_EQ(inventory.head->next, nullptr);
  EXPECT_EQ(play("", [&] { printInventory(&inventory); }), "You are holding:\n" + kept + "\n");
  EXPECT_EQ(hasItem(kept.c_str(), &inventory), 1);
  EXPECT_EQ(hasItem(longName.c_str(), &inventory), 0);
}

TEST(Inventory, ALongListIsReleasedWithoutRecursion) {
  InventoryList inventory;
  for (int i = 0; i < 1'000'000; ++i) {
    addItem(&inventory, makeItem(0, "book", 1));
  }
  EXPECT_EQ(hasItem("book", &inventory), 1);
}  // the destructor must not overflow the stack here

}  // namespace
}  // namespace tallowmere
