// The title screen: the fish's sweep, the key test between sweeps, and the
// wait for Enter.
#include <gtest/gtest.h>

#include <array>
#include <string>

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

// Each position's frame, byte for byte: the fish one column further right
// per position, the banner and the instructions where they always are.
class TitleFrameAt : public ::testing::TestWithParam<int> {};

TEST_P(TitleFrameAt, ShowsTheFishThere) {
  const int position = GetParam();
  EXPECT_TRANSCRIPT(titleFrame(position),
                    testing::play("", [position](Game& game) { drawTitleFrame(game, position); }));
}

INSTANTIATE_TEST_SUITE_P(Positions, TitleFrameAt, ::testing::Range(1, 6));

// What a front end that tells the title in words says of what to press.
TEST(TitleInstructions, AreTheLinesEveryFrameShows) {
  const TitleInstructions told = titleInstructions();
  EXPECT_EQ(told.start, "Press any key to start playing!");
  EXPECT_EQ(told.tips, "Type \"help me\" during the game if you need tips!");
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
