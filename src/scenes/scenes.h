// The places where the player acts: the two rooms of the house, the car and
// the lake shore. Each takes the game and the level's items, and returns when
// its level has been played through (or the input has ended).
#pragma once

#include <string_view>

#include "game/game.h"
#include "inventory/inventory.h"

namespace tallowmere {

// What every place says to a command its rules refuse.
constexpr std::string_view REFUSAL = "You can't do that.";

// Level 1 starts here; it returns once the lamp has been used in the hallway.
void bedroomScene(Game& game, Inventory& inventory);
// The hallway as first room; the house plays on from there the same way.
void hallwayScene(Game& game, Inventory& inventory);
void carScene(Game& game, Inventory& inventory);
// The lake takes no items and reads none.
void lakeScene(Game& game, Inventory& inventory);

// The lake's prompt: ">" until the player types fish.
void waitForFish(Game& game);

}  // namespace tallowmere
