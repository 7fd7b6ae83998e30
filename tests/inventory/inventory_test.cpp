// The inventory list: order, duplicates, status and lookups.
#include "inventory/inventory.h"

#include <gtest/gtest.h>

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

TEST(Inventory, MakeItemCopiesTheFieldsAndNewNodeStandsAlone) {
  const Item gun = makeItem(0, "gun", 6);
  EXPECT_EQ(gun.status, 0);
  EXPECT_STREQ(gun.name, "gun");
  EXPECT_EQ(gun.count, 6);
  InventoryList inventory;
  inventory.head = newNode(gun);
  ASSERT_NE(inventory.head, nullptr);
  EXPECT_STREQ(inventory.head->name, "gun");
  EXPECT_EQ(inventory.head->count, 6);
  EXPECT_EQ(inventory.head->next, nullptr);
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
