// The house's one loop: a fresh noun on every entry of a room, the room's
// rules for each command, and a silent end when the lamp is used.
#include "scenes/house.h"

#include <string>

#include "console/console.h"
#include "console/paced_text.h"
#include "input/command_reader.h"
#include "scenes/scenes.h"

namespace tallowmere {

void playHouse(Game& game, Room start, Inventory& inventory) {
  House house{game, inventory};
  Room room = start;
  while (true) {
    room == Room::BEDROOM ? enterBedroom(house) : enterHallway(house);
    // What the commands in this room are about. A room entered anew knows of
    // nothing yet; a command that names nothing (such as "look at") is about
    // what the one before named.
    std::string noun;
    RoomOutcome outcome = RoomOutcome::STAY;
    while (outcome == RoomOutcome::STAY) {
      const Command command = readCommand(game);
      if (game.console().quitting()) {
        return;
      }
      if (command.object) {
        noun = *command.object;
      }
      outcome = room == Room::BEDROOM ? bedroomCommand(house, command.verb, noun)
                                      : hallwayCommand(house, command.verb, noun);
    }
    if (outcome == RoomOutcome::LEVEL_OVER) {
      return;
    }
    room = room == Room::BEDROOM ? Room::HALLWAY : Room::BEDROOM;
  }
}

RoomOutcome goToOtherRoom(House& /*house*/, std::string_view /*noun*/) {
  return RoomOutcome::GO_TO_OTHER_ROOM;
}

RoomOutcome goNowhere(House& house, std::string_view /*noun*/) {
  printLine(house.game.console(), WRONG_WAY);
  return RoomOutcome::STAY;
}

RoomOutcome refuse(House& house, std::string_view /*noun*/) {
  printLine(house.game.console(), REFUSAL);
  return RoomOutcome::STAY;
}

RoomOutcome passOver(House& /*house*/, std::string_view /*noun*/) {
  return RoomOutcome::STAY;
}

void bedroomScene(Game& game, Inventory& inventory) {
  playHouse(game, Room::BEDROOM, inventory);
}

void hallwayScene(Game& game, Inventory& inventory) {
  playHouse(game, Room::HALLWAY, inventory);
}

}  // namespace tallowmere
