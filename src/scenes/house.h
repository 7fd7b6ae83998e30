// The house of level 1: two rooms the player walks between, played by one
// loop that keeps the current room, so walking back and forth any number of
// times never deepens the stack.
#pragma once

#include <string_view>

#include "inventory/inventory.h"

namespace tallowmere {

// What either room says to a way out that is not its own.
constexpr std::string_view WRONG_WAY = "You can't go there.";

enum class Room { BEDROOM, HALLWAY };

// What a room's rule did with one command.
enum class RoomOutcome { STAY, GO_TO_OTHER_ROOM, LEVEL_OVER };

// Plays the house from `start` until the lamp is used or the input ends.
void playHouse(Room start, InventoryList* inventory);

// Each room prints its header and description on every entry...
void enterBedroom();
void enterHallway();
// ...and answers one command with its rules.
RoomOutcome bedroomCommand(int verb, const char* noun, InventoryList* inventory);
RoomOutcome hallwayCommand(int verb, const char* noun, InventoryList* inventory);

}  // namespace tallowmere
