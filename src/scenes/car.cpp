// The car, level 2: the passenger seat of Dad's speeding car, its texts, its
// five flags and its rules, tried in order.
#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "input/command_reader.h"
#include "scenes/rules.h"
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

// The car's puzzle state; every flag changes once at most. The rules also
// reach the game and the level's items through it.
struct Car {
  Game& game;
  Inventory& inventory;
  bool dadWatching = true;
  bool gearShiftedDown = false;
  bool grabberHeld = false;
  bool airbagOn = false;
  bool seatbeltUnbuckled = false;
};

// The words each thing answers to. "gears" moves the gear, but is not a word
// for looking at it.
constexpr std::string_view DAD_WORDS = "dad seatbelt dad's";
constexpr std::string_view GEAR_WORDS_FOR_LOOKING = "gear shifter";
constexpr std::string_view GEAR_WORDS_FOR_MOVING = "gear shifter gears";
constexpr std::string_view AIRBAG_WORDS = "airbag switch button air";
constexpr std::string_view WINDOW_WORDS = "window crank";

void showAround(const Car& car) {
  printWrapped(car.game.console(), AROUND);
  if (car.dadWatching) {
    narrateAndWait(car.game.console(), DAD_WATCHING, TYPING_SLOWER_MS);
  }
}

void showGear(const Car& car) {
  printWrapped(car.game.console(), car.gearShiftedDown ? NINETY_MPH : HIGHEST_GEAR);
}

void showAirbag(const Car& car) {
  printWrapped(car.game.console(), car.airbagOn ? AIRBAG_IS_ON : AIRBAG_IS_OFF);
}

// What the car shows to "look at", in this order.
constexpr std::array<Sight<Car>, 8> SIGHTS = {{
    {"inventory", {}, showInventory<Car>},
    {"around", {}, showAround},
    {DAD_WORDS, DAD_TEXT},
    {"radio", RADIO_TEXT},
    {GEAR_WORDS_FOR_LOOKING, {}, showGear},
    {WINDOW_WORDS, WINDOW_TEXT},
    {"glovebox", GLOVEBOX_TEXT},
    {AIRBAG_WORDS, {}, showAirbag},
}};

// What each rule does; true once the car is in park and the scene is over.
// Each rule's table row has checked the noun already.
bool park(Car& car, std::string_view /*noun*/) {
  car.game.console().clear();
  return true;
}

bool openGlovebox(Car& car, std::string_view /*noun*/) {
  printWrapped(car.game.console(), GLOVEBOX_OPENED);
  addItem(car.inventory, makeItem("grabber"));
  car.grabberHeld = true;
  return false;
}

bool unbuckleDad(Car& car, std::string_view /*noun*/) {
  if (car.grabberHeld) {
    printWrapped(car.game.console(), UNBUCKLED);
    car.seatbeltUnbuckled = true;
  } else {
    printWrapped(car.game.console(), BUCKLE_OUT_OF_REACH);
  }
  return false;
}

bool shiftDown(Car& car, std::string_view /*noun*/) {
  if (!car.dadWatching) {
    printWrapped(car.game.console(), SHIFTED_DOWN);
    addItem(car.inventory, makeItem("crank"));
    car.gearShiftedDown = true;
  } else {
    printWrapped(car.game.console(), STARE);
  }
  return false;
}

bool switchAirbagOn(Car& car, std::string_view /*noun*/) {
  if (car.grabberHeld) {
    printWrapped(car.game.console(), AIRBAG_SWITCHED_ON);
    car.airbagOn = true;
  } else {
    printWrapped(car.game.console(), BUTTON_OUT_OF_REACH);
  }
  return false;
}

// Only reached while the airbag is off or Dad is still buckled in.
bool warnAboutPark(Car& car, std::string_view /*noun*/) {
  if (!car.airbagOn) {
    printWrapped(car.game.console(), NO_AIRBAG);
  }
  if (!car.seatbeltUnbuckled) {
    printWrapped(car.game.console(), STILL_BUCKLED);
  }
  return false;
}

bool look(Car& car, std::string_view noun) {
  lookAt(SIGHTS, car, noun);
  return false;
}

bool tuneRadio(Car& car, std::string_view /*noun*/) {
  narrate(car.game.console(), RADIO_ON, TYPING_MS);
  narrate(car.game.console(), SONG_LINE, TYPING_SLOWER_MS);
  narrateAndWait(car.game.console(), SONG_ECHOES, TYPING_MS);
  narrateAndWait(car.game.console(), DAD_TURNS, TYPING_MS);
  car.dadWatching = false;
  return false;
}

bool refuse(Car& car, std::string_view /*noun*/) {
  printLine(car.game.console(), REFUSAL);
  return false;
}

bool isGear(std::string_view noun) {
  return isOneOf(noun, GEAR_WORDS_FOR_MOVING);
}

// The car's rules. The first that holds decides, so the order is part of the
// puzzle: in park, once Dad is unbuckled and the airbag is on, comes before
// any other use of the gear, and the radio distracts Dad only while he
// watches. A command a rule's state takes but whose noun it does not is
// refused, not handed on: so, until the gear is down, shifting and switching
// anything but the gear is refused; and while the airbag is off, switching
// anything but the airbag is.
constexpr std::array<Rule<Car, bool>, 11> RULES = {{
    {verbs({VERB_LOOK}), always<Car>, look},
    {verbs({VERB_SHIFT, VERB_SWITCH}),
     [](const Car& car, std::string_view noun) {
       return car.airbagOn && car.seatbeltUnbuckled && isGear(noun);
     },
     park},
    {verbs({VERB_SWITCH, VERB_USE}),
     [](const Car& car, std::string_view noun) {
       return car.dadWatching && wordsEqual(noun, "radio");
     },
     tuneRadio},
    {verbs({VERB_OPEN}),
     [](const Car& car, std::string_view noun) {
       return car.gearShiftedDown && !car.grabberHeld && wordsEqual(noun, "glovebox");
     },
     openGlovebox},
    {verbs({VERB_UNBUCKLE}),
     [](const Car& /*car*/, std::string_view noun) { return isOneOf(noun, DAD_WORDS); },
     unbuckleDad},
    {verbs({VERB_SHIFT, VERB_SWITCH}),
     [](const Car& car, std::string_view noun) { return !car.gearShiftedDown && isGear(noun); },
     shiftDown},
    {verbs({VERB_SHIFT, VERB_SWITCH}),
     [](const Car& car, std::string_view /*noun*/) { return !car.gearShiftedDown; }, refuse},
    {verbs({VERB_SWITCH}),
     [](const Car& car, std::string_view noun) {
       return !car.airbagOn && isOneOf(noun, AIRBAG_WORDS);
     },
     switchAirbagOn},
    {verbs({VERB_SWITCH}), [](const Car& car, std::string_view /*noun*/) { return !car.airbagOn; },
     refuse},
    {verbs({VERB_SHIFT, VERB_SWITCH}),
     [](const Car& car, std::string_view noun) { return car.gearShiftedDown && isGear(noun); },
     warnAboutPark},
    {ANY_VERB, always<Car>, refuse},
}};

}  // namespace

void carScene(Game& game, Inventory& inventory) {
  Car car{game, inventory};
  printLine(game.console(), HEADER);
  printWrapped(game.console(), OPENING);
  // What the commands are about: nothing yet, and then what the last command
  // that named something named ("look at" looks again at it).
  std::string noun;
  bool parked = false;
  while (!parked) {
    const Command command = readCommand(game);
    if (game.console().quitting()) {
      return;
    }
    if (command.object) {
      noun = *command.object;
    }
    parked = applyFirstRule(RULES, command.verb, noun, car, false);
  }
}

}  // namespace tallowmere
