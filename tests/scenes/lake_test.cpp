// The lake of level 3: the whole script, the answers the fish prompt takes
// and leaves, long answers, typing ahead, and the input running out.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "scenes/scenes.h"
#include "support/scripted_console.h"
#include "support/texts.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::entered;
using testing::INPUT_ENDS;
using testing::Played;
using testing::playScene;
using testing::ScriptedConsole;
using testing::typedOut;

// What the player types and what the screen shows, built up step by step.
struct Script {
  std::string input;
  std::string shown;

  // A typed passage, then the wait for Enter takes the line `typed`.
  Script& passage(int delayMs, std::string_view text, std::string_view typed = "") {
    shown += typedOut(text, delayMs) + entered(typed);
    input += std::string(typed) + "\n";
    return *this;
  }
  // A typed passage that runs on into the next one on the same line.
  Script& runOn(int delayMs, std::string_view text) {
    shown += typedOut(text, delayMs) + " ";
    return *this;
  }
  Script& fish() {
    shown += ">" + entered("fish");
    input += "fish\n";
    return *this;
  }
};

// The passages before the first prompt.
constexpr std::string_view SQUELCHING =
    "You can hear a squelching noise behind you. Dad isn't dead. It was foolish to believe "
    "otherwise.";
constexpr std::string_view BETTER_FISH =
    "\"YOU BETTER FISH, BOY\", Dad bellows. You hear a clicking noise, as if he were fumbling "
    "with the trigger\n"
    "of a pistol.";
constexpr std::string_view FISHING_POLE =
    "You can only turn your head a few degrees. Enough to see a fishing pole. You throw up in "
    "your mouth and\n"
    "swallow some mud. It takes a few tries, but you grab the pole with your "
    "broken arm.";

// The shore as the scene opens, up to its first prompt.
Script opening() {
  Script script;
  script.shown = "Lake\n";
  return script.passage(60, SQUELCHING).passage(60, BETTER_FISH).passage(60, FISHING_POLE);
}

constexpr std::string_view LIMP_ARM = "Your limp arm can barely move the rod.";
constexpr std::string_view NEVER_TAUGHT =
    "\"I NEVER TAUGHT ANY SON OF MINE TO FISH LIKE THAT!\" More clicking noises come from behind "
    "you.";

Played playLake(const std::string& input) {
  Inventory inventory;
  return playScene(lakeScene, input, inventory);
}

// One prompt for fish, on its own.
Played playPrompt(const std::string& input) {
  testing::ScriptedScreen screen(input);
  bool quit = false;
  {
    Console console(screen);
    Game game{console};
    waitForFish(game);
    quit = console.quitting();
  }
  return {screen.transcript(), quit, std::string(screen.unread())};
}

TEST(Lake, TenRightAnswersPlayTheWholeScript) {
  Script script = opening();
  script.fish()
      .passage(60, LIMP_ARM)
      .passage(60, NEVER_TAUGHT)
      .fish()
      .passage(60,
               "You cry out as you try to cast the line again. More unimaginable pain shoots up "
               "your arm.")
      .passage(80, "More squelching accompanies a shadow approaching from behind.")
      .fish()
      .passage(60,
               "Your arm makes a cracking noise, but you can hear the line splash a few feet away.")
      .passage(80, "\"NOW THAT'S WHAT I'M TALKING ABOUT BOY\"")
      .fish()
      .passage(80, "There's a small tug on the rod. You pray that you didn't just imagine it.")
      .passage(120,
               "You feel the familiar sensation of a metal gun barrel pressing against your "
               "temple.")
      .passage(200, "\"FISH\"")
      .fish()
      .passage(
          80,
          "As you try to reel the line in, your arm snaps again. It falls limp as you lose all "
          "feeling in it.")
      .passage(120, "You begin crying. \"But Dad... I can't...\"")
      .runOn(80, "Your Dad's hot breath blasts into your ear,")
      .passage(200, "\"FISH\"")
      .fish()
      .passage(400, "...")
      .fish()
      .passage(400, "...")
      .fish()
      .passage(80, "Your dad's boot stomps onto your back, as he grabs your arm with his.")
      .passage(120, "\"I ONLY EVER ASKED ONE THING OF YOU, BOY...\"")
      .passage(80,
               "He begins pulling your arm back and forth in a sawing motion, reeling in the line.")
      .passage(80, "\"AND YOU CAN'T EVEN DO THAT.\"")
      .passage(80, "For a brief second, your arm regains feeling.")
      .passage(80, "You gather all of your energy.")
      .fish()
      .passage(80, "It's enough")
      .passage(160, "\"YOU CAN'T EVEN CATCH ONE LOUSY\"")
      .passage(80, "Your dad stops as the end of the pole pierces his eye.")
      .passage(120,
               "His lifeless body crashes into the mud and the water begins pulling him slowly "
               "away from the shore.")
      .passage(200, "You begin sobbing. He's finally dead after these 15 years of torment.")
      .passage(200,
               "There's only one thing left to do. You can see the gun floating a few feet away in "
               "the water.")
      .passage(200, "One last time.")
      .fish();
  // After the last fish the screen is cleared and nothing more is read.
  const Played played = playLake(script.input + "fish\n");
  EXPECT_TRANSCRIPT(script.shown + "{clear}", played.transcript);
  EXPECT_FALSE(played.quit);
  EXPECT_EQ(played.unread, "fish\n");
}

TEST(Lake, OnlyTheWordFishInTheFirstColumnIsAnAnswer) {
  struct Answer {
    std::string typed;
    bool accepted;
  };
  const std::vector<Answer> answers = {
      {"fish", true},   {"FISH", true},   {"FiSh", true},   {"fish and chips", true},
      {"fish ", true},  {"fishy", false}, {"fish!", false}, {"a fish", false},
      {" fish", false}, {"", false},      {"fis", false},   {"fish\tand chips", false},
  };
  for (const Answer& answer : answers) {
    SCOPED_TRACE("\"" + answer.typed + "\"");
    // A wrong answer gets no message: the prompt simply comes again.
    const Played played = playPrompt(answer.typed + "\nfish\n");
    EXPECT_TRANSCRIPT(">" + entered(answer.typed) + (answer.accepted ? "" : ">" + entered("fish")),
                      played.transcript);
    EXPECT_EQ(played.unread, answer.accepted ? "fish\n" : "");
    EXPECT_FALSE(played.quit);
  }
}

TEST(Lake, ALongAnswerIsJudgedTwentyEightCharactersAtATime) {
  const std::string x27(27, 'x');
  const std::string x28(28, 'x');
  // 27 characters and the newline still make one answer.
  EXPECT_TRANSCRIPT(">" + entered(x27) + ">" + entered("fish"),
                    playPrompt(x27 + "\nfish\n").transcript);
  // At 28 the newline is left over: it is the next answer, an empty one,
  // judged without the player typing anything more.
  EXPECT_TRANSCRIPT(">{in:" + x28 + "}>" + entered("") + ">" + entered("fish"),
                    playPrompt(x28 + "\nfish\n").transcript);
  // The rest of a long line is an answer of its own, and may be the right one.
  EXPECT_TRANSCRIPT(">{in:" + x28 + "}>" + entered("fish"), playPrompt(x28 + "fish\n").transcript);
  // Fish in the first piece is taken; the rest stays for whatever reads next.
  const Played played = playPrompt("fish" + std::string(24, ' ') + "fish\n");
  EXPECT_TRANSCRIPT(">{in:fish" + std::string(24, ' ') + "}", played.transcript);
  EXPECT_EQ(played.unread, "fish\n");
}

TEST(Lake, FishTypedAheadOfAPassageIsTakenByItsWait) {
  Script script = opening();
  script.fish().passage(60, LIMP_ARM, "fish").passage(60, NEVER_TAUGHT, "fish");
  // Neither typed-ahead fish counts: the second prompt still waits, and finds
  // the input over.
  const Played played = playLake(script.input);
  EXPECT_TRANSCRIPT(script.shown + INPUT_ENDS, played.transcript);
  EXPECT_TRUE(played.quit);
}

TEST(Lake, EndOfInputAtAPromptEndsTheSceneAtOnce) {
  Script script = opening();
  Played played = playLake(script.input + "fishing\n");
  EXPECT_TRANSCRIPT(script.shown + ">" + entered("fishing") + INPUT_ENDS, played.transcript);
  EXPECT_TRUE(played.quit);

  // With no input at all the waits for Enter end at once, and so does the first prompt.
  played = playLake("");
  EXPECT_TRANSCRIPT("Lake\n" + typedOut(SQUELCHING, 60) + "{eof}" + typedOut(BETTER_FISH, 60) +
                        "{eof}" + typedOut(FISHING_POLE, 60) + "{eof}" + INPUT_ENDS,
                    played.transcript);
  EXPECT_TRUE(played.quit);
}

}  // namespace
}  // namespace tallowmere
