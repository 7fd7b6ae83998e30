// The car, level 2: the passenger seat of Dad's speeding car, its texts, its
// five flags and its rules, tried in order.
#include <array>
#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "input/command_reader.h"
#include "scenes/scenes.h"

namespace tallowmere {
namespace {

constexpr std::string_view HEADER = "Car";
constexpr std::string_view OPENING =
    "You have a hard time moving your limbs because of all of the injuries and broken bones you "
    "have sustained. You can see the glovebox, the window crank, the airbag switch, the radio "
    "dial glowing against the darkness, the airbag switch and the gear shifter.";
constexpr std::string_view AROUND =
    "You have a hard time moving your limbs because of all of the injuries and broken bones you "
    "have sustained. You can reach the glovebox, the window crank, the airbag switch, the radio "
    "dial glowing against the darkness and the gear shifter.";
constexpr std::string_view DAD_WATCHING = "Dad is watching your next move closely";
constexpr std::string_view DAD_TEXT =
    "Dad is staring intently. His seatbelt is on. The buckle is slightly out of reach.";
constexpr std::string_view RADIO_TEXT = "The light of the radio pierces through the darkness.";
constexpr std::string_view HIGHEST_GEAR = "Dad is currently cruising along at the highest gear.";
constexpr std::string_view NINETY_MPH = "Dad is currently cruising along at 90 mph.";
constexpr std::string_view WINDOW_TEXT =
    "The window is currently rolled all the way up. Your right arm is broken so you can't turn "
    "the crank.";
constexpr std::string_view GLOVEBOX_TEXT =
    "The glovebox is open a crack. You can see a red grabbing arm inside, but you aren't able to "
    "reach it without a little extra length.";
constexpr std::string_view AIRBAG_IS_ON = "The passenger airbag is turned on.";
constexpr std::string_view AIRBAG_IS_OFF =
    "The passenger airbag is currently turned off, but the button is out of reach. Dad hasn't "
    "had a passenger in 15 years.";

constexpr std::string_view RADIO_ON = "You turn the radio on.";
// A line of the song on the radio, typed slowly.
constexpr std::string_view SONG_LINE =
    "\"Down the midnight road we roll, with a tired moon and a heart of coal, oh carry me home\"";
constexpr std::string_view SONG_ECHOES = "echoes through the car.";
constexpr std::string_view DAD_TURNS = "Dad slowly turns his head to look at the radio.";
constexpr std::string_view GLOVEBOX_OPENED =
    "You use the crank to leverage open the glovebox. The red grabber falls near your feet. "
    "Unfortunately, so does a brick. It lands on your left foot, reshattering the bones. You "
    "pick up the grabber, wincing through the pain.";
constexpr std::string_view UNBUCKLED =
    "You use the grabber to reach out and unbuckle Dad's seatbelt. He is too engrossed in the "
    "radio to notice.";
constexpr std::string_view BUCKLE_OUT_OF_REACH = "Dad's seatbelt buckle is just out of reach.";
constexpr std::string_view SHIFTED_DOWN =
    "You shift the gear down. The car suddenly drops to 90 mph, shaking the entire chasis. The "
    "window crank falls onto the floor, where you pick it up with your working arm. The gear "
    "shifter could be changed again but it would be very dangerous.";
constexpr std::string_view STARE = "Dad's piercing stare stops you in your tracks.";
constexpr std::string_view AIRBAG_SWITCHED_ON =
    "You press the airbag button with the grabber. The passenger airbag starts whirring and "
    "springs to life. It is ready for anything.";
constexpr std::string_view BUTTON_OUT_OF_REACH = "You can't quite reach the airbag button.";
constexpr std::string_view NO_AIRBAG =
    "You could change the gear to park, but this would kill you without the airbag on.";
constexpr std::string_view STILL_BUCKLED = "Dad's seatbelt is still buckled.";

// The car's puzzle state; every flag changes once at most.
struct CarState {
  int dadWatching = 1;
  int gearShiftedDown = 0;
  int grabberHeld = 0;
  int airbagOn = 0;
  int seatbeltUnbuckled = 0;
};

// The words each thing answers to. "gears" moves the gear, but is not a word
// for looking at it.
constexpr std::string_view DAD_WORDS = "dad seatbelt dad's";
constexpr std::string_view GEAR_WORDS_FOR_LOOKING = "gear shifter";
constexpr std::string_view GEAR_WORDS_FOR_MOVING = "gear shifter gears";
constexpr std::string_view AIRBAG_WORDS = "airbag switch button air";
constexpr std::string_view WINDOW_WORDS = "window crank";

void look(const char* noun, const CarState& car, const InventoryList* inventory) {
  if (wordsEqual(noun, "inventory") != 0) {
    printInventory(inventory);
  }
  if (wordsEqual(noun, "around") != 0) {
    printWrapped(AROUND);
    if (car.dadWatching != 0) {
      narrateAndWait(DAD_WATCHING, TYPING_SLOWER_MS);
    }
  }
  if (isOneOf(noun, DAD_WORDS)) {
    printWrapped(DAD_TEXT);
  }
  if (wordsEqual(noun, "radio") != 0) {
    printWrapped(RADIO_TEXT);
  }
  if (isOneOf(noun, GEAR_WORDS_FOR_LOOKING)) {
    printWrapped(car.gearShiftedDown == 0 ? HIGHEST_GEAR : NINETY_MPH);
  }
  if (isOneOf(noun, WINDOW_WORDS)) {
    printWrapped(WINDOW_TEXT);
  }
  if (wordsEqual(noun, "glovebox") != 0) {
    printWrapped(GLOVEBOX_TEXT);
  }
  if (isOneOf(noun, AIRBAG_WORDS)) {
    printWrapped(car.airbagOn != 0 ? AIRBAG_IS_ON : AIRBAG_IS_OFF);
  }
}

void playRadio(CarState* car) {
  narrate(RADIO_ON, TYPING_MS);
  narrate(SONG_LINE, TYPING_SLOWER_MS);
  narrateAndWait(SONG_ECHOES, TYPING_MS);
  narrateAndWait(DAD_TURNS, TYPING_MS);
  car->dadWatching = 0;
}

// What each rule does with the noun; true once the car is in park and the
// scene is over.
bool park(const char* noun, CarState* /*car*/, InventoryList* /*inventory*/) {
  if (isOneOf(noun, GEAR_WORDS_FOR_MOVING)) {
    clearScreen();
    return true;
  }
  printLine(REFUSAL);
  return false;
}

bool openGlovebox(const char* noun, CarState* car, InventoryList* inventory) {
  if (wordsEqual(noun, "glovebox") != 0) {
    printWrapped(GLOVEBOX_OPENED);
    addItem(inventory, makeItem(0, "grabber", 1));
    car->grabberHeld = 1;
  } else {
    printLine(REFUSAL);
  }
  return false;
}

bool unbuckleDad(const char* noun, CarState* car, InventoryList* /*inventory*/) {
  if (!isOneOf(noun, DAD_WORDS)) {
    printLine(REFUSAL);
  } else if (car->grabberHeld != 0) {
    printWrapped(UNBUCKLED);
    car->seatbeltUnbuckled = 1;
  } else {
    printWrapped(BUCKLE_OUT_OF_REACH);
  }
  return false;
}

bool shiftDown(const char* noun, CarState* car, InventoryList* inventory) {
  if (!isOneOf(noun, GEAR_WORDS_FOR_MOVING)) {
    printLine(REFUSAL);
  } else if (car->dadWatching == 0) {
    printWrapped(SHIFTED_DOWN);
    addItem(inventory, makeItem(0, "crank", 1));
    car->gearShiftedDown = 1;
  } else {
    printWrapped(STARE);
  }
  return false;
}

bool switchAirbagOn(const char* noun, CarState* car, InventoryList* /*inventory*/) {
  if (!isOneOf(noun, AIRBAG_WORDS)) {
    printLine(REFUSAL);
  } else if (car->grabberHeld != 0) {
    printWrapped(AIRBAG_SWITCHED_ON);
    car->airbagOn = 1;
  } else {
    printWrapped(BUTTON_OUT_OF_REACH);
  }
  return false;
}

// Only reached while the airbag is off or Dad is still buckled in.
bool warnAboutPark(const char* noun, CarState* car, InventoryList* /*inventory*/) {
  if (!isOneOf(noun, GEAR_WORDS_FOR_MOVING)) {
    printLine(REFUSAL);
    return false;
  }
  if (car->airbagOn == 0) {
    printWrapped(NO_AIRBAG);
  }
  if (car->seatbeltUnbuckled == 0) {
    printWrapped(STILL_BUCKLED);
  }
  return false;
}

bool lookAt(const char* noun, CarState* car, InventoryList* inventory) {
  look(noun, *car, inventory);
  return false;
}

bool tuneRadio(const char* /*noun*/, CarState* car, InventoryList* /*inventory*/) {
  playRadio(car);
  return false;
}

bool refuse(const char* /*noun*/, CarState* /*car*/, InventoryList* /*inventory*/) {
  printLine(REFUSAL);
  return false;
}

// A set of verbs, one bit each.
constexpr unsigned verbs(std::initializer_list<int> codes) {
  unsigned set = 0;
  for (const int code : codes) {
    set |= 1U << static_cast<unsigned>(code);
  }
  return set;
}

constexpr unsigned SHIFT_OR_SWITCH = verbs({VERB_SHIFT, VERB_SWITCH});
// Every verb but the ones the reader has answered itself.
constexpr unsigned ANY_VERB = ~verbs({VERB_HANDLED});

// One of the car's rules: a command with one of `verbs` while `holds` is
// true of the car (and of the noun) is for `apply`.
struct CarRule {
  unsigned verbs;
  bool (*holds)(const CarState& car, const char* noun);
  bool (*apply)(const char* noun, CarState* car, InventoryList* inventory);
};

// The first rule that holds decides, so the order is part of the puzzle: in
// park, once Dad is unbuckled and the airbag is on, comes before any other
// use of the gear, and the radio distracts Dad only while he watches.
constexpr std::array<CarRule, 9> RULES = {{
    {verbs({VERB_LOOK}), [](const CarState&, const char*) { return true; }, lookAt},
    {SHIFT_OR_SWITCH,
     [](const CarState& car, const char*) {
       return car.airbagOn != 0 && car.seatbeltUnbuckled != 0;
     },
     park},
    {verbs({VERB_SWITCH, VERB_USE}),
     [](const CarState& car, const char* noun) {
       return car.dadWatching != 0 && wordsEqual(noun, "radio") != 0;
     },
     tuneRadio},
    {verbs({VERB_OPEN}),
     [](const CarState& car, const char*) {
       return car.gearShiftedDown != 0 && car.grabberHeld == 0;
     },
     openGlovebox},
    {verbs({VERB_UNBUCKLE}), [](const CarState&, const char*) { return true; }, unbuckleDad},
    {SHIFT_OR_SWITCH, [](const CarState& car, const char*) { return car.gearShiftedDown == 0; },
     shiftDown},
    {verbs({VERB_SWITCH}), [](const CarState& car, const char*) { return car.airbagOn == 0; },
     switchAirbagOn},
    {SHIFT_OR_SWITCH, [](const CarState& car, const char*) { return car.gearShiftedDown != 0; },
     warnAboutPark},
    {ANY_VERB, [](const CarState&, const char*) { return true; }, refuse},
}};

// One command, by the car's rules in their order. Returns true once the car
// is in park and the scene is over.
bool applyCommand(int verb, const char* noun, CarState* car, InventoryList* inventory) {
  const unsigned verbBit = 1U << static_cast<unsigned>(verb);
  for (const CarRule& rule : RULES) {
    if ((rule.verbs & verbBit) != 0 && rule.holds(*car, noun)) {
      return rule.apply(noun, car, inventory);
    }
  }
  return false;
}

}  // namespace

void carScene(InventoryList* inventory) {
  std::array<char, NOUN_SIZE> noun{};
  CarState car;
  printLine(HEADER);
  printWrapped(OPENING);
  bool parked = false;
  while (!parked) {
    int verb = VERB_NONE;
    readCommand(noun.data(), &verb);
    if (quittingGame()) {
      return;
    }
    parked = applyCommand(verb, noun.data(), &car, inventory);
  }
}

}  // namespace tallowmere
