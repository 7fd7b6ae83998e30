// The inventory list: making, adding, finding and listing items. The only
// place in the game that allocates and frees by hand.
#include "inventory/inventory.h"

#include <cstring>
#include <new>
#include <string>

#include "console/console.h"
#include "input/command_reader.h"

namespace tallowmere {
namespace {

void copyName(char (&target)[ITEM_NAME_SIZE], const char* source) {
  // At most the name's room, and never past the end of the source.
  const void* end = std::memchr(source, '\0', ITEM_NAME_SIZE - 1);
  const std::size_t length = end == nullptr
                                 ? ITEM_NAME_SIZE - 1
                                 : static_cast<std::size_t>(static_cast<const char*>(end) - source);
  std::memcpy(target, source, length);
  target[length] = '\0';
}

}  // namespace

InventoryList::~InventoryList() {
  // One node at a time: a list the player has grown by thousands of repeated
  // successes must not unwind recursively.
  while (head != nullptr) {
    InventoryNode* next = head->next;
    delete head;
    head = next;
  }
}

Item makeItem(int status, const char* name, int count) {
  Item newItem;
  newItem.status = status;
  copyName(newItem.name, name);
  newItem.count = count;
  return newItem;
}

InventoryNode* newNode(Item item) {
  auto* node = new (std::nothrow) InventoryNode;
  if (node == nullptr) {
    return nullptr;
  }
  node->status = item.status;
  copyName(node->name, item.name);
  node->count = item.count;
  node->next = nullptr;
  return node;
}

void addItem(InventoryList* inventory, Item item) {
  InventoryNode* node = newNode(item);
  if (node == nullptr) {
    return;
  }
  node->next = inventory->head;
  inventory->head = node;
}

int hasItem(const char* name, const InventoryList* inventory) {
  for (const InventoryNode* node = inventory->head; node != nullptr; node = node->next) {
    if (wordsEqual(name, node->name) != 0 && node->status == 0) {
      return 1;
    }
  }
  return 0;
}

void printInventory(const InventoryList* inventory) {
  std::string listing = "You are holding:\n";
  for (const InventoryNode* node = inventory->head; node != nullptr; node = node->next) {
    if (node->status == 0) {
      listing += node->name;
      listing += '\n';
    }
  }
  writeText(listing);
}

}  // namespace tallowmere
