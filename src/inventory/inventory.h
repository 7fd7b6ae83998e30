// The items the player holds during one level.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace tallowmere {

// A name keeps at most this many characters.
inline constexpr std::size_t ITEM_NAME_LENGTH = 31;

// One item of a level. An item that is not held stays in the list, but no
// look-up finds it and no listing shows it.
struct Item {
  std::string name;
  bool held = true;
};

// A level's items in the order they were taken. The same name may be there
// more than once: an item is never merged with an earlier one.
using Inventory = std::vector<Item>;

// A held item of that name, cut to ITEM_NAME_LENGTH characters.
Item makeItem(std::string_view name);
void addItem(Inventory& inventory, Item item);
// Whether a held item of that name (any letter case of A to Z) is in the list.
bool hasItem(std::string_view name, const Inventory& inventory);
// "You are holding:" and the names of the held items, newest first.
void printInventory(Console& console, const Inventory& inventory);

}  // namespace tallowmere
