// The hallway, second room of the house: its texts and its rules.
#include <array>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "input/command_reader.h"
#include "scenes/house.h"
#include "scenes/rules.h"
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

void showShadow(const House& house) {
  narrateAndWait(house.game.console(), SHADOW_TEXT, TYPING_MS);
}

// What the hallway shows to "look at", in this order.
constexpr std::array<Sight<House>, 5> SIGHTS = {{
    {"inventory", {}, showInventory<House>},
    {"around", DESCRIPTION},
    {TILE_WORDS, TILE_TEXT},
    {"shadow", {}, showShadow},
    {ROOM_WORDS, ROOM_TEXT},
}};

// When each rule holds, by the noun and what the player holds.
bool aboutTileWithoutTheGun(const House& house, std::string_view noun) {
  return wordsEqual(noun, "tile") && !hasItem("gun", house.inventory);
}
bool aboutTile(const House& /*house*/, std::string_view noun) {
  return wordsEqual(noun, "tile");
}
bool aboutLampWithoutIt(const House& house, std::string_view noun) {
  return wordsEqual(noun, "lamp") && !hasItem("lamp", house.inventory);
}
bool aboutLamp(const House& /*house*/, std::string_view noun) {
  return wordsEqual(noun, "lamp");
}
bool aboutRoom(const House& /*house*/, std::string_view noun) {
  return isOneOf(noun, ROOM_WORDS);
}

// What each rule does.
RoomOutcome look(House& house, std::string_view noun) {
  lookAt(SIGHTS, house, noun);
  return RoomOutcome::STAY;
}

RoomOutcome shootTile(House& house, std::string_view /*noun*/) {
  printWrapped(house.game.console(), TILE_SHOT);
  addItem(house.inventory, makeItem("book"));
  return RoomOutcome::STAY;
}

// The lamp lights the hallway: the level is over, and every room the player
// walked through ends with it, silently.
RoomOutcome lightLamp(House& house, std::string_view /*noun*/) {
  house.game.console().clear();
  return RoomOutcome::LEVEL_OVER;
}

// The hallway's rules; the first that holds decides.
constexpr std::array<Rule<House, RoomOutcome>, 9> RULES = {{
    {verbs({VERB_LOOK}), always<House>, look},
    {verbs({VERB_SHOOT}), aboutTileWithoutTheGun, refuse},
    {verbs({VERB_SHOOT}), aboutTile, shootTile},
    {verbs({VERB_USE}), aboutLampWithoutIt, refuse},
    {verbs({VERB_USE}), aboutLamp, lightLamp},
    // Shooting or using something the hallway has no rule for: the player is
    // not answered at all.
    {verbs({VERB_SHOOT, VERB_USE}), always<House>, passOver},
    {verbs({VERB_GO}), aboutRoom, goToOtherRoom},
    {verbs({VERB_GO}), always<House>, goNowhere},
    {ANY_VERB, always<House>, refuse},
}};

}  // namespace

void enterHallway(const House& house) {
  printLine(house.game.console(), HEADER);
  printWrapped(house.game.console(), DESCRIPTION);
}

RoomOutcome hallwayCommand(House& house, Verb verb, std::string_view noun) {
  return applyFirstRule(RULES, verb, noun, house, RoomOutcome::STAY);
}

}  // namespace tallowmere
