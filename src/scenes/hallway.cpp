// The hallway, second room of the house: its texts and its rules.
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "input/command_reader.h"
#include "scenes/house.h"
#include "scenes/scenes.h"

namespace tallowmere {
namespace {

constexpr std::string_view HEADER = "Hallway";
constexpr std::string_view DESCRIPTION =
    "There is nothing in the hallway except for a loose tile on the ceiling and a shadow on the "
    "far wall at the end.";
constexpr std::string_view TILE_TEXT =
    "The tile is hanging precariously from the ceiling. Anything could knock it down unless it's "
    "not programmed in.";
constexpr std::string_view SHADOW_TEXT =
    "As your eyes focus on the shadow you realize it's... YOUR DAD! Your breathing quickens.";
constexpr std::string_view ROOM_TEXT =
    "You have rarely left your room since the incident. It is usually your beacon of safety and "
    "hope, but now that dad has found you, it is nothing more than a false sense of security. "
    "You don't have long before Dad finds you.";
constexpr std::string_view TILE_SHOT =
    "You shoot the tile out from the ceiling. The bullet ricochets into your leg. A book lands "
    "on top of the tile entitled \"how to remove drawers from crooked dressers.\" You insert it "
    "in your pocket.";

// The words each thing answers to.
constexpr std::string_view TILE_WORDS = "loose tile";
constexpr std::string_view ROOM_WORDS = "room bedroom";

void look(const char* noun, const InventoryList* inventory) {
  if (wordsEqual(noun, "inventory") != 0) {
    printInventory(inventory);
  }
  if (wordsEqual(noun, "around") != 0) {
    printWrapped(DESCRIPTION);
  }
  if (isOneOf(noun, TILE_WORDS)) {
    printWrapped(TILE_TEXT);
  }
  if (wordsEqual(noun, "shadow") != 0) {
    narrateAndWait(SHADOW_TEXT, TYPING_MS);
  }
  if (isOneOf(noun, ROOM_WORDS)) {
    printWrapped(ROOM_TEXT);
  }
}

void shootTile(const char* noun, InventoryList* inventory) {
  if (wordsEqual(noun, "tile") == 0) {
    return;
  }
  if (hasItem("gun", inventory) == 0) {
    printLine(REFUSAL);
    return;
  }
  printWrapped(TILE_SHOT);
  addItem(inventory, makeItem(0, "book", 1));
}

}  // namespace

void enterHallway() {
  printLine(HEADER);
  printWrapped(DESCRIPTION);
}

RoomOutcome hallwayCommand(int verb, const char* noun, InventoryList* inventory) {
  switch (verb) {
    case VERB_LOOK:
      look(noun, inventory);
      break;
    case VERB_SHOOT:
      shootTile(noun, inventory);
      break;
    case VERB_USE:
      if (wordsEqual(noun, "lamp") == 0) {
        break;
      }
      if (hasItem("lamp", inventory) == 0) {
        printLine(REFUSAL);
        break;
      }
      // The lamp lights the hallway: the level is over, and every room the
      // player walked through ends with it, silently.
      clearScreen();
      return RoomOutcome::LEVEL_OVER;
    case VERB_GO:
      if (isOneOf(noun, ROOM_WORDS)) {
        return RoomOutcome::GO_TO_OTHER_ROOM;
      }
      printLine(WRONG_WAY);
      break;
    case VERB_HANDLED:
      break;
    default:
      printLine(REFUSAL);
      break;
  }
  return RoomOutcome::STAY;
}

}  // namespace tallowmere
