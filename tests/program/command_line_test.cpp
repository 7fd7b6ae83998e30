// The options read from a command line: what --plain and --transcript ask
// for, and how --plain chooses a speed only when the player chose none.
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowmere {
namespace {

CommandLine read(const std::vector<const char*>& arguments) {
  std::vector<const char*> argv{"tallowmere"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return readCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineOptions, PlainAndTranscript) {
  struct Row {
    std::vector<const char*> arguments;
    bool plain;
    TextSpeed speed;
    std::string transcript;
    std::string mistake;
  };
  const std::vector<Row> rows = {
      {{}, false, TextSpeed::NORMAL, "", ""},
      {{"--plain"}, true, TextSpeed::INSTANT, "", ""},
      {{"--speed", "fast", "--plain"}, true, TextSpeed::FAST, "", ""},
      {{"--plain", "--speed=normal"}, true, TextSpeed::NORMAL, "", ""},
      {{"--transcript", "game.txt"}, false, TextSpeed::NORMAL, "game.txt", ""},
      {{"--transcript=a b.txt", "--plain"}, true, TextSpeed::INSTANT, "a b.txt", ""},
      // The file is the next argument, whatever it looks like.
      {{"--transcript", "--plain"}, false, TextSpeed::NORMAL, "--plain", ""},
      {{"--transcript"}, false, TextSpeed::NORMAL, "", "--transcript needs a file"},
      {{"--transcript="}, false, TextSpeed::NORMAL, "", "--transcript needs a file"},
  };
  for (const Row& row : rows) {
    const CommandLine commandLine = read(row.arguments);
    const std::string name = ::testing::PrintToString(row.arguments);
    EXPECT_EQ(commandLine.plain, row.plain) << name;
    EXPECT_EQ(commandLine.speed, row.speed) << name;
    EXPECT_EQ(commandLine.transcript, row.transcript) << name;
    EXPECT_EQ(commandLine.mistake, row.mistake) << name;
  }
}

}  // namespace
}  // namespace tallowmere
