// The house of level 1: two rooms the player walks between, played by one
// loop that keeps the current room, so walking back and forth any number of
// times never deepens the stack.
#pragma once

#include <string_view>

#include "game/game.h"
#include "input/command_reader.h"
#include "inventory/inventory.h"

namespace tallowmere {

// What either room says to a way out that is not its own.
constexpr std::string_view WRONG_WAY = "You can't go there.";

enum class Room { BEDROOM, HALLWAY };

// What a room's rule did with one command.
enum class RoomOutcome { STAY, GO_TO_OTHER_ROOM, LEVEL_OVER };

// What both rooms' rules work on: the game, and the level's items.
struct House {
  Game& game;
  Inventory& inventory;
};

// Plays the house from `start` until the lamp is used or the input ends.
void playHouse(Game& game, Room start, Inventory& inventory);

// What the rules of both rooms may do besides their own: walk to the other
// room, say the way is not one, refuse, or pass over the command in silence.
RoomOutcome goToOtherRoom(House& house, std::string_view noun);
RoomOutcome goNowhere(House& house, std::string_view noun);
RoomOutcome refuse(House& house, std::string_view noun);
RoomOutcome passOver(House& house, std::string_view noun);

// Each room prints its header and description on every entry...
void enterBedroom(const House& house);
void enterHallway(const House& house);
// ...and answers one command with its rules.
RoomOutcome bedroomCommand(House& house, Verb verb, std::string_view noun);
RoomOutcome hallwayCommand(House& house, Verb verb, std::string_view noun);

}  // namespace tallowmere
