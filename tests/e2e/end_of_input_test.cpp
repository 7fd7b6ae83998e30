// The end of input at each kind of read ends the game cleanly with status 0,
// on files and on a real terminal; output that is not a terminal gets no
// escape byte at all, and the whole story written into a file is the text of
// the game played in-process, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected_output.h"
#include "game_process.h"
#include "support/transcript.h"

namespace tallowmere::e2e {
namespace {

// One run with standard input from a file and output into files.
struct RedirectedRun {
  const char* name;
  const char* program;
  std::optional<std::string_view> savefileBefore;
  std::string input;
  std::vector<std::string_view> shows;  // in this order
  std::string_view endsWith;
  // The progress file afterwards; when it is the one from before, it must
  // not even have been replaced.
  std::optional<std::string_view> savefileAfter;
};

void PrintTo(const RedirectedRun& run, std::ostream* out) {
  *out << run.name;
}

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

  GameProcess game(Streams::FILES, run.program, folder, run.input);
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
  if (run.savefileBefore && run.savefileAfter == run.savefileBefore) {
    EXPECT_EQ(inodeOf(savefile), inodeBefore) << "the progress file was written anew";
  }
}

std::string enters(int count) {
  return std::string(static_cast<std::size_t>(count), '\n');
}

const RedirectedRun RUNS[] = {
    // The title screen takes the end of input for a key and for its Enter;
    // every passage then goes on at once, and the first command prompt ends
    // the game.
    {"EmptyInputEndsAtTheFirstCommandPrompt",
     INSTANT_GAME,
     std::nullopt,
     "",
     {INTRO_START, "Dad was back", "Your Room\n"},
     ">\n",
     "1"},
    {"AKeyLineAndCommandsThenTheEnd",
     INSTANT_GAME,
     std::nullopt,
     "k\n" + enters(7) + "look at dresser\ngo to hallway\n",
     {INTRO_START, "Your Room\n", "The dresser is totally busted.", "Hallway\n"},
     ">\n",
     "1"},
    // No answer to the resume question: the game stops there and the
    // progress file stays as it was.
    {"EndAtTheResumeQuestion", INSTANT_GAME, "2", "\n", {RESUME_QUESTION}, RESUME_QUESTION, "2"},
    // Through the title card, read from the game's folder, to the car.
    {"ResumeAtTwoEndsInTheCar",
     INSTANT_GAME,
     "2",
     "\ny\n",
     {RESUMED, "Energizing the lamp", "T   A   L   L   O   W   M   E   R   E",
      "Press Enter to go on.", "You come to.", "Car\n"},
     ">\n",
     "2"},
    {"EndAtAFishPrompt",
     INSTANT_GAME,
     "3",
     "\ny\n" + enters(5) + enters(3),
     {RESUMED, "You shift gears to park.", "You haven't been here in 15 years.", "Lake\n",
      "You can only turn your head a few degrees."},
     ">\n",
     "3"},
    // The shipped game reaches its command prompt without a single pause.
    {"ShippedGameEndsAtTheCommandPrompt",
     REAL_GAME,
     "1",
     "\ny\n",
     {RESUME_QUESTION, RESUMED, "Your Room\n"},
     ">>\n",
     "1"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, RedirectedRunTest, ::testing::ValuesIn(RUNS),
                         [](const ::testing::TestParamInfo<RedirectedRun>& param) {
                           return std::string(param.param.name);
                         });

TEST(RedirectedPlaythroughTest, WritesTheInProcessTextByteForByte) {
  GameFolder folder;
  const std::string script = testing::readFile(TRANSCRIPT_DIR "/playthrough.in");
  // The script's first line describes it.
  GameProcess game(Streams::FILES, INSTANT_GAME, folder, script.substr(script.find('\n') + 1));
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
