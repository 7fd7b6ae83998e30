// --help and --version answered by the shipped program on a real terminal:
// status 0, the text alone, and the terminal left untouched; any other
// argument still starts the game.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

struct Question {
  const char* name;
  std::vector<std::string> arguments;
  bool version;  // else the help
};

void PrintTo(const Question& question, std::ostream* out) {
  *out << question.name;
}

class CommandLineTest : public ::testing::TestWithParam<Question> {};

TEST_P(CommandLineTest, AnswersAndLeavesTheTerminalAlone) {
  GameFolder folder;
  std::vector<std::string> arguments{REAL_GAME};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  GameProcess game(Streams::TERMINAL, Command{arguments, {}, {}}, folder);
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the program did not end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));

  const std::string& shown = game.output();
  EXPECT_EQ(shown.find(ESC), std::string::npos)
      << "an escape byte reached the terminal; " << game.tail();
  EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));
  EXPECT_FALSE(folder.read("savefile.txt")) << "the game was played";
  if (GetParam().version) {
    EXPECT_EQ(shown, "tallowmere " TALLOWMERE_VERSION "\n");
  } else {
    EXPECT_TRUE(shown.starts_with("Usage: tallowmere [--help | --version]\n")) << shown;
    for (const std::string_view topic :
         {"savefile.txt", "title.txt", "Ctrl-D", "Ctrl-C", "Ctrl-Z", "NO_COLOR", "TERM"}) {
      EXPECT_NE(shown.find(topic), std::string::npos) << "the help never mentions " << topic;
    }
    EXPECT_EQ(shown.find(BANNER), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(Question{"help", {"--help"}, false}, Question{"version", {"--version"}, true},
                      Question{"theFirstOfTheTwoWins", {"--version", "--help"}, true},
                      Question{"amongIgnoredArguments", {"play", "--help", "now"}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Anything else on the command line is ignored, as it always was: the game
// runs to its first command prompt, where the empty input ends it.
TEST(CommandLineTest, OtherArgumentsStartTheGame) {
  GameFolder folder;
  GameProcess game(Streams::FILES, Command{{INSTANT_GAME, "-h", "--helpme", "-v"}, {}, {}}, folder);
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not end at the end of its input";
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_NE(game.output().find(INTRO_START), std::string::npos) << game.tail();
  EXPECT_NE(game.output().find("Your Room\n"), std::string::npos) << game.tail();
}

}  // namespace
}  // namespace tallowmere::e2e
