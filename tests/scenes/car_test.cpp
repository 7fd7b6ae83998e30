// The car of level 2: every puzzle command in every state, the looks, the
// refusals, the radio and the way into park.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "input/command_reader.h"
#include "scenes/scene_openings.h"
#include "scenes/scenes.h"
#include "support/scripted_console.h"
#include "support/texts.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::command;
using testing::entered;
using testing::HELP_TEXT;
using testing::INPUT_ENDS;
using testing::Played;
using testing::playScene;
using testing::typedOut;
using testing::wrapped;

// The car's texts, as the player must see them.
const std::string CAR = testing::CAR_OPENING;
const std::string AROUND = wrapped(
    "You have a hard time moving your limbs because of all of the injuries and broken bones you "
    "have sustained.\n"
    "You can reach the glovebox, the window crank, the airbag switch, the radio "
    "dial glowing against\n"
    "the darkness and the gear shifter.");
const std::string DAD_WATCHING =
    typedOut("Dad is watching your next move closely", 80) + entered("");
const std::string DAD_LOOK =
    wrapped("Dad is staring intently. His seatbelt is on. The buckle is slightly out of reach.");
const std::string RADIO_LOOK = wrapped("The light of the radio pierces through the darkness.");
const std::string HIGHEST_GEAR = wrapped("Dad is currently cruising along at the highest gear.");
const std::string NINETY_MPH = wrapped("Dad is currently cruising along at 90 mph.");
const std::string WINDOW = wrapped(
    "The window is currently rolled all the way up. Your right arm is broken so you can't turn "
    "the crank.");
const std::string GLOVEBOX_LOOK = wrapped(
    "The glovebox is open a crack. You can see a red grabbing arm inside, but you aren't able to "
    "reach it\n"
    "without a little extra length.");
const std::string AIRBAG_IS_ON = wrapped("The passenger airbag is turned on.");
const std::string AIRBAG_IS_OFF = wrapped(
    "The passenger airbag is currently turned off, but the button is out of reach. Dad hasn't "
    "had a passenger\n"
    "in 15 years.");

// The words of the song are the game's own choice; what matters is that it is
// one quoted line of 89 characters, typed slowly.
const std::string SONG =
    "\"Down the midnight road we roll, with a tired moon and a heart of coal, oh carry me home\"";
// The radio, Enter pressed twice.
const std::string RADIO = typedOut("You turn the radio on.", 40) + " " + typedOut(SONG, 80) + " " +
                          typedOut("echoes through the car.", 40) + entered("") +
                          typedOut("Dad slowly turns his head to look at the radio.", 40) +
                          entered("");
const std::string STARE = wrapped("Dad's piercing stare stops you in your tracks.");
const std::string SHIFTED_DOWN = wrapped(
    "You shift the gear down. The car suddenly drops to 90 mph, shaking the entire chasis. The "
    "window crank\n"
    "falls onto the floor, where you pick it up with your working arm. The gear "
    "shifter could be changed\n"
    "again but it would be very dangerous.");
const std::string GLOVEBOX_OPENED = wrapped(
    "You use the crank to leverage open the glovebox. The red grabber falls near your feet. "
    "Unfortunately,\n"
    "so does a brick. It lands on your left foot, reshattering the bones. You "
    "pick up the grabber, wincing\n"
    "through the pain.");
const std::string BUTTON_OUT_OF_REACH = wrapped("You can't quite reach the airbag button.");
const std::string AIRBAG_SWITCHED_ON = wrapped(
    "You press the airbag button with the grabber. The passenger airbag starts whirring and "
    "springs to life.\n"
    "It is ready for anything.");
const std::string BUCKLE_OUT_OF_REACH = wrapped("Dad's seatbelt buckle is just out of reach.");
const std::string UNBUCKLED = wrapped(
    "You use the grabber to reach out and unbuckle Dad's seatbelt. He is too engrossed in the "
    "radio to notice.");
const std::string NO_AIRBAG =
    wrapped("You could change the gear to park, but this would kill you without the airbag on.");
const std::string STILL_BUCKLED = wrapped("Dad's seatbelt is still buckled.");
const std::string REFUSAL = "You can't do that.\n";
// Shifting into park: the screen is cleared and the scene is over.
const std::string PARKED = "{clear}";

// A state of the puzzle, reached from the start by a fixed run of commands.
struct PuzzleState {
  const char* name;
  // Every line typed from the start of the scene, each with its newline, including the empty lines
  // that the radio waits for.
  std::string input;
  // What those lines add to the transcript. The opening text and the end of input are left out, so
  // a test can put CAR before it and further commands after it.
  std::string shown;
};

// The start of the scene, so there is nothing to replay.
const PuzzleState WATCHED{"Watched", "", ""};
// Of the three newlines, the first ends the command and the other two are the Enters the radio
// waits for. With fewer, the waits would swallow the next commands. The states below are built
// from the ones above them, so their order of definition must stay.
const PuzzleState RADIO_ON{"Radio on", "use radio\n\n\n", command("use radio", RADIO)};
const PuzzleState GEAR_DOWN{"Gear down", RADIO_ON.input + "shift gear\n",
                            RADIO_ON.shown + command("shift gear", SHIFTED_DOWN)};
const PuzzleState GRABBER_HELD{"Grabber held", GEAR_DOWN.input + "open glovebox\n",
                               GEAR_DOWN.shown + command("open glovebox", GLOVEBOX_OPENED)};
// The airbag and the buckle can be dealt with in either order once the grabber is held, so this
// state and the unbuckled one both branch from GRABBER_HELD.
const PuzzleState AIRBAG_ON{"Airbag on", GRABBER_HELD.input + "switch airbag\n",
                            GRABBER_HELD.shown + command("switch airbag", AIRBAG_SWITCHED_ON)};
const PuzzleState UNBUCKLED_STATE{"Unbuckled", GRABBER_HELD.input + "unbuckle dad\n",
                                  GRABBER_HELD.shown + command("unbuckle dad", UNBUCKLED)};
// Reached with the airbag first. The opposite order is built separately in the last test.
const PuzzleState READY{"Ready", AIRBAG_ON.input + "unbuckle dad\n",
                        AIRBAG_ON.shown + command("unbuckle dad", UNBUCKLED)};

// Plays the car from the start of level 2, with the level's empty list.
Played play(const std::string& input) {
  // A new list for each play, so nothing picked up in one play can reach the next.
  Inventory inventory;
  return playScene(carScene, input, inventory);
}

// Plays `lines` after the car has been brought into `state`.
Played playFrom(const PuzzleState& state, const std::string& lines) {
  // The state is never set directly. It is replayed from the opening, so the transcript holds CAR
  // and state.shown before anything that `lines` causes.
  return play(state.input + lines);
}

TEST(Car, EnteringShowsHeaderAndDescriptionAndEndOfInputEndsAtThePrompt) {
  const Played played = play("");
  EXPECT_TRANSCRIPT(CAR + INPUT_ENDS, played.transcript);
  EXPECT_TRUE(played.quit);
}

// Runs every command in every state, each pair in a play of its own: seven states by seven
// commands, 49 plays. A command that moves the puzzle on therefore cannot affect the next column.
TEST(Car, AnswersToThePuzzleCommandsInEachState) {
  // The order here is the order of the columns in `answers`, so a command added or moved needs the
  // same change in every row.
  const std::array<std::string, 7> commands = {"use radio",   "switch radio",  "shift gear",
                                               "switch gear", "open glovebox", "switch airbag",
                                               "unbuckle dad"};
  struct Row {
    const PuzzleState& state;
    std::array<std::string, 7> answers;
  };
  // "shift gear" and "switch gear" differ only while the gear is down and the airbag is off. There
  // "shift gear" tells what is missing for park, but "switch gear" is refused because switching
  // then concerns the airbag. With the airbag on, both give the same answer again. Unbuckling a
  // second time repeats UNBUCKLED instead of refusing.
  const std::vector<Row> table = {
      {WATCHED, {RADIO, RADIO, STARE, STARE, REFUSAL, REFUSAL, BUCKLE_OUT_OF_REACH}},
      {RADIO_ON,
       {REFUSAL, REFUSAL, SHIFTED_DOWN, SHIFTED_DOWN, REFUSAL, REFUSAL, BUCKLE_OUT_OF_REACH}},
      {GEAR_DOWN,
       {REFUSAL, REFUSAL, NO_AIRBAG + STILL_BUCKLED, REFUSAL, GLOVEBOX_OPENED, BUTTON_OUT_OF_REACH,
        BUCKLE_OUT_OF_REACH}},
      {GRABBER_HELD,
       {REFUSAL, REFUSAL, NO_AIRBAG + STILL_BUCKLED, REFUSAL, REFUSAL, AIRBAG_SWITCHED_ON,
        UNBUCKLED}},
      {AIRBAG_ON, {REFUSAL, REFUSAL, STILL_BUCKLED, STILL_BUCKLED, REFUSAL, REFUSAL, UNBUCKLED}},
      {UNBUCKLED_STATE,
       {REFUSAL, REFUSAL, NO_AIRBAG, REFUSAL, REFUSAL, AIRBAG_SWITCHED_ON, UNBUCKLED}},
      {READY, {REFUSAL, REFUSAL, PARKED, PARKED, REFUSAL, REFUSAL, UNBUCKLED}},
  };
  for (const Row& row : table) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      SCOPED_TRACE(std::string(row.state.name) + " / " + commands[i]);
      const std::string& answer = row.answers[i];
      // The radio waits for Enter twice; parking ends the scene with nothing after.
      const std::string enters = answer == RADIO ? "\n\n" : "";
      const Played played = playFrom(row.state, commands[i] + "\n" + enters);
      // After any answer but parking, the scene prompts again and meets the end of the input,
      // which INPUT_ENDS stands for.
      EXPECT_TRANSCRIPT(CAR + row.state.shown + command(commands[i], answer) +
                            (answer == PARKED ? "" : INPUT_ENDS),
                        played.transcript);
      // In these plays quitting comes only from input running out, so a parked car must leave it
      // false.
      EXPECT_EQ(played.quit, answer != PARKED);
    }
  }
}

// All the looks of a state run in one play, one after another. A look that changed the puzzle
// would therefore spoil the answers after it.
TEST(Car, LooksBeforeAnythingIsDoneAndWhenReadyToPark) {
  struct Look {
    std::string noun;
    std::string watched;
    std::string ready;
  };
  // "gears" moves the gear but is no word for looking at it; a thing the car
  // does not know prints nothing.
  const std::vector<Look> looks = {
      {"dad", DAD_LOOK, DAD_LOOK},
      {"seatbelt", DAD_LOOK, DAD_LOOK},
      {"Dad's", DAD_LOOK, DAD_LOOK},
      {"radio", RADIO_LOOK, RADIO_LOOK},
      {"gear", HIGHEST_GEAR, NINETY_MPH},
      {"SHIFTER", HIGHEST_GEAR, NINETY_MPH},
      {"gears", "", ""},
      {"window", WINDOW, WINDOW},
      {"crank", WINDOW, WINDOW},
      {"glovebox", GLOVEBOX_LOOK, GLOVEBOX_LOOK},
      {"airbag", AIRBAG_IS_OFF, AIRBAG_IS_ON},
      {"switch", AIRBAG_IS_OFF, AIRBAG_IS_ON},
      {"button", AIRBAG_IS_OFF, AIRBAG_IS_ON},
      {"air", AIRBAG_IS_OFF, AIRBAG_IS_ON},
      {"road", "", ""},
      {"the radio", "", ""},
  };
  std::string input;
  std::string watched;
  std::string ready;
  for (const Look& look : looks) {
    // The input and both expected transcripts grow together from the same row, which keeps the
    // three in step.
    input += "look at " + look.noun + "\n";
    watched += command("look at " + look.noun, look.watched);
    ready += command("look at " + look.noun, look.ready);
  }
  EXPECT_TRANSCRIPT(CAR + watched + INPUT_ENDS, playFrom(WATCHED, input).transcript);
  EXPECT_TRANSCRIPT(CAR + READY.shown + ready + INPUT_ENDS, playFrom(READY, input).transcript);
}

// The same two lines are played in both states. While Dad is watching, "look radio" is used up as
// the Enter and gets no answer. Once the radio is on there is no wait, so it is answered as a
// command.
TEST(Car, LookingAroundWaitsForEnterOnlyWhileDadIsWatching) {
  // The wait takes whatever line comes next, a command included.
  EXPECT_TRANSCRIPT(CAR + command("look around", AROUND) +
                        typedOut("Dad is watching your next move closely", 80) +
                        entered("look radio") + INPUT_ENDS,
                    playFrom(WATCHED, "look around\nlook radio\n").transcript);
  EXPECT_TRANSCRIPT(CAR + RADIO_ON.shown + command("look around", AROUND) +
                        command("look radio", RADIO_LOOK) + INPUT_ENDS,
                    playFrom(RADIO_ON, "look around\nlook radio\n").transcript);
}

TEST(Car, TheRadioPlaysOneQuotedLineOfSongOnceOnly) {
  // The song as the game types it: the one passage at 80 ms a character.
  const std::string shown = play("use radio\n\n\n").transcript;
  // A passage typed at 80 ms a character appears in the transcript as "{80|", the text and "}", so
  // this finds the start of the song without knowing its words.
  const std::size_t start = shown.find("{80|");
  // Stops the test here, because the offsets below mean nothing if no such passage was found.
  ASSERT_NE(start, std::string::npos) << shown;
  const std::size_t end = shown.find('}', start);
  // The marker "{80|" is four characters long. With start at 10 and end at 103, the song begins at
  // 14 and has 103 - 10 - 4 = 89 characters.
  const std::string song = shown.substr(start + 4, end - start - 4);
  EXPECT_EQ(song.size(), 89U) << song;
  EXPECT_EQ(song.front(), '"');
  EXPECT_EQ(song.back(), '"');
  // Searching from index 1 skips the opening quote. If the next quote found is the last character,
  // there is none inside the line.
  EXPECT_EQ(song.find('"', 1), song.size() - 1) << "one quoted line";
  EXPECT_EQ(shown.find("{80|", end), std::string::npos) << "sung once";
  // Every way of putting it that the reader turns into using or switching the radio.
  for (const std::string radio : {"use radio", "utilize RADIO", "turn on radio", "switch Radio"}) {
    SCOPED_TRACE(radio);
    // The same wording is typed twice: the first time plays the song, the second is refused
    // because the radio is already on.
    EXPECT_TRANSCRIPT(CAR + command(radio, RADIO) + command(radio, REFUSAL) + INPUT_ENDS,
                      play(radio + "\n\n\n" + radio + "\n").transcript);
  }
  // The radio's noun is part of the rule: any other thing is not turned on.
  EXPECT_TRANSCRIPT(
      CAR + command("use dial", REFUSAL) + command("turn on the radio", REFUSAL) + INPUT_ENDS,
      play("use dial\nturn on the radio\n").transcript);
}

// Each row's commands run in a single play, so a refusal must also leave the state alone: if one
// moved the puzzle on, the later answers would no longer fit.
TEST(Car, RefusalsOfEveryRuleAreNeverSuppressed) {
  struct Refused {
    const PuzzleState& state;
    std::vector<std::string> commands;
  };
  const std::vector<Refused> table = {
      // The gear is up: every switch or shift that is not the radio is about the gear.
      {WATCHED,
       {"shift car", "switch lamp", "switch airbag", "use lamp", "turn on lights", "open glovebox",
        "unbuckle self", "go to back", "take crank", "pick up crank", "throw radio", "shoot dad",
        "read to dad", "pry glovebox", "read map", "say hello", "hey dad?", "grab grabber"}},
      {RADIO_ON, {"shift radio", "use radio", "open glovebox"}},
      // The gear is down and the airbag off: every switch is about the airbag.
      {GEAR_DOWN, {"open door", "switch gear", "switch radio", "shift car", "unbuckle belt"}},
      {GRABBER_HELD, {"switch gears", "open glovebox", "grab airbag"}},
      {AIRBAG_ON, {"shift car", "switch airbag", "unbuckle seat belt"}},
      {UNBUCKLED_STATE, {"switch car", "shift airbag", "use grabber"}},
      {READY, {"shift car", "switch airbag", "switch radio", "use radio", "unbuckle me"}},
  };
  for (const Refused& row : table) {
    SCOPED_TRACE(row.state.name);
    std::string input;
    std::string expected = CAR + row.state.shown;
    for (const std::string& refused : row.commands) {
      input += refused + "\n";
      expected += command(refused, REFUSAL);
    }
    EXPECT_TRANSCRIPT(expected + INPUT_ENDS, playFrom(row.state, input).transcript);
  }
}

// These words are answered by the command reader, so no refusal from the car may follow. The
// second "poop" gets another answer than the first, so the reader remembers it between commands.
// "turn gear" is no way of moving the gear, although "turn on radio" works.
TEST(Car, CommandsTheReaderAnswersDrawNothingMore) {
  EXPECT_TRANSCRIPT(CAR + ">" + entered("help me") + HELP_TEXT + "\n" + ">" + entered("poop now") +
                        "You grunt and a dribble runs down your leg.\n\n" + ">" +
                        entered("poop again") + "There's none left.\n\n" + ">" +
                        entered("dance now") + "Sorry, I've never danced before\n\n" + ">" +
                        entered("turn gear") + "Sorry, I've never turned before\n\n" + INPUT_ENDS,
                    play("help me\npoop now\npoop again\ndance now\nturn gear\n").transcript);
}

// The list starts empty, then holds the crank, then the grabber above it. The crank stays after it
// has opened the glovebox, and repeating "open glovebox" or the unbuckling adds no second entry.
TEST(Car, TheCrankAndTheGrabberAreListedNewestFirstAndAddedOnce) {
  const std::string holding = "You are holding:\n";
  EXPECT_TRANSCRIPT(
      CAR + command("look inventory", holding) + command("use radio", RADIO) +
          command("shift gear", SHIFTED_DOWN) + command("look inventory", holding + "crank\n") +
          command("shift gears", NO_AIRBAG + STILL_BUCKLED) +
          command("open glovebox", GLOVEBOX_OPENED) + command("open glovebox", REFUSAL) +
          command("unbuckle dad", UNBUCKLED) + command("unbuckle seatbelt", UNBUCKLED) +
          command("check inventory", holding + "grabber\ncrank\n") + INPUT_ENDS,
      play("look inventory\nuse radio\n\n\nshift gear\nlook inventory\nshift gears\n"
           "open glovebox\nopen glovebox\nunbuckle dad\nunbuckle seatbelt\ncheck inventory\n")
          .transcript);
}

// "look around" is typed after the car is parked to show that the scene returns at once.
TEST(Car, WinningPathEndsWithAClearedScreenAndNothingAfter) {
  const Played played = play(
      "use radio\n\n\nshift gear\nopen glovebox\nswitch airbag\nunbuckle dad\n"
      "shift gear\nlook around\n");
  EXPECT_TRANSCRIPT(CAR + command("use radio", RADIO) + command("shift gear", SHIFTED_DOWN) +
                        command("open glovebox", GLOVEBOX_OPENED) +
                        command("switch airbag", AIRBAG_SWITCHED_ON) +
                        command("unbuckle dad", UNBUCKLED) + command("shift gear") + PARKED,
                    played.transcript);
  // The scene ended by being won, not by running out of input.
  EXPECT_FALSE(played.quit);
  // The line after parking is still in the input, left for whatever reads next.
  EXPECT_EQ(played.unread, "look around\n");
}

TEST(Car, AnyWordForMovingTheGearParksOnceReadyInEitherOrder) {
  // Takes the branch READY does not: the seatbelt first, then the airbag. "switch button" also
  // shows that the button is a word for the airbag.
  const PuzzleState unbuckledFirst{
      "Unbuckled, then airbag", UNBUCKLED_STATE.input + "switch button\n",
      UNBUCKLED_STATE.shown + command("switch button", AIRBAG_SWITCHED_ON)};
  for (const PuzzleState* state : {&READY, &unbuckledFirst}) {
    // Three nouns for the gear, with both verbs and mixed case. All must park, since with the
    // airbag on "switch" is about the gear again.
    for (const std::string park : {"shift gear", "switch GEARS", "shift shifter"}) {
      SCOPED_TRACE(std::string(state->name) + " / " + park);
      const Played played = playFrom(*state, park + "\n");
      EXPECT_TRANSCRIPT(CAR + state->shown + command(park) + PARKED, played.transcript);
      EXPECT_FALSE(played.quit);
    }
  }
}

}  // namespace
}  // namespace tallowmere
