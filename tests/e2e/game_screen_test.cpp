// The game's own screen on a real terminal: taken at the start and given back
// on the way out, given back to the shell while Ctrl-Z has the game stopped
// and drawn again after fg, and what TERM and NO_COLOR allow of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

// What the small shell says when its job stops.
constexpr std::string_view STOPPED = "\n[1]+  Stopped\n";

std::string withoutAll(std::string text, std::string_view part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
  return text;
}

bool hasColourSequence(const std::string& text) {
  static const std::regex colourSequence("\x1b\\[[0-9;]*m");
  return std::regex_search(text, colourSequence);
}

// The whole playthrough's input, as typed on a terminal.
std::string playthroughKeys() {
  std::ifstream file(TRANSCRIPT_DIR "/playthrough.in", std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  std::string keys = content.str();
  keys.erase(0, keys.find('\n') + 1);  // its first line describes it
  std::replace(keys.begin(), keys.end(), '\n', '\r');
  return keys;
}

TEST(GameScreenTest, APlaythroughToTheCreditsGivesTheShellItsScreenBack) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder, playthroughKeys());
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not reach its end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  const std::string& shown = game.output();
  EXPECT_EQ(shown.find(ESC), shown.find(ENTER_SCREEN)) << game.tail();
  EXPECT_TRUE(shown.ends_with(COLOURS_RESET_AND_SCREEN_LEFT)) << game.tail();
  EXPECT_EQ(countOf(shown, ENTER_SCREEN), 1U);
  EXPECT_EQ(countOf(shown, LEAVE_SCREEN), 1U);
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  EXPECT_EQ(folder.read("savefile.txt"), "0");
}

// What TERM and NO_COLOR leave of the game's screen. Whatever it is, the key
// test still takes a single key on the terminal, and Ctrl-D ends the game
// with the terminal as it was.
struct ScreenCase {
  const char* name;
  std::vector<Variable> environment;
  bool escapes;
  bool colours;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class ScreenByEnvironment : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenByEnvironment, SendsOnlyWhatTheTerminalAllows) {
  const ScreenCase& screen = GetParam();
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, Command{{INSTANT_GAME}, {}, {}, screen.environment}, folder);
  ASSERT_TRUE(game.waitFor(BANNER)) << game.tail();
  game.type("x");
  ASSERT_TRUE(game.waitForQuiet()) << "the fish swam on after a single key; " << game.tail();
  game.type(ENTER);
  ASSERT_TRUE(game.waitFor(INTRO_START)) << game.tail();
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VEOF])));
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "Ctrl-D did not end the game; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));

  const std::string& shown = game.output();
  if (!screen.escapes) {
    EXPECT_EQ(shown.find(ESC), std::string::npos) << game.tail();
    return;
  }
  EXPECT_EQ(shown.find(ESC), shown.find(ENTER_SCREEN)) << game.tail();
  EXPECT_NE(shown.find(CLEAR), std::string::npos) << game.tail();
  EXPECT_EQ(hasColourSequence(shown), screen.colours) << game.tail();
  EXPECT_TRUE(shown.ends_with(screen.colours ? COLOURS_RESET_AND_SCREEN_LEFT : LEAVE_SCREEN))
      << game.tail();
}

INSTANTIATE_TEST_SUITE_P(
    TermAndNoColor, ScreenByEnvironment,
    ::testing::Values(ScreenCase{"AColourTerminal", {}, true, true},
                      ScreenCase{"NoColorSet", {{"NO_COLOR", "1"}}, true, false},
                      ScreenCase{"NoColorEmpty", {{"NO_COLOR", ""}}, true, true},
                      ScreenCase{"DumbTerminal", {{"TERM", "dumb"}}, false, false},
                      ScreenCase{"TermEmpty", {{"TERM", ""}}, false, false},
                      ScreenCase{"TermUnset", {{"TERM", nullptr}}, false, false},
                      ScreenCase{
                          "DumbAndNoColor", {{"TERM", "dumb"}, {"NO_COLOR", "1"}}, false, false}),
    [](const ::testing::TestParamInfo<ScreenCase>& param) {
      return std::string(param.param.name);
    });

// What the screen shows of `written`: the line editor draws a line anew
// (escapes to the line's start, an erase, the line) at each run of keys;
// a line once entered stands as entered. The line still being edited is
// left as drawn.
std::string asEntered(std::string_view written) {
  std::string shown;
  for (std::size_t from = 0; from < written.size();) {
    const std::size_t end = written.find('\n', from);
    if (end == std::string_view::npos) {
      shown += written.substr(from);
      break;
    }
    const std::string_view row = written.substr(from, end + 1 - from);
    const std::size_t lastDraw = row.rfind("\x1b[J");
    if (lastDraw == std::string_view::npos) {
      shown += row;
    } else {
      shown += row.substr(0, row.find('\x1b'));
      shown += row.substr(lastDraw + std::string_view("\x1b[J").size());
    }
    from = end + 1;
  }
  return shown;
}

// Ctrl-Z, then fg at the shell. While the game is stopped the shell has its
// screen and the terminal its modes back; after fg the game takes its screen
// and colours again and draws exactly what its screen showed since the last
// clear, each line entered as it was entered, and the line being edited
// anew. Returns where the output stands after that.
std::optional<std::size_t> stopAndBringBack(GameProcess& game) {
  const std::size_t before = game.output().size();
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VSUSP])));
  const auto stopped = game.waitFor(STOPPED, before);
  EXPECT_TRUE(stopped) << "Ctrl-Z did not stop the game; " << game.tail();
  if (!stopped) {
    return std::nullopt;
  }
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  // The terminal echoes ^Z wherever the key came among the game's writes.
  std::string shown = withoutAll(game.output().substr(0, *stopped - STOPPED.size()), "^Z");
  EXPECT_TRUE(shown.ends_with(COLOURS_RESET_AND_SCREEN_LEFT))
      << "the shell's screen was not given back; " << game.tail();
  shown.resize(shown.size() - std::min(shown.size(), COLOURS_RESET_AND_SCREEN_LEFT.size()));
  const std::size_t lastClear = shown.rfind(CLEAR);
  EXPECT_NE(lastClear, std::string::npos) << game.tail();
  const std::string screen = asEntered(std::string_view(shown).substr(lastClear + CLEAR.size()));

  game.type("fg");
  game.type(ENTER);
  const std::string redrawn =
      "fg\n" + std::string(ENTER_SCREEN) + std::string(COLOURS_SET) + std::string(CLEAR) + screen;
  const auto back = game.waitFor(redrawn, *stopped);
  EXPECT_TRUE(back) << "the screen was not drawn again as it was:\n"
                    << firstDifference(redrawn, game.output().substr(*stopped));
  return back;
}

// Ctrl-C ends the game; the small shell dies of the same signal.
void expectInterruptGivesTheScreenBack(GameProcess& game) {
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VINTR])));
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << game.tail();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << describeStatus(*status);
  EXPECT_TRUE(withoutAll(game.output(), "^C").ends_with(COLOURS_RESET_AND_SCREEN_LEFT))
      << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
}

TEST(GameScreenTest, CtrlZInThePassageThenFgShowsThePassageSoFar) {
  GameFolder folder;
  // The shipped game, at its real pace; the Enter typed ahead skips the fish.
  GameProcess game(Streams::TERMINAL, Command{{JOB_SHELL, REAL_GAME}, {}, {}, {}}, folder, ENTER);
  ASSERT_TRUE(game.waitFor("The clock")) << game.tail();
  const auto back = stopAndBringBack(game);
  ASSERT_TRUE(back);
  // And the passage goes on from where it stopped.
  ASSERT_TRUE(game.waitFor("strikes", *back - 1)) << game.tail();
  expectInterruptGivesTheScreenBack(game);
}

TEST(GameScreenTest, CtrlZAtThePromptThenFgShowsTheCommandsTyped) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, Command{{JOB_SHELL, INSTANT_GAME}, {}, {}, {}}, folder);
  auto at = resumeOnTerminal(game);
  ASSERT_TRUE(at) << game.tail();
  at = game.waitFor("Your Room\n", *at);
  ASSERT_TRUE(at) << game.tail();
  // The Enter left after the y is an empty command, answered by a second
  // prompt. Typing before that prompt is out would put the terminal's echo
  // between the two, where the game, which learns of a line only when it
  // reads it, cannot know it stands.
  at = game.waitFor(">>", *at);
  ASSERT_TRUE(at) << game.tail();
  game.type("look at dresser");
  game.type(ENTER);
  at = game.waitFor("The dresser is totally busted.", *at);
  ASSERT_TRUE(at) << game.tail();
  at = game.waitFor(">", *at);
  ASSERT_TRUE(at) << game.tail();
  at = stopAndBringBack(game);
  ASSERT_TRUE(at);
  // The game still reads its commands.
  game.type("go to hallway");
  game.type(ENTER);
  ASSERT_TRUE(game.waitFor("Hallway\n", *at)) << game.tail();
  expectInterruptGivesTheScreenBack(game);
}

TEST(GameScreenTest, CtrlZWhileACommandIsEditedThenFgShowsItAsItWas) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, Command{{JOB_SHELL, INSTANT_GAME}, {}, {}, {}}, folder);
  auto at = resumeOnTerminal(game);
  ASSERT_TRUE(at) << game.tail();
  at = game.waitFor(">>", *at);
  ASSERT_TRUE(at) << game.tail();
  // Half a command, with the cursor moved back into it: onto the y, at the
  // 14th column (after ">>" and 11 characters; the output read here has no
  // carriage returns).
  game.type("go to hallwy");
  game.type("\x1b[D");
  at = game.waitFor("go to hallwy\x1b[13C", *at);
  ASSERT_TRUE(at) << game.tail();
  at = stopAndBringBack(game);
  ASSERT_TRUE(at);
  // The game edits the line on from there, with the terminal as the game
  // set it again: the key shows once, in the line the game draws.
  game.type("a");
  game.type(ENTER);
  const auto entered = game.waitFor(
      "\x1b[J"
      "go to hallway\n",
      *at);
  ASSERT_TRUE(entered) << game.tail();
  EXPECT_TRUE(game.output().substr(*at).starts_with("\x1b[2C\x1b[J")) << game.tail();
  ASSERT_TRUE(game.waitFor("Hallway\n", *entered)) << game.tail();
  expectInterruptGivesTheScreenBack(game);
}

// Resized while a line is edited, then stopped and continued: the line is
// drawn anew once, after its prompt, for the window as it is then; what the
// editor drew for the other widths is not drawn again.
TEST(GameScreenTest, CtrlZAfterAResizeDrawsTheEditedLineOnceAnew) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, Command{{JOB_SHELL, INSTANT_GAME}, {}, {}, {}}, folder);
  auto at = resumeOnTerminal(game);
  ASSERT_TRUE(at) << game.tail();
  at = game.waitFor(">>", *at);
  ASSERT_TRUE(at) << game.tail();
  const std::string line = "look at the old \u65e5\u672c dresser in the dark corner of the room";
  game.type(line);
  at = game.waitFor(line, *at);
  ASSERT_TRUE(at) << game.tail();
  for (const unsigned short columns : {std::uint16_t{30}, std::uint16_t{80}}) {
    game.resize(columns);
    at = game.waitFor("\x1b[J" + line, *at);
    ASSERT_TRUE(at) << game.tail();
  }
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VSUSP])));
  const auto stopped = game.waitFor(STOPPED, *at);
  ASSERT_TRUE(stopped) << game.tail();
  game.type("fg");
  game.type(ENTER);
  const auto back = game.waitFor(">>\x1b[2C\x1b[J" + line, *stopped);
  ASSERT_TRUE(back) << game.tail();
  ASSERT_TRUE(game.waitForQuiet()) << game.tail();
  EXPECT_EQ(countOf(game.output().substr(*stopped), line), 1U) << game.tail();
  expectInterruptGivesTheScreenBack(game);
}

// Started in the background ("tallowmere &"), the game touches nothing of
// the terminal (no byte, no mode) until the shell brings it to the
// foreground; then it starts cleanly. Continued in the background after
// Ctrl-Z ("bg"), it waits, stopped, again.
TEST(GameScreenTest, StartedInTheBackgroundItWaitsForTheForeground) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL,
                   Command{{JOB_SHELL, "--background", INSTANT_GAME}, {}, {}, {}}, folder);
  auto at = game.waitFor("Stopped\n");
  ASSERT_TRUE(at) << game.tail();
  EXPECT_EQ(game.output(), "\n[1]+  Stopped\n") << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  game.type("fg\n");
  at = game.waitFor("if you need tips!\n", *at);
  ASSERT_TRUE(at) << game.tail();
  EXPECT_NE(game.output().find(ENTER_SCREEN), std::string::npos) << game.tail();
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VSUSP])));
  at = game.waitFor("Stopped\n", *at);
  ASSERT_TRUE(at) << game.tail();
  game.type("bg\n");
  at = game.waitFor("Stopped\n", *at);
  ASSERT_TRUE(at) << "continued in the background, the game did not wait: " << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  game.type("fg\n");
  at = game.waitFor("if you need tips!\n", *at);
  ASSERT_TRUE(at) << game.tail();
  expectInterruptGivesTheScreenBack(game);
}

}  // namespace
}  // namespace tallowmere::e2e
