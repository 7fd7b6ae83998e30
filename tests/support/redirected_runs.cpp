// The table of redirected runs, and the cuts of the winning script it plays.
#include "support/redirected_runs.h"

#include <cstddef>

#include "support/transcript.h"

namespace tallowmere::testing {
namespace {

std::string enters(int count) {
  return std::string(static_cast<std::size_t>(count), '\n');
}

// Where the `nth` line that reads `line` starts in `script`.
std::size_t lineStart(const std::string& script, std::string_view line, int nth) {
  const std::string lines = "\n" + script;
  const std::string wanted = "\n" + std::string(line) + "\n";
  std::size_t at = 0;
  for (int i = 0; i < nth; ++i) {
    at = lines.find(wanted, i == 0 ? 0 : at + 1);
    if (at == std::string::npos) {
      ADD_FAILURE() << "the script has no line \"" << line << "\" number " << nth;
      return script.size();
    }
  }
  return at;
}

// `script` cut just before, or just after, the `nth` line `line`.
std::string scriptBefore(const std::string& script, std::string_view line, int nth) {
  return script.substr(0, lineStart(script, line, nth));
}
std::string scriptThrough(const std::string& script, std::string_view line, int nth) {
  return script.substr(0, lineStart(script, line, nth) + line.size() + 1);
}

}  // namespace

void PrintTo(const RedirectedRun& run, std::ostream* out) {
  *out << run.name;
}

std::string runName(const ::testing::TestParamInfo<RedirectedRun>& param) {
  return param.param.name;
}

std::string winningScript(const std::filesystem::path& playthroughInput) {
  const std::string script = readFile(playthroughInput.string());
  return script.substr(script.find('\n') + 1);
}

std::vector<RedirectedRun> redirectedRuns(const std::filesystem::path& playthroughInput) {
  const std::string winning = winningScript(playthroughInput);
  return {
      // The title screen takes the end of input for a key and for its Enter;
      // every passage then goes on at once, and the first command prompt
      // ends the game.
      {"EmptyInputEndsAtTheFirstCommandPrompt",
       Build::INSTANT,
       std::nullopt,
       "",
       {INTRO_START, "Dad was back", "Your Room\n"},
       ">\n",
       "1"},
      {"AKeyLineAndCommandsThenTheEnd",
       Build::INSTANT,
       std::nullopt,
       "k\n" + enters(7) + "look at dresser\ngo to hallway\n",
       {INTRO_START, "Your Room\n", "The dresser is totally busted.", "Hallway\n"},
       ">\n",
       "1"},
      // No answer to the resume question: the game stops there and the
      // progress file stays as it was.
      {"EndAtTheResumeQuestion",
       Build::INSTANT,
       "2",
       "\n",
       {RESUME_QUESTION},
       std::string(RESUME_QUESTION),
       "2"},
      // Through the title card, read from the game's folder, to the car.
      {"ResumeAtTwoEndsInTheCar",
       Build::INSTANT,
       "2",
       "\ny\n",
       {RESUME_QUESTION, RESUMED, "Energizing the lamp", "T   A   L   L   O   W   M   E   R   E",
        "Press Enter to go on.", "You come to.", "Car\n"},
       ">\n",
       "2"},
      {"EndAtAFishPrompt",
       Build::INSTANT,
       "3",
       "\ny\n" + enters(5) + enters(3),
       {RESUMED, "You shift gears to park.", "You haven't been here in 15 years.", "Lake\n",
        "You can only turn your head a few degrees."},
       ">\n",
       "3"},
      // The shipped game reaches its command prompt without a single pause.
      {"ShippedGameEndsAtTheCommandPrompt",
       Build::SHIPPED,
       "1",
       "\ny\n",
       {RESUME_QUESTION, RESUMED, "Your Room\n"},
       ">>\n",
       "1"},
      // Each script stops at the end of a stage: the game goes on with the
      // end of input as Enter to the next prompt, and ends there with the
      // checkpoint of the stage it finished.
      {"WinningScriptThroughTheOpening",
       Build::INSTANT,
       std::nullopt,
       scriptBefore(winning, "look inventory", 1),
       {INTRO_START, "Your Room\n"},
       ">\n",
       "1"},
      {"WinningScriptThroughTheHouse",
       Build::INSTANT,
       std::nullopt,
       scriptThrough(winning, "use lamp", 1),
       {"Your Room\n", "Hallway\n", "Energizing the lamp", "Car\n"},
       ">\n",
       "2"},
      {"WinningScriptThroughTheCar",
       Build::INSTANT,
       std::nullopt,
       scriptThrough(winning, "shift gear", 2),
       {"Car\n", "You shift gears to park.", "Lake\n"},
       ">\n",
       "3"},
      {"WholeWinningScript",
       Build::INSTANT,
       std::nullopt,
       winning,
       {"Lake\n", "Created by Varnholt", "Thanks for playing."},
       // The last credit, then the fifty newlines that carry it off the screen.
       "\t\t\t\t\t\tThanks for playing." + enters(50),
       "0"},
  };
}

}  // namespace tallowmere::testing
