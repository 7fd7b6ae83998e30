// The inventory: making, adding, finding and listing items.
#include "inventory/inventory.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/console.h"
#include "input/command_reader.h"

namespace tallowmere {

Item makeItem(std::string_view name) {
  return Item{std::string(name.substr(0, ITEM_NAME_LENGTH)), true};
}

void addItem(Inventory& inventory, Item item) {
  inventory.push_back(std::move(item));
}

bool hasItem(std::string_view name, const Inventory& inventory) {
  return std::any_of(inventory.begin(), inventory.end(),
                     [name](const Item& item) { return item.held && wordsEqual(name, item.name); });
}

void printInventory(Console& console, const Inventory& inventory) {
  std::string listing = "You are holding:\n";
  // Newest first: the player sees the last thing taken at the top.
  for (auto item = inventory.rbegin(); item != inventory.rend(); ++item) {
    if (item->held) {
      listing += item->name;
      listing += '\n';
    }
  }
  console.write(listing);
}

}  // namespace tallowmere
