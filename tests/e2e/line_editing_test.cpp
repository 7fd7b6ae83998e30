// The prompt on a real terminal: commands brought back with Up and mended
// with Left, a line drawn again for a resized window, and keys typed during
// a passage held back until the prompt.
#include <gtest/gtest.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

constexpr std::string_view UP = "\x1b[A";
constexpr std::string_view LEFT = "\x1b[D";
constexpr std::string_view DRESSER = "The dresser is totally busted.";
// The end of the dresser's description, and the next prompt.
constexpr std::string_view DRESSER_END = "at strange angles.\n>";

// Resumes in the first room and waits for its second prompt (the Enter left
// after the resume answer is an empty command). Returns where the output
// stands then.
std::optional<std::size_t> inTheFirstRoom(GameProcess& game) {
  auto at = resumeOnTerminal(game);
  if (at) {
    at = game.waitFor("Your Room\n", *at);
  }
  if (at) {
    at = game.waitFor(">>", *at);
  }
  return at;
}

void endWithCtrlC(GameProcess& game) {
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VINTR])));
  ASSERT_TRUE(game.waitForExit()) << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
}

TEST(LineEditingTest, UpBringsBackTheLastCommandAndEnterPlaysItAgain) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  auto at = inTheFirstRoom(game);
  ASSERT_TRUE(at) << game.tail();
  game.type("look at dresser");
  game.type(ENTER);
  at = game.waitFor(DRESSER_END, *at);
  ASSERT_TRUE(at) << game.tail();
  game.type(UP);
  game.type(ENTER);
  // The command is drawn after the prompt as it was typed, and is answered
  // again. (The output read here has no carriage returns, the editor's own
  // to a row's start among them.)
  const auto again = game.waitFor(DRESSER_END, *at);
  ASSERT_TRUE(again) << game.tail();
  EXPECT_TRUE(game.output().substr(*at).starts_with("\x1b[C\x1b[Jlook at dresser\n\n"))
      << game.tail();
  endWithCtrlC(game);
}

TEST(LineEditingTest, LeftAndALetterMendABroughtBackCommand) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  auto at = inTheFirstRoom(game);
  ASSERT_TRUE(at) << game.tail();
  // A thing the room does not know: looking at it prints nothing.
  game.type("look at dreser");
  game.type(ENTER);
  at = game.waitFor("look at dreser\n\n>", *at);
  ASSERT_TRUE(at) << game.tail();
  game.type(UP);
  game.type(LEFT);
  game.type(LEFT);
  game.type("s");
  game.type(ENTER);
  ASSERT_TRUE(game.waitFor(DRESSER, *at)) << game.tail();
  endWithCtrlC(game);
}

// The window resized while a line is typed (the terminal sends SIGWINCH):
// the line is drawn again for each new width, from the prompt's row, and the
// game gets it as typed.
TEST(LineEditingTest, AResizedWindowHasTheLineDrawnAgainAtItsWidth) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  auto at = inTheFirstRoom(game);
  ASSERT_TRUE(at) << game.tail();
  game.type("look at dresser");
  at = game.waitFor("look at dresser", *at);
  ASSERT_TRUE(at) << game.tail();
  // Narrower than the line, which then takes a second row: written again
  // after the prompt's row's ">>" (the empty command's prompt, and this
  // one's). The output read here has no carriage returns, the editor's own
  // to a row's start among them.
  game.resize(10);
  at = game.waitFor("\x1b[2C\x1b[Jlook at dresser", *at);
  ASSERT_TRUE(at) << game.tail();
  // Wide again: up the row the line took below the prompt's.
  game.resize(80);
  at = game.waitFor("\x1b[A\x1b[2C\x1b[Jlook at dresser", *at);
  ASSERT_TRUE(at) << game.tail();
  game.type(ENTER);
  ASSERT_TRUE(game.waitFor(DRESSER_END, *at)) << game.tail();
  endWithCtrlC(game);
}

TEST(LineEditingTest, KeysTypedDuringAPassageShowOnlyAtThePrompt) {
  GameFolder folder;
  // The shipped game, at its real pace; the Enter typed ahead skips the fish.
  GameProcess game(Streams::TERMINAL, REAL_GAME, folder, ENTER);
  game.setDeadline(std::chrono::seconds(20));
  const auto passage = game.waitFor("The clock");
  ASSERT_TRUE(passage) << game.tail();
  game.type("abc");
  // The passage goes on untouched, and the keys come after it, where the
  // game waits for Enter: the editor moves back to where the passage ended
  // and draws them there.
  const auto ended = game.waitFor("delapidated house.", *passage);
  ASSERT_TRUE(ended) << game.tail();
  const auto shown = game.waitFor("C\x1b[Jabc", *ended);
  ASSERT_TRUE(shown) << game.tail();
  EXPECT_EQ(game.output().find("abc"), *shown - 3) << game.tail();
  const std::string_view between = std::string_view(game.output()).substr(*ended);
  EXPECT_TRUE(between.starts_with("\x1b[")) << game.tail();
  EXPECT_EQ(between.find_first_not_of("\x1b[0123456789"), *shown - *ended - 7) << game.tail();
  endWithCtrlC(game);
}

}  // namespace
}  // namespace tallowmere::e2e
