// The title screen: the fish's sweep, the key test between sweeps, and the
// wait for Enter.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "story/story.h"
#include "support/scripted_console.h"
#include "support/texts.h"
#include "support/title_frame.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::entered;
using testing::ScriptedConsole;

using testing::titleFrame;

// Each frame stays 100 ms, and is cleared away as the next one is drawn.
std::string shown(int position) {
  return "{clear}" + titleFrame(position) + "{sleep 100}";
}

// A key test that finds nothing, and a sweep out to the right and back.
// The title's first frame is drawn on the screen as it stands.
std::string sweep(bool first = false) {
  std::string text = "{key? no}";
  for (const int position : testing::SWEEP_POSITIONS) {
    text += shown(position);
  }
  if (first) {
    text.erase(text.find("{clear}"), std::string_view("{clear}").size());
  }
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line + "\n");
  }
  return lines;
}

std::string drawn(int position) {
  return testing::play("", [position](Game& game) { drawTitleFrame(game, position); });
}

TEST(TitleFrame, FishAtPositionOneHasItsExactLines) {
  const std::vector<std::string> lines = linesOf(drawn(1));
  ASSERT_EQ(lines.size(), 8U);
  EXPECT_EQ(lines[0], "TALLOWMERE\n");
  EXPECT_EQ(lines[1].size(), 19U);
  EXPECT_EQ(lines[2].size(), 19U);
  EXPECT_EQ(lines[3].size(), 17U);
  EXPECT_EQ(lines[4].size(), 18U);
  EXPECT_EQ(lines[5], "\n");
  EXPECT_TRANSCRIPT(titleFrame(1), drawn(1));
}

TEST(TitleFrame, EachPositionMovesEveryFishLineOneSpaceFurther) {
  for (int position = 1; position <= 5; ++position) {
    SCOPED_TRACE(position);
    EXPECT_TRANSCRIPT(titleFrame(position), drawn(position));
  }
  const std::vector<std::string> farRight = linesOf(drawn(5));
  EXPECT_EQ(farRight[1].find_first_not_of(' '), 7U);
  EXPECT_EQ(farRight[3].find_first_not_of(' '), 4U);
  // The banner and the instructions never move.
  EXPECT_EQ(farRight[0], "TALLOWMERE\n");
  EXPECT_EQ(farRight[6], "Press any key to start playing!\n");
}

struct Played {
  std::string transcript;
  long elapsedMs;
  std::string unread;
  bool quit;
};

Played showTitle(const std::string& input, long keyArrivesAfterMs,
                 TitleFish fish = TitleFish::SWIMMING) {
  testing::ScriptedScreen screen(input, keyArrivesAfterMs);
  bool quit = false;
  {
    Console console(screen);
    Game game{console};
    showTitleScreen(game, fish);
    quit = console.quitting();
  }
  return {screen.transcript(), screen.elapsedMs(), std::string(screen.unread()), quit};
}

TEST(TitleScreen, AKeyAlreadyWaitingMeansNoFrameAtAll) {
  const Played played = showTitle("abc def\nlater\n", 0);
  EXPECT_TRANSCRIPT("{key? yes}" + entered("abc def") + "{clear}", played.transcript);
  EXPECT_EQ(played.elapsedMs, 0);
  EXPECT_EQ(played.unread, "later\n");
}

// A key arriving at some moment of the fish's swim: the sweep under way
// always finishes, and the key is seen at the next key test.
struct KeyTiming {
  const char* name;
  long keyArrivesAfterMs;
  int sweeps;
};

class TitleKeyTiming : public ::testing::TestWithParam<KeyTiming> {};

TEST_P(TitleKeyTiming, TheSweepFinishesFirst) {
  const KeyTiming& timing = GetParam();
  const Played played = showTitle("k\n", timing.keyArrivesAfterMs);
  std::string sweeps;
  for (int i = 0; i < timing.sweeps; ++i) {
    sweeps += sweep(i == 0);
  }
  EXPECT_TRANSCRIPT(sweeps + "{key? yes}{clear}" + entered("k") + "{clear}", played.transcript);
  EXPECT_EQ(played.elapsedMs, timing.sweeps * 800L);
}

INSTANTIATE_TEST_SUITE_P(Moments, TitleKeyTiming,
                         ::testing::Values(
                             // Position 5 is drawn at 400 ms and stays until 500 ms.
                             KeyTiming{"DuringTheFarRightFrame", 450, 1},
                             KeyTiming{"JustAsASweepEnds", 800, 1},
                             KeyTiming{"JustAfterASweepEnds", 801, 2},
                             KeyTiming{"InTheThirdSweep", 1700, 3}),
                         [](const ::testing::TestParamInfo<KeyTiming>& moment) {
                           return std::string(moment.param.name);
                         });

TEST(TitleScreen, TheEndOfInputDuringTheWaitEndsTheTitle) {
  const Played cutShort = showTitle("k", 450);
  EXPECT_TRANSCRIPT(sweep(true) + "{key? yes}{clear}{in:k}{eof}{clear}", cutShort.transcript);
  EXPECT_FALSE(cutShort.quit);

  // With no input at all, its end counts as a key at once.
  const Played nothing = showTitle("", 450);
  EXPECT_TRANSCRIPT("{key? yes}{eof}{clear}", nothing.transcript);
  EXPECT_FALSE(nothing.quit);
}

// The fish standing still: one frame at position 1, then the same key tests
// a sweep apart, with nothing drawn again.
struct StillTitle {
  const char* name;
  std::string input;
  long keyArrivesAfterMs;
  std::string transcript;
  long elapsedMs;
};

class TitleStanding : public ::testing::TestWithParam<StillTitle> {};

TEST_P(TitleStanding, DrawsOneFrameAndTestsForTheKeyEverySweep) {
  const StillTitle& still = GetParam();
  const Played played = showTitle(still.input, still.keyArrivesAfterMs, TitleFish::STILL);
  EXPECT_TRANSCRIPT(still.transcript, played.transcript);
  EXPECT_EQ(played.elapsedMs, still.elapsedMs);
}

const std::string STILL_FRAME = "{key? no}" + titleFrame(1) + "{sleep 800}";

INSTANTIATE_TEST_SUITE_P(
    Moments, TitleStanding,
    ::testing::Values(
        StillTitle{"KeyAlreadyWaiting", "k\n", 0, "{key? yes}" + entered("k") + "{clear}", 0},
        StillTitle{"KeyInTheFirstSweep", "k\n", 450,
                   STILL_FRAME + "{key? yes}{clear}" + entered("k") + "{clear}", 800},
        StillTitle{"KeyInTheThirdSweep", "k\n", 1700,
                   STILL_FRAME + "{key? no}{sleep 800}{key? no}{sleep 800}{key? yes}{clear}" +
                       entered("k") + "{clear}",
                   2400},
        StillTitle{"EndOfInputDuringTheWait", "k", 450,
                   STILL_FRAME + "{key? yes}{clear}{in:k}{eof}{clear}", 800}),
    [](const ::testing::TestParamInfo<StillTitle>& moment) {
      return std::string(moment.param.name);
    });

}  // namespace
}  // namespace tallowmere
