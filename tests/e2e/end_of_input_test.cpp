// The end of input at each kind of read ends the game cleanly with status 0,
// on files and on a real terminal; output that is not a terminal gets no
// escape byte at all, and the whole story written into a file is the text of
// the game played in-process, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "expected_output.h"
#include "game_process.h"
#include "support/redirected_runs.h"
#include "support/transcript.h"

namespace tallowmere::e2e {
namespace {

using testing::Build;
using testing::RedirectedRun;

const std::filesystem::path PLAYTHROUGH_INPUT = TRANSCRIPT_DIR "/playthrough.in";

// Each shared run, with standard input from a file and output into files.
class RedirectedRunTest : public ::testing::TestWithParam<RedirectedRun> {};

ino_t inodeOf(const std::filesystem::path& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_P(RedirectedRunTest, EndsWithStatusZeroAndNoEscapes) {
  const RedirectedRun& run = GetParam();
  GameFolder folder;
  const std::filesystem::path savefile = folder.play() / "savefile.txt";
  if (run.savefileBefore) {
    folder.write("savefile.txt", *run.savefileBefore);
  }
  const ino_t inodeBefore = inodeOf(savefile);

  GameProcess game(Streams::FILES, run.build == Build::SHIPPED ? REAL_GAME : INSTANT_GAME, folder,
                   run.input);
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not end at the end of its input";
  EXPECT_EQ(describeStatus(*status), describeStatus(0));

  const std::string& shown = game.output();
  EXPECT_EQ(shown.find(ESC), std::string::npos) << "an escape byte went to a file";
  EXPECT_EQ(game.errors(), "");
  std::size_t at = 0;
  for (const std::string_view text : run.shows) {
    const std::size_t found = shown.find(text, at);
    ASSERT_NE(found, std::string::npos)
        << "missing, or out of order: \"" << visible(text) << "\"; " << game.tail();
    at = found + text.size();
  }
  EXPECT_TRUE(shown.ends_with(run.endsWith)) << game.tail();

  EXPECT_EQ(folder.read("savefile.txt"), run.savefileAfter);
  if (run.savefileBefore && run.savefileAfter == *run.savefileBefore) {
    EXPECT_EQ(inodeOf(savefile), inodeBefore) << "the progress file was written anew";
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, RedirectedRunTest,
                         ::testing::ValuesIn(testing::redirectedRuns(PLAYTHROUGH_INPUT)),
                         testing::runName);

TEST(RedirectedPlaythroughTest, WritesTheInProcessTextByteForByte) {
  GameFolder folder;
  GameProcess game(Streams::FILES, INSTANT_GAME, folder, testing::winningScript(PLAYTHROUGH_INPUT));
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not reach its end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_TRANSCRIPT(testing::shownOnAPipe(testing::readFile(TRANSCRIPT_DIR "/playthrough.out")),
                    game.output());
  EXPECT_EQ(folder.read("savefile.txt"), "0");
}

// On a real terminal: a resume at checkpoint 3 plays the crash to the lake,
// where Ctrl-D at the fish prompt is the end of input.
TEST(TerminalEndOfInputTest, ResumeAtThreeReachesTheLakeWhereCtrlDEndsTheGame) {
  GameFolder folder;
  folder.write("savefile.txt", "3");
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  auto at = resumeOnTerminal(game);
  ASSERT_TRUE(at) << game.tail();
  at = game.waitFor(RESUMED, *at);
  ASSERT_TRUE(at) << game.tail();
  // The Enter left after the y is the first passage's; each later passage
  // gets its Enter once it has been typed out to its end. The terminal is 80
  // columns wide, so a passage is known by its last word, which may stand on
  // a row of its own.
  at = game.waitFor("The car begins to tumble.", *at);
  ASSERT_TRUE(at) << game.tail();
  for (const std::string_view passageEnd :
       {"deceleration.", "intact.", "late.", "scream.", "15 years."}) {
    at = game.waitFor(passageEnd, *at);
    ASSERT_TRUE(at) << game.tail();
    game.type(ENTER);
  }
  at = game.waitFor("\n" + std::string(CLEAR) + "Lake\n", *at);
  ASSERT_TRUE(at) << "no lake after the crash; " << game.tail();
  for (const std::string_view passageEnd : {"otherwise.", "pistol.", "arm."}) {
    at = game.waitFor(passageEnd, *at);
    ASSERT_TRUE(at) << game.tail();
    game.type(ENTER);
  }
  at = game.waitFor("\n>", *at);
  ASSERT_TRUE(at) << game.tail();

  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VEOF])));
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "Ctrl-D did not end the game; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_EQ(visible(game.output().substr(*at)),
            visible("\n" + std::string(COLOURS_RESET_AND_SCREEN_LEFT)));
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  EXPECT_EQ(folder.read("savefile.txt"), "3");
}

}  // namespace
}  // namespace tallowmere::e2e
