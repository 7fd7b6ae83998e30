// The places where the player acts: the two rooms of the house, the car and
// the lake shore. Each takes the level's inventory list and returns when its
// level has been played through (or the input has ended).
#pragma once

#include <string_view>

#include "inventory/inventory.h"

namespace tallowmere {

// What every place says to a command its rules refuse.
constexpr std::string_view REFUSAL = "You can't do that.";

// Set by the first reading of the book's cover, never cleared.
extern int bookRead;

// Level 1 starts here; it returns once the lamp has been used in the hallway.
void bedroomScene(InventoryList* inventory);
// The hallway as first room; the house plays on from there the same way.
void hallwayScene(InventoryList* inventory);
void carScene(InventoryList* inventory);
void lakeScene(InventoryList* inventory);

// The lake's prompt: ">" until the player types fish.
void waitForFish();

}  // namespace tallowmere
