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
    testing::ScriptedScreen screen(input);
    {
      Console console(screen);
      Game game{console};
      cutscene(game);
      quit = console.quitting();
    }
    unread = screen.unread();
    return screen.transcript();
  }

  std::string unread;
  bool quit = false;
};

// Each cutscene as the player sees it with Enter pressed at every wait.
struct CutsceneCase {
  const char* name;
  void (*cutscene)(Game&);
  bool titleCard;     // whether title.txt is in the working folder
  std::size_t waits;  // how many times it waits for Enter
  std::string shown;
};

void PrintTo(const CutsceneCase& c, std::ostream* out) {
  *out << c.name;
}

class EachCutscene : public Cutscenes, public ::testing::WithParamInterface<CutsceneCase> {
 protected:
  void SetUp() override {
    Cutscenes::SetUp();
    if (GetParam().titleCard) {
      writeFile("title.txt", cardFile());
    }
  }
};

TEST_P(EachCutscene, PlaysItsPassagesWithTheirWaits) {
  EXPECT_TRANSCRIPT(GetParam().shown,
                    play(GetParam().cutscene, std::string(GetParam().waits, '\n')));
  EXPECT_TRUE(unread.empty());
}

// Exactly as many lines as the cutscene waits for are taken: the next line
// stays for whatever reads after it, and one line fewer runs into the end.
TEST_P(EachCutscene, TakesOneLinePerWaitAndNoMore) {
  const std::string enough =
      play(GetParam().cutscene, std::string(GetParam().waits, '\n') + "look\n");
  EXPECT_EQ(unread, "look\n");
  EXPECT_EQ(enough.find("{eof}"), std::string::npos);

  const std::string tooFew = play(GetParam().cutscene, std::string(GetParam().waits - 1, '\n'));
  EXPECT_NE(tooFew.find("{eof}"), std::string::npos);
  // A wait for Enter that finds the input over simply ends: the game is
  // not told to quit by a cutscene.
  EXPECT_FALSE(quit);
}

INSTANTIATE_TEST_SUITE_P(
    Story, EachCutscene,
    ::testing::Values(
        // Seven passages, then an empty screen for a second and a half.
        CutsceneCase{"intro", introCutscene, false, 7, introShown(sameWaits(ENTER, 7))},
        // The title card between the fall's passages...
        CutsceneCase{"fall", fallCutscene, true, 6,
                     fallShown(sameWaits(ENTER, 5), cardShown() + ENTER)},
        // ...or, without one, a word that it could not be opened, and on.
        CutsceneCase{"fallWithoutATitleCard", fallCutscene, false, 6,
                     fallShown(sameWaits(ENTER, 5), NO_TITLE_CARD + ENTER)},
        // Six passages, with an empty line after the first.
        CutsceneCase{"crash", crashCutscene, false, 6, crashShown(sameWaits(ENTER, 6))}),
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
