// The real program with only one of its standard streams on a terminal, and
// the signals a player's shell leaves it: Ctrl-Z, and those it ignores.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

// The end of input typed at the terminal.
std::string ctrlD(const GameProcess& game) {
  return std::string(1, static_cast<char>(game.modes().c_cc[VEOF]));
}

// `./tallowmere < script`: the screen is a terminal and gets the escapes;
// the input is not, so nothing touches the terminal's modes and the waiting
// byte is the title's key, before any frame.
TEST(MixedStreamsTest, InputFromAFileOutputOnATerminal) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::FILE_TO_TERMINAL, INSTANT_GAME, folder, "\ny\nlook around\n");
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not end at the end of its input; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  const std::string& shown = game.output();
  EXPECT_TRUE(
      shown.starts_with(std::string(ENTER_SCREEN) + std::string(COLOURS_SET) + std::string(CLEAR)))
      << game.tail();
  EXPECT_EQ(shown.find(BANNER), std::string::npos) << "a frame was drawn despite the key";
  for (const std::string_view text : {RESUME_QUESTION, RESUMED, std::string_view("Your Room\n")}) {
    EXPECT_NE(shown.find(text), std::string::npos) << text << game.tail();
  }
  EXPECT_TRUE(shown.ends_with(COLOURS_RESET_AND_SCREEN_LEFT)) << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
}

// `./tallowmere | tee log`: the keys come from a terminal, whose key test
// works as ever, while the pipe gets no escape byte at all.
TEST(MixedStreamsTest, InputOnATerminalOutputIntoAPipe) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL_TO_PIPE, INSTANT_GAME, folder);
  ASSERT_TRUE(game.waitFor(BANNER)) << game.tail();
  // A key without Enter: only a key test on the terminal itself sees it, and
  // without one the fish would swim on without a pause.
  game.type("x");
  ASSERT_TRUE(game.waitForQuiet()) << "the fish swam on after a key; " << game.tail();
  game.type(ENTER);
  auto at = game.waitFor(RESUME_QUESTION);
  ASSERT_TRUE(at) << game.tail();
  game.type("y");
  game.type(ENTER);
  at = game.waitFor("Your Room\n", *at);
  ASSERT_TRUE(at) << game.tail();
  ASSERT_TRUE(game.waitFor(">", *at)) << game.tail();
  game.type(ctrlD(game));
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "Ctrl-D did not end the game; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_EQ(game.output().find(ESC), std::string::npos) << "an escape byte went into the pipe";
  EXPECT_EQ(game.errors(), "");
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
}

// Resumed at the house: the game's colours are on and it waits at ">".
std::optional<std::size_t> atThePrompt(GameProcess& game) {
  auto at = resumeOnTerminal(game);
  if (at) {
    at = game.waitFor("Your Room\n", *at);
  }
  if (at) {
    at = game.waitFor(">", *at);
  }
  return at;
}

// Answers a look at the room, then ends at Ctrl-D with status 0.
void expectPlaysOnToTheEnd(GameProcess& game) {
  const std::size_t before = game.output().size();
  game.type("look around");
  game.type(ENTER);
  const auto answered = game.waitFor("You find yourself in your room.", before);
  ASSERT_TRUE(answered) << "the game did not play on; " << game.tail();
  ASSERT_TRUE(game.waitFor(">", *answered)) << game.tail();
  game.type(ctrlD(game));
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
}

// Each Ctrl-Z gives the shell its own colours and modes, and the game takes
// its colours up again on the way back, the second time as the first. The
// game leads a session of its own here, where no shell could continue it, so
// the kernel lets the stop itself pass; the hand-over either side of it is
// what the player sees.
TEST(CtrlZTest, EveryCtrlZGivesTheShellItsColours) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  ASSERT_TRUE(atThePrompt(game)) << game.tail();
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    const std::size_t before = game.output().size();
    game.type(std::string(1, static_cast<char>(game.modes().c_cc[VSUSP])));
    const auto reset = game.waitFor(RESET, before);
    ASSERT_TRUE(reset) << "the shell did not get its colours; " << game.tail();
    ASSERT_TRUE(game.waitFor(COLOURS_SET, *reset))
        << "the game did not take its colours up again; " << game.tail();
  }
  expectPlaysOnToTheEnd(game);
}

// A signal the player's shell or nohup set to be ignored stays ignored.
class IgnoredSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(IgnoredSignalTest, StaysIgnored) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  Command command;
  command.arguments = {INSTANT_GAME};
  command.ignoredSignals = {GetParam()};
  GameProcess game(Streams::TERMINAL, command, folder);
  ASSERT_TRUE(atThePrompt(game)) << game.tail();
  kill(game.pid(), GetParam());
  expectPlaysOnToTheEnd(game);
}

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalTest,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(sigabbrev_np(param.param));
                         });

}  // namespace
}  // namespace tallowmere::e2e
