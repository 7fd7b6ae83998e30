// The console's own rules, which every front end shares: what reaches the
// screen in which write, when a clear held back goes out, and how long each
// pause of a passage lasts, seen on a scripted screen and a virtual clock.
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/paced_text.h"
#include "support/scripted_console.h"
#include "terminal/escapes.h"

namespace tallowmere {
namespace {

using ::tallowmere::testing::ScreenWrite;
using ::tallowmere::testing::ScriptedConsole;
using ::tallowmere::testing::ScriptedScreen;
using ::tallowmere::testing::VirtualClock;

const std::string CLEAR(escapes::CLEAR_SCREEN);
const std::string COLOURS(escapes::GAME_COLOURS);

ScreenWrite fresh(const std::string& screenChange, const std::string& text) {
  return {screenChange + text, screenChange.size()};
}

ScreenWrite plain(const std::string& text) {
  return {text, 0};
}

// A terminal's screen: what it may be sent, and how it shows a clear.
struct ScreenKind {
  ScreenFeatures features;
  Clears clears;
};

struct WriteCase {
  const char* name;
  ScreenKind screen;
  std::string input;
  std::function<void(Console&)> play;
  std::vector<ScreenWrite> writes;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenWrites : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ScreenWrites, AreTheOnesTheRulesAskFor) {
  ScriptedScreen screen(GetParam().input);
  screen.setFeatures(GetParam().screen.features);
  screen.setClears(GetParam().screen.clears);
  {
    Console console(screen);
    GetParam().play(console);
  }
  EXPECT_EQ(screen.writes(), GetParam().writes);
}

constexpr ScreenKind EVERYTHING{{.colours = true}, Clears::SCREEN};
constexpr ScreenKind NO_COLOURS{{}, Clears::SCREEN};
constexpr ScreenKind PLAIN_TEXT{{}, Clears::NOT_SHOWN};

INSTANTIATE_TEST_SUITE_P(Console, ScreenWrites,
                         ::testing::Values(
                             // A title frame replaces the one before in a single write.
                             WriteCase{"AClearGoesOutWithTheNextWrite",
                                       EVERYTHING,
                                       "",
                                       [](Console& console) {
                                         console.write("one");
                                         console.clear();
                                         console.write("two");
                                       },
                                       {plain("one"), fresh(CLEAR, "two")}},
                             WriteCase{"AClearGoesOutWithTheFirstTypedCharacter",
                                       EVERYTHING,
                                       "",
                                       [](Console& console) {
                                         console.clear();
                                         console.type("ab", 40);
                                       },
                                       {fresh(CLEAR, "a"), plain("b")}},
                             // The player sees the same screen at every moment the game waits, and
                             // two clears in a row are one.
                             WriteCase{"AClearGoesOutBeforeAPause",
                                       EVERYTHING,
                                       "",
                                       [](Console& console) {
                                         console.clear();
                                         console.clear();
                                         console.sleep(0);
                                         console.write("x");
                                       },
                                       {fresh(CLEAR, ""), plain("x")}},
                             // A key test is not a wait: the title's next frame carries the clear.
                             WriteCase{"AKeyTestLeavesTheClearHeld",
                                       EVERYTHING,
                                       "",
                                       [](Console& console) {
                                         console.clear();
                                         console.keyPressed();
                                         console.write("frame");
                                       },
                                       {fresh(CLEAR, "frame")}},
                             WriteCase{"AClearGoesOutBeforeTheConsoleIsAskedForInput",
                                       EVERYTHING,
                                       "y\nn\n",
                                       [](Console& console) {
                                         console.clear();
                                         console.readChar();
                                       },
                                       {fresh(CLEAR, "")}},
                             // The rest of a line already read answers without waiting.
                             WriteCase{"ACharacterAlreadyReadIsNoWait",
                                       EVERYTHING,
                                       "yn\n",
                                       [](Console& console) {
                                         console.readChar();
                                         console.clear();
                                         console.readChar();
                                         console.write("x");
                                       },
                                       {fresh(CLEAR, "x")}},
                             WriteCase{"AClearStillHeldAtTheEndGoesOut",
                                       EVERYTHING,
                                       "",
                                       [](Console& console) { console.clear(); },
                                       {fresh(CLEAR, "")}},
                             // The game's colours clear the window as they paint it.
                             WriteCase{"TheColoursTakeInAHeldClear",
                                       EVERYTHING,
                                       "",
                                       [](Console& console) {
                                         console.clear();
                                         console.setColours();
                                         console.write("x");
                                       },
                                       {fresh(COLOURS, ""), plain("x")}},
                             WriteCase{"NoColoursWhereTheyAreNotWanted",
                                       NO_COLOURS,
                                       "",
                                       [](Console& console) {
                                         console.setColours();
                                         console.clear();
                                         console.write("x");
                                       },
                                       {fresh(CLEAR, "x")}},
                             WriteCase{"OnlyTextWithoutEscapes",
                                       PLAIN_TEXT,
                                       "",
                                       [](Console& console) {
                                         console.setColours();
                                         console.write("one");
                                         console.clear();
                                         console.type("two", 40);
                                       },
                                       {plain("one"), plain("t"), plain("w"), plain("o")}}),
                         [](const ::testing::TestParamInfo<WriteCase>& param) {
                           return std::string(param.param.name);
                         });

// Within a passage a pause makes up for the time the game spent around it,
// but the first pause of every passage is a whole one, whatever came before
// it: only a typed character carries the count on.
struct PauseCase {
  const char* name;
  // Already typed when the game starts, as from a script on standard input.
  std::string input;
  std::function<void(Console&, VirtualClock&)> play;
  std::vector<double> pausesMs;
};

void PrintTo(const PauseCase& c, std::ostream* out) {
  *out << c.name;
}

class FirstPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(FirstPause, IsWholeAfterAnythingButATypedCharacter) {
  ScriptedScreen screen(GetParam().input);
  screen.setWholeInputPerRead();
  VirtualClock& clock = screen.virtualClock();
  {
    Console console(screen);
    GetParam().play(console, clock);
  }
  EXPECT_EQ(clock.pausesMs(), GetParam().pausesMs);
}

INSTANTIATE_TEST_SUITE_P(Passages, FirstPause,
                         ::testing::Values(
                             // Small delays are made up for; a lag of more than a whole pause (the
                             // game was stopped) is not rushed through.
                             PauseCase{"CatchUpWithinAPassage",
                                       "",
                                       [](Console& console, VirtualClock& clock) {
                                         console.type("a", 40);
                                         clock.passMs(5);
                                         console.type("b", 40);
                                         clock.passMs(50);
                                         console.type("c", 40);
                                         console.type("d", 40);
                                       },
                                       {40, 35, 40, 40}},
                             // Both commands came in the first read; the second is answered from
                             // what the game already holds, without asking the terminal.
                             PauseCase{"ACommandTypedAhead",
                                       "go to hallway\nuse lamp\n",
                                       [](Console& console, VirtualClock& clock) {
                                         char line[32];
                                         console.readLine(line, sizeof line);
                                         console.type("a", 40);
                                         console.type("b", 40);
                                         console.readLine(line, sizeof line);
                                         clock.passMs(3);
                                         console.type("c", 40);
                                         console.type("d", 40);
                                       },
                                       {40, 40, 40, 40}},
                             PauseCase{"AnEnterTypedAhead",
                                       "\n\n",
                                       [](Console& console, VirtualClock& clock) {
                                         narrateAndWait(console, "ab", 60);
                                         clock.passMs(2);
                                         narrateAndWait(console, "cd", 60);
                                         clock.passMs(2);
                                         narrateAndWait(console, "ef", 60);
                                       },
                                       {60, 60, 60, 60, 60, 60}},
                             // The lamp's passage, the clear, the checkpoint's write and fsync,
                             // then the next passage.
                             PauseCase{"ACheckpointAfterAClear",
                                       "",
                                       [](Console& console, VirtualClock& clock) {
                                         console.type("a", 40);
                                         console.clear();
                                         clock.passMs(4);
                                         console.type("b", 60);
                                         console.type("c", 60);
                                       },
                                       {40, 60, 60}},
                             PauseCase{"ALineWrittenAtOnce",
                                       "",
                                       [](Console& console, VirtualClock& clock) {
                                         console.type("a", 40);
                                         printLine(console, "You can't do that.");
                                         clock.passMs(2);
                                         console.type("b", 40);
                                       },
                                       {40, 40}},
                             PauseCase{"TwoNarrationsInARow",
                                       "",
                                       [](Console& console, VirtualClock& clock) {
                                         narrate(console, "ab", 40);
                                         clock.passMs(1);
                                         narrate(console, "cd", 40);
                                       },
                                       {40, 40, 40, 40}}),
                         [](const ::testing::TestParamInfo<PauseCase>& param) {
                           return std::string(param.param.name);
                         });

// A console that does not show what the player types leaves the cursor
// where the game's own output left it, so the next line is laid out from
// there.
TEST(Echo, OnlyAnEchoingScreenMovesTheCursorOn) {
  for (const bool echoes : {true, false}) {
    ScriptedConsole console("look\n");
    console.setScreenColumns(10);
    console.screen().setEchoes(echoes);
    console.write("> ");
    flushLine(console);
    console.write("aaaa bbbb");
    EXPECT_EQ(console.screen().writes().back().bytes, echoes ? "aaaa bbbb" : "aaaa\nbbbb")
        << (echoes ? "echoed" : "not echoed");
  }
}

}  // namespace
}  // namespace tallowmere
