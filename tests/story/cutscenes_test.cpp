// The three cutscenes: their passages, pauses and waits for Enter.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "scenes/scenes.h"
#include "story/story.h"
#include "story/story_texts.h"
#include "support/scratch_folder.h"
#include "support/scripted_console.h"
#include "support/texts.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::crashShown;
using testing::entered;
using testing::fallShown;
using testing::introShown;
using testing::NO_TITLE_CARD;
using testing::sameWaits;
using testing::ScriptedConsole;
using testing::Waits;
using testing::writeFile;

const std::string ENTER = entered("");

// A title card of 24 numbered lines, and how it shows: 18 lines, a pause,
// 6 lines, a pause.
std::string cardFile() {
  std::string text;
  for (int i = 1; i <= 24; ++i) {
    text += "card line " + std::to_string(i) + "\n";
  }
  return text;
}

std::string cardShown() {
  std::string shown;
  for (int i = 1; i <= 24; ++i) {
    shown += "card line " + std::to_string(i) + "\n";
    if (i == 18 || i == 24) {
      shown += "{sleep 1000}";
    }
  }
  return shown;
}

// The fall cutscene shows title.txt from the working folder.
class Cutscenes : public testing::InScratchFolder {
 protected:
  std::string play(void (*cutscene)(Game&), const std::string& input) {
    ScriptedConsole console(input);
    Game game{console};
    cutscene(game);
    unread = console.unread();
    quit = console.quitting();
    return console.transcript();
  }

  std::string unread;
  bool quit = false;
};

TEST_F(Cutscenes, IntroPlaysItsSevenPassagesThenAnEmptyScreenForASecondAndAHalf) {
  EXPECT_TRANSCRIPT(introShown(sameWaits(ENTER, 7)), play(introCutscene, std::string(7, '\n')));
  EXPECT_TRUE(unread.empty());
}

TEST_F(Cutscenes, FallShowsTheTitleCardBetweenItsPassages) {
  writeFile("title.txt", cardFile());
  EXPECT_TRANSCRIPT(fallShown(sameWaits(ENTER, 5), cardShown() + ENTER),
                    play(fallCutscene, std::string(6, '\n')));
  EXPECT_TRUE(unread.empty());
}

TEST_F(Cutscenes, FallWithoutATitleCardSaysSoAndGoesOn) {
  EXPECT_TRANSCRIPT(fallShown(sameWaits(ENTER, 5), NO_TITLE_CARD + ENTER),
                    play(fallCutscene, std::string(6, '\n')));
  EXPECT_TRUE(unread.empty());
}

TEST_F(Cutscenes, CrashPlaysSixPassagesWithAnEmptyLineAfterTheFirst) {
  EXPECT_TRANSCRIPT(crashShown(sameWaits(ENTER, 6)), play(crashCutscene, std::string(6, '\n')));
  EXPECT_TRUE(unread.empty());
}

struct EnterPresses {
  const char* name;
  void (*cutscene)(Game&);
  int presses;
};

void PrintTo(const EnterPresses& c, std::ostream* out) {
  *out << c.name;
}

class EnterPressesNeeded : public Cutscenes, public ::testing::WithParamInterface<EnterPresses> {};

// Exactly as many lines as the cutscene waits for are taken: the next line
// stays for whatever reads after it, and one line fewer runs into the end.
TEST_P(EnterPressesNeeded, TakesOneLinePerWaitAndNoMore) {
  writeFile("title.txt", cardFile());
  const auto presses = static_cast<std::size_t>(GetParam().presses);
  const std::string enough = play(GetParam().cutscene, std::string(presses, '\n') + "look\n");
  EXPECT_EQ(unread, "look\n");
  EXPECT_EQ(enough.find("{eof}"), std::string::npos);

  const std::string tooFew = play(GetParam().cutscene, std::string(presses - 1, '\n'));
  EXPECT_NE(tooFew.find("{eof}"), std::string::npos);
  // A wait for Enter that finds the input over simply ends: the game is
  // not told to quit by a cutscene.
  EXPECT_FALSE(quit);
}

INSTANTIATE_TEST_SUITE_P(Story, EnterPressesNeeded,
                         ::testing::Values(EnterPresses{"intro", introCutscene, 7},
                                           EnterPresses{"fall", fallCutscene, 6},
                                           EnterPresses{"crash", crashCutscene, 6}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Cutscenes, TextTypedAtAWaitGoesWithItsLine) {
  const Waits typed = {entered("fish"), entered("I am typing ahead"), entered("fish fish"),
                       entered("   "),  entered("look at dad"),       entered("fish")};
  ScriptedConsole console(
      "fish\nI am typing ahead\nfish fish\n   \nlook at dad\nfish\nfish now\nfish\n");
  Game game{console};
  crashCutscene(game);
  // The lake's first prompt gets the first line typed after the last wait.
  waitForFish(game);
  EXPECT_TRANSCRIPT(crashShown(typed) + ">" + entered("fish now"), console.transcript());
  EXPECT_EQ(console.unread(), "fish\n");
}

TEST_F(Cutscenes, AtTheEndOfInputEveryWaitEndsAtOnce) {
  EXPECT_TRANSCRIPT(fallShown(sameWaits("{eof}", 5), NO_TITLE_CARD + "{eof}"),
                    play(fallCutscene, ""));
}

}  // namespace
}  // namespace tallowmere
