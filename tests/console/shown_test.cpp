// What the console tells its back end, as values: the rules decide them once
// for every front end, and a terminal encodes each in one way.
#include "console/shown.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/paced_text.h"
#include "support/scripted_console.h"
#include "terminal/escapes.h"
#include "terminal/terminal_screen.h"

namespace tallowmere {
namespace {

using ::tallowmere::testing::ScriptedScreen;

// The play function gets the screen as well as the console, so a case can change the back end's
// settings between two operations.
struct ShownCase {
  const char* name;
  std::function<void(Console&, ScriptedScreen&)> play;
  // The values shown, a group a line (see shownText).
  std::string shown;
};

// GoogleTest finds this overload by the argument's type and prints the name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const ShownCase& c, std::ostream* out) {
  *out << c.name;
}

class Values : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Values, AreTheOnesTheRulesDecide) {
  // The same line of input waits in every case, and only the cases that read take anything from
  // it.
  ScriptedScreen screen("look at dresser\n");
  {
    // The block ends the console's life before the check, so the comparison covers all the screen
    // was shown, up to and including the console's destruction.
    Console console(screen);
    GetParam().play(console, screen);
  }
  EXPECT_EQ(screen.shown(), GetParam().shown);
}

// A paragraph of 120 characters: the wrap rule breaks it once, at the space
// after the 100th.
const std::string LONG = std::string(99, 'a') + " b " + std::string(17, 'c');

INSTANTIATE_TEST_SUITE_P(
    Console, Values,
    ::testing::Values(ShownCase{"APlainLineEndsWithTheStorysOwnLineEnd",
                                [](Console& c, ScriptedScreen&) { printLine(c, "Car"); },
                                "text:Car + line end\n"},
                      ShownCase{"TheWrapRulesLineEndIsSoft",
                                [](Console& c, ScriptedScreen&) { printWrapped(c, LONG); },
                                "text:" + std::string(99, 'a') + " b + soft line end + text:" +
                                    std::string(17, 'c') + " + line end\n"},
                      ShownCase{"TheWindowsLineEndIsSoftToo",
                                [](Console& c, ScriptedScreen& s) {
                                  s.setScreenColumns(10);
                                  c.write("one two three\n");
                                },
                                "text:one two + soft line end + text:three + line end\n"},
                      // Each character of a typed passage is shown on its own, then paused on.
                      ShownCase{"TypedTextComesACharacterAtATime",
                                [](Console& c, ScriptedScreen&) { c.type("ab\nc", 40); },
                                "typed:a\ntyped:b\nline end\ntyped:c\n"},
                      ShownCase{"InstantTypedTextIsShownWhole",
                                [](Console& c, ScriptedScreen&) {
                                  c.setTextSpeed(TextSpeed::INSTANT);
                                  c.type("ab\nc", 40);
                                },
                                "text:ab + line end + text:c\n"},
                      // A page's player may change the speed between two passages.
                      ShownCase{"TheSpeedChosenOnTheConsoleIsAskedAtEachPassage",
                                [](Console& c, ScriptedScreen& s) {
                                  s.setChosenSpeed(TextSpeed::INSTANT);
                                  c.type("ab", 40);
                                  s.setChosenSpeed(std::nullopt);
                                  c.type("c", 40);
                                },
                                "text:ab\ntyped:c\n"},
                      ShownCase{"AClearIsHeldForWhatFollowsIt",
                                [](Console& c, ScriptedScreen&) {
                                  c.clear();
                                  c.clear();
                                  c.write("x");
                                },
                                "clear + text:x\n"},
                      ShownCase{"TheColoursTakeAHeldClearIn",
                                [](Console& c, ScriptedScreen&) {
                                  c.clear();
                                  c.setColours();
                                },
                                "game colours\n"},
                      // A screen reader reads a passage once it is whole: at the pause
                      // after it, at a wait, before a clear; the title is no passage.
                      ShownCase{
                          "APassageEndsAtAPauseAWaitOrAClear",
                          [](Console& c, ScriptedScreen&) {
                            c.showTitleFrame("TALLOWMERE\n");
                            c.sleep(100);
                            c.write("one");
                            c.sleep(1000);
                            c.type("two", 40);
                            c.waitFor(Show::ENTER_WANTED);
                            flushLine(c);
                            c.write("three");
                            c.clear();
                            c.endGame();
                          },
                          "title frame:TALLOWMERE\\n\n"
                          "text:one\npassage end\n"
                          "typed:t\ntyped:w\ntyped:o\npassage end\nenter wanted\nenter wanted\n"
                          "entered:look at dresser\\n\n"
                          "text:three\npassage end\nclear + game over\n"},
                      ShownCase{"APromptIsShownWithItsWaitAndTheLineTakenAfter",
                                [](Console& c, ScriptedScreen&) {
                                  c.waitFor(Show::LINE_WANTED, ">");
                                  std::array<char, 8> line{};
                                  c.readLine(line.data(), line.size());
                                  c.readLine(line.data(), line.size());
                                },
                                "line wanted:>\nentered:look at dresse\n"},
                      // However a screen shows a clear (plain lines show one as an empty
                      // line), it is held back the same way.
                      ShownCase{"AClearIsHeldTheSameWayOnAScreenOfPlainLines",
                                [](Console& c, ScriptedScreen& s) {
                                  s.setFeatures({.linesOnly = true});
                                  c.setColours();
                                  c.write("abc");
                                  c.clear();
                                  c.clear();
                                  c.write("d\n");
                                  c.clear();
                                  c.sleep(10);
                                  c.clear();
                                  c.write("e");
                                },
                                "text:abc\npassage end\nclear + text:d + line end\n"
                                "passage end\nclear\nclear + text:e\n"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TerminalBytes, EncodeEachValueInOneWay) {
  struct Row {
    Shown shown;
    std::string_view bytes;
  };
  const Row rows[] = {
      {{Show::TEXT, "Car"}, "Car"},
      {{Show::TYPED, "C"}, "C"},
      {{Show::LINE_END}, "\n"},
      {{Show::SOFT_LINE_END}, "\n"},
      {{Show::CLEAR}, "\x1b[H\x1b[2J"},
      {{Show::GAME_COLOURS}, "\x1b[97;46m\x1b[H\x1b[2J"},
      {{Show::TITLE_FRAME, "TALLOWMERE\n"}, "TALLOWMERE\n"},
      {{Show::PASSAGE_END}, ""},
      {{Show::KEY_WANTED}, ""},
      {{Show::ENTER_WANTED}, ""},
      {{Show::LINE_WANTED, ">"}, ">"},
      {{Show::LINE_WANTED}, ""},
      {{Show::ENTERED, "look\n"}, ""},
      {{Show::GAME_OVER}, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(terminalBytes(row.shown), row.bytes) << testing::shownText({&row.shown, 1});
    EXPECT_EQ(startsFreshScreen(row.shown),
              row.shown.what == Show::CLEAR || row.shown.what == Show::GAME_COLOURS);
  }
}

// Plain lines: one empty line for a row of clears, two line ends when a row
// was left unfinished, as the console holds them back and lays them out.
TEST(TerminalRows, APlainClearIsOneEmptyLine) {
  TerminalRows rows(Clears::EMPTY_LINE);
  std::string bytes;
  const auto show = [&](std::vector<Shown> shown) { bytes += rows.bytes(shown); };
  const auto layOut = [&](std::string_view text, bool afterClear) {
    return rows.layOut(WrappedText{std::string(text), {}}, 0, afterClear).text;
  };
  EXPECT_EQ(layOut("abc", false), "abc");
  show({{Show::TEXT, "abc"}});
  EXPECT_EQ(layOut("d\n", true), "d\n");
  show({{Show::CLEAR}, {Show::TEXT, "d"}, {Show::LINE_END}});
  show({{Show::PASSAGE_END}});
  show({{Show::CLEAR}});
  EXPECT_EQ(layOut("e", true), "e");
  show({{Show::CLEAR}, {Show::TEXT, "e"}});
  EXPECT_EQ(bytes, "abc\n\nd\n\ne");
}

// A clear starts the next text at the left edge of the window, whether the
// screen shows it or not.
TEST(TerminalRows, TextAfterAClearIsLaidOutFromTheLeftEdge) {
  for (const Clears clears : {Clears::SCREEN, Clears::NOT_SHOWN, Clears::EMPTY_LINE}) {
    for (const bool afterClear : {false, true}) {
      TerminalRows rows(clears);
      rows.layOut(WrappedText{"12345678 ", {}}, 10, false);
      EXPECT_EQ(rows.layOut(WrappedText{"abcd", {}}, 10, afterClear).text,
                afterClear ? "abcd" : "\nabcd");
    }
  }
}

TEST(TerminalScreenPolicy, IsDecidedOnceForEveryTerminal) {
  struct Row {
    const char* name;
    OutputKind output;
    const char* noColor;
    bool plain;
    bool ownScreen;
    bool editsLines;
    Clears clears;
    bool colours;
    bool linesOnly;
    bool storyOnly;
  };
  const Row rows[] = {
      {"a colour terminal", OutputKind::SCREEN, nullptr, false, true, true, Clears::SCREEN, true,
       false, false},
      {"NO_COLOR", OutputKind::SCREEN, "1", false, true, true, Clears::SCREEN, false, false, false},
      {"an empty NO_COLOR", OutputKind::SCREEN, "", false, true, true, Clears::SCREEN, true, false,
       false},
      {"a dumb terminal", OutputKind::LINES, nullptr, false, false, false, Clears::NOT_SHOWN, false,
       true, false},
      {"a pipe", OutputKind::STREAM, nullptr, false, false, false, Clears::NOT_SHOWN, false, false,
       true},
      {"plain on a terminal", OutputKind::SCREEN, nullptr, true, false, false, Clears::EMPTY_LINE,
       false, true, false},
      {"plain into a pipe", OutputKind::STREAM, nullptr, true, false, false, Clears::EMPTY_LINE,
       false, true, true},
  };
  for (const Row& row : rows) {
    const TerminalScreen screen = decideTerminalScreen(row.output, row.noColor, row.plain);
    EXPECT_EQ(screen.features.ownScreen, row.ownScreen) << row.name;
    EXPECT_EQ(screen.editsLines, row.editsLines) << row.name;
    EXPECT_EQ(screen.clears, row.clears) << row.name;
    EXPECT_EQ(screen.features.colours, row.colours) << row.name;
    EXPECT_EQ(screen.features.linesOnly, row.linesOnly) << row.name;
    EXPECT_EQ(screen.features.storyOnly, row.storyOnly) << row.name;
  }
  EXPECT_EQ(terminalOutputKind(false, "xterm"), OutputKind::STREAM);
  EXPECT_EQ(terminalOutputKind(true, "xterm"), OutputKind::SCREEN);
  for (const char* dumb : {static_cast<const char*>(nullptr), "", "dumb"}) {
    EXPECT_EQ(terminalOutputKind(true, dumb), OutputKind::LINES);
  }
}

}  // namespace
}  // namespace tallowmere
