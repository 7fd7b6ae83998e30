// The house's one loop: a fresh verb and noun on every entry of a room, the
// room's rules for each command, and a silent end when the lamp is used.
#include "scenes/house.h"

#include <array>

#include "console/console.h"
#include "input/command_reader.h"
#include "scenes/scenes.h"

namespace tallowmere {

void playHouse(Room start, InventoryList* inventory) {
  Room room = start;
  while (true) {
    room == Room::BEDROOM ? enterBedroom() : enterHallway();
    std::array<char, NOUN_SIZE> noun{};
    RoomOutcome outcome = RoomOutcome::STAY;
    while (outcome == RoomOutcome::STAY) {
      int verb = VERB_NONE;
      readCommand(noun.data(), &verb);
      if (quittingGame()) {
        return;
      }
      outcome = room == Room::BEDROOM ? bedroomCommand(verb, noun.data(), inventory)
                                      : hallwayCommand(verb, noun.data(), inventory);
    }
    if (outcome == RoomOutcome::LEVEL_OVER) {
      return;
    }
    room = room == Room::BEDROOM ? Room::HALLWAY : Room::BEDROOM;
  }
}

void bedroomScene(InventoryList* inventory) {
  playHouse(Room::BEDROOM, inventory);
}

void hallwayScene(InventoryList* inventory) {
  playHouse(Room::HALLWAY, inventory);
}

}  // namespace tallowmere
