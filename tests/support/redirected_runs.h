// The runs of the real program with its standard input and output redirected
// that every front end's harness plays alike: on POSIX through files, under
// Windows through pipes, with the same texts in the same order and the same
// checkpoint afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::testing {

inline constexpr std::string_view RESUME_QUESTION =
    "Would you like to load your progress? (Type Y or N)\n";
inline constexpr std::string_view RESUMED = "Loaded successfully\n";
inline constexpr std::string_view INTRO_START = "The clock strikes three";

// Which build of the game a run plays.
enum class Build {
  INSTANT,  // the game without its pauses, built for the tests alone
  SHIPPED,  // the program as players get it
};

// One run: the progress file before, the whole input, and what the game
// shows before it ends at the end of that input with status 0.
struct RedirectedRun {
  const char* name;
  Build build;
  std::optional<std::string_view> savefileBefore;
  std::string input;
  std::vector<std::string_view> shows;  // in this order
  std::string endsWith;
  // The progress file afterwards; when it is the one from before, it must
  // not even have been replaced.
  std::string_view savefileAfter;
};

void PrintTo(const RedirectedRun& run, std::ostream* out);
// The run's name, for the name of its test.
std::string runName(const ::testing::TestParamInfo<RedirectedRun>& param);

// The winning script in the file at `playthroughInput`, without its first
// line, which describes it.
std::string winningScript(const std::filesystem::path& playthroughInput);

// Every run, among them the winning script in the file at `playthroughInput`
// cut at the end of each stage. A harness that changes its working folder
// passes a whole path.
std::vector<RedirectedRun> redirectedRuns(const std::filesystem::path& playthroughInput);

}  // namespace tallowmere::testing
