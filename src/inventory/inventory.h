// The items the player holds during one level.
#pragma once

#include <cstddef>

namespace tallowmere {

inline constexpr std::size_t ITEM_NAME_SIZE = 32;  // at most 31 characters used

// An item as it is made and passed around by value. Status 0 means the
// player holds it; any other status hides it from lookups and listings.
struct Item {
  int status = 0;
  char name[ITEM_NAME_SIZE] = {};
  int count = 0;
};

// One element of a level's list: the item's fields, then the next node.
struct InventoryNode {
  int status = 0;
  char name[ITEM_NAME_SIZE] = {};
  int count = 0;
  InventoryNode* next = nullptr;
};

// The head of a level's list, newest item first. The level that declares it
// owns its nodes, and they go when the level ends.
struct InventoryList {
  InventoryNode* head = nullptr;

  InventoryList() = default;
  InventoryList(const InventoryList&) = delete;
  InventoryList& operator=(const InventoryList&) = delete;
  ~InventoryList();
};

Item makeItem(int status, const char* name, int count);
// A fresh node filled from `item`, or null when no memory is left.
InventoryNode* newNode(Item item);
// Puts the item in front of the list; without memory the list stays as it was.
void addItem(InventoryList* inventory, Item item);
// 1 when a held item of that name (any letter case) is in the list.
int hasItem(const char* name, const InventoryList* inventory);
// "You are holding:" and the names of the held items, newest first.
void printInventory(const InventoryList* inventory);

}  // namespace tallowmere
