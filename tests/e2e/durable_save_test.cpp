// The progress file in the real program: a save that fails, and a file that
// is there but cannot be read, as the player is told them on a terminal and
// on a pipe. (Every system call of a load and of a save is failed in turn by
// tests/faults.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expected_output.h"
#include "game_process.h"
#include "support/real_program.h"
#include "support/redirected_runs.h"
#include "support/transcript.h"

namespace tallowmere::e2e {
namespace {

const std::string NOT_SAVED = "Your progress could not be saved (Is a directory).";
const std::string NOT_READ = "Your progress could not be read (Is a directory).";
const std::string REPLACE_QUESTION =
    "Start over and save over it? (Type Y, or N to play without saving)\n";

// A folder where the save's temporary file goes: every save fails, while the
// game finds no progress file and starts as a new game does.
void blockTheSaves(const GameFolder& folder) {
  std::filesystem::create_directory(folder.play() / "savefile.txt.saving");
}

// On a terminal the notice is part of the game's screen: the first line of
// the first room's screen, once, after the checkpoint that could not be kept.
TEST(FailedSave, OnATerminalIsToldOnceOnTheGamesScreen) {
  GameFolder folder;
  blockTheSaves(folder);
  // Enter for the title and for each of the opening's waits, typed ahead.
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder, std::string(8, '\r'));
  const auto at = game.waitFor("Your Room\n");
  ASSERT_TRUE(at) << game.tail();
  EXPECT_TRUE(
      game.output().substr(0, *at).ends_with(std::string(CLEAR) + NOT_SAVED + "\n\nYour Room\n"))
      << game.tail();
  EXPECT_EQ(countOf(game.output(), NOT_SAVED), 1U);
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VINTR])));
  ASSERT_TRUE(game.waitForExit()) << game.tail();
}

// Into a pipe, standard output keeps the story's bytes exactly, and the
// notice goes to standard error, once for the whole game.
TEST(FailedSave, OnAPipeKeepsTheStorysBytesAndIsToldOnceOnStandardError) {
  GameFolder folder;
  blockTheSaves(folder);
  GameProcess game(Streams::PIPES, INSTANT_GAME, folder,
                   testing::winningScript(TRANSCRIPT_DIR "/playthrough.in"));
  game.endInput();
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not reach its end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_TRANSCRIPT(testing::shownOnAPipe(testing::readFile(TRANSCRIPT_DIR "/playthrough.out")),
                    game.output());
  EXPECT_EQ(game.errors(), NOT_SAVED + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder.play() / "savefile.txt"));
}

// A progress file that cannot be read is told on the game's screen after the
// title, above the question of what becomes of it.
TEST(UnreadableProgress, OnATerminalIsToldAboveTheChoice) {
  GameFolder folder;
  std::filesystem::create_directory(folder.play() / "savefile.txt");
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder, "\r\r");
  const auto at = game.waitFor(REPLACE_QUESTION);
  ASSERT_TRUE(at) << game.tail();
  EXPECT_TRUE(game.output().substr(0, *at).ends_with(NOT_READ + "\n\n" + REPLACE_QUESTION))
      << game.tail();
  EXPECT_EQ(countOf(game.output(), NOT_READ), 1U);
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VINTR])));
  ASSERT_TRUE(game.waitForExit()) << game.tail();
  EXPECT_TRUE(std::filesystem::is_directory(folder.play() / "savefile.txt"));
}

// Into a pipe the notice goes to standard error, the question to the story;
// with N the game is played without saving, and the file is left as it was.
TEST(UnreadableProgress, OnAPipeIsToldOnStandardErrorAndNeverSavedOver) {
  GameFolder folder;
  std::filesystem::create_directory(folder.play() / "savefile.txt");
  GameProcess game(Streams::PIPES, INSTANT_GAME, folder,
                   "\nn" + testing::winningScript(TRANSCRIPT_DIR "/playthrough.in"));
  game.endInput();
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not reach its end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_EQ(countOf(game.output(), REPLACE_QUESTION), 1U) << game.tail();
  EXPECT_EQ(game.errors(), NOT_READ + "\n");
  EXPECT_TRUE(std::filesystem::is_directory(folder.play() / "savefile.txt"));
  EXPECT_EQ(std::filesystem::directory_iterator(folder.play() / "savefile.txt"),
            std::filesystem::directory_iterator());
}

}  // namespace
}  // namespace tallowmere::e2e
