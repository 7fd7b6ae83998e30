// The title screen's key test on a real terminal and on pipes: the fish
// finishes its sweep, the key stays for the wait for Enter, and a key typed
// before the start means no fish at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

// Checks that `shown` is whole sweeps of the fish, frame by frame.
void expectWholeSweeps(std::string_view shown, std::string_view clear) {
  const std::size_t frames = countOf(shown, BANNER);
  EXPECT_GT(frames, 0U) << "no title frame was drawn";
  EXPECT_EQ(frames % FRAMES_PER_SWEEP, 0U) << "the fish stopped in the middle of a sweep";
  const std::size_t sweeps = frames / FRAMES_PER_SWEEP;
  const std::string expected = titleSweeps(sweeps, clear);
  const std::string difference = firstDifference(expected, shown);
  EXPECT_TRUE(difference.empty()) << difference;
}

TEST(TitleKeyTest, AKeyLetsTheSweepFinishAndStartsTheLineTheWaitTakes) {
  GameFolder folder;
  folder.write("savefile.txt", "3");  // so that a leftover "y" would resume
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  ASSERT_TRUE(game.waitFor(BANNER)) << game.tail();

  game.type("x");
  // Still output ends at the end of a sweep; a pause the machine took in the
  // middle of one is waited out.
  const std::string sweepEnd = titleFrame(2) + std::string(CLEAR);
  std::string shown;
  // The x shows once the wait for Enter begins, after the last frame, where
  // the game's line editor draws the line it starts (the output read here
  // has no carriage returns).
  const std::string drawnKey = "\x1b[Jx";
  for (int pause = 0; pause < 3 && !shown.ends_with(sweepEnd); ++pause) {
    ASSERT_TRUE(game.waitForQuiet()) << "the fish kept swimming after a key; " << game.tail();
    shown = game.output();
    if (shown.ends_with(drawnKey)) {
      shown.resize(shown.size() - drawnKey.size());
    }
  }
  // The game takes a screen of its own, and sets the colours on the whole
  // of it, which is cleared for that.
  const std::string colours =
      std::string(ENTER_SCREEN) + std::string(COLOURS_SET) + std::string(CLEAR);
  ASSERT_TRUE(shown.starts_with(colours)) << game.tail();
  expectWholeSweeps(std::string_view(shown).substr(colours.size()), CLEAR);

  // The x was the start of a line that the title screen's wait takes whole
  // (drawn anew with it): nothing of "yz" reaches the resume question, which
  // asks on a clear screen.
  const std::size_t stopped = game.output().size();
  game.type("yz");
  game.type(ENTER);
  const auto asked = game.waitFor(RESUME_QUESTION, stopped);
  ASSERT_TRUE(asked) << game.tail();
  EXPECT_EQ(game.output().substr(stopped, *asked - stopped),
            "\x1b[Jxyz\n" + std::string(CLEAR) + std::string(RESUME_QUESTION));
  game.type("n");
  game.type(ENTER);
  ASSERT_TRUE(game.waitFor(INTRO_START, *asked)) << game.tail();
  EXPECT_EQ(game.output().find(RESUMED), std::string::npos);
  EXPECT_EQ(game.output().find(BANNER, stopped), std::string::npos);
}

TEST(TitleKeyTest, EnterAloneIsTheKeyAndTheEndOfTheLine) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  ASSERT_TRUE(game.waitFor(BANNER)) << game.tail();
  // Had the key test taken the Enter away, the wait would still be waiting.
  game.type(ENTER);
  const auto intro = game.waitFor(INTRO_START);
  ASSERT_TRUE(intro) << game.tail();
  EXPECT_LT(game.output().rfind(BANNER), *intro) << "the fish swam on after the key";
}

TEST(TitleKeyTest, AKeyTypedBeforeTheStartMeansNoFrameAtAll) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder, "k");
  const auto started = game.waitFor(COLOURS_SET);
  ASSERT_TRUE(started) << game.tail();
  // A key test that missed the waiting k would set the fish swimming at once,
  // long before the output has been still for a while.
  ASSERT_TRUE(game.waitForQuiet()) << game.tail();
  EXPECT_EQ(game.output().find(BANNER), std::string::npos) << game.tail();
  game.type(ENTER);
  ASSERT_TRUE(game.waitFor(INTRO_START, *started)) << game.tail();
  EXPECT_EQ(game.output().find(BANNER), std::string::npos) << game.tail();
}

TEST(TitleKeyTest, OnPipesTheFishSwimsWithoutEscapesUntilALineArrives) {
  GameFolder folder;
  GameProcess game(Streams::PIPES, INSTANT_GAME, folder);
  ASSERT_TRUE(game.waitFor(BANNER)) << game.tail();
  game.type("x\n");
  game.endInput();
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not end at the end of its input; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));

  const std::string& shown = game.output();
  EXPECT_EQ(shown.find(ESC), std::string::npos);
  const std::size_t intro = shown.find(INTRO_START);
  ASSERT_NE(intro, std::string::npos) << game.tail();
  expectWholeSweeps(std::string_view(shown).substr(0, intro), "");
  EXPECT_EQ(game.errors(), "");
}

}  // namespace
}  // namespace tallowmere::e2e
