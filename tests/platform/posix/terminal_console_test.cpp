// The real console's pauses, on a clock that never sleeps: within a passage a
// pause makes up for the time the game spent around it, but the first pause
// of every passage is a whole one, whatever came before it.
#include "platform/posix/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/paced_text.h"

namespace tallowmere {
namespace {

constexpr std::int64_t NANOS_PER_MS = 1'000'000;

// Moves on by what it is asked to wait, and by the work the game is said to
// do in between; records every pause it is asked for, in milliseconds.
class VirtualClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override { return nowNs_; }
  void sleepUntilNs(std::int64_t deadlineNs) override {
    pausesMs.push_back(static_cast<double>(deadlineNs - nowNs_) / NANOS_PER_MS);
    nowNs_ = std::max(nowNs_, deadlineNs);
  }
  void work(int ms) { nowNs_ += ms * NANOS_PER_MS; }

  std::vector<double> pausesMs;

 private:
  std::int64_t nowNs_ = 0;
};

struct PauseCase {
  const char* name;
  // Already typed when the game starts, as from a script on standard input.
  std::string input;
  std::function<void(VirtualClock&)> play;
  std::vector<double> pausesMs;
};

void PrintTo(const PauseCase& c, std::ostream* out) {
  *out << c.name;
}

class FirstPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(FirstPause, IsWholeAfterAnythingButATypedCharacter) {
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(write(input[1], GetParam().input.data(), GetParam().input.size()),
            static_cast<ssize_t>(GetParam().input.size()));
  close(input[1]);
  const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(output, 0);

  VirtualClock clock;
  {
    TerminalConsole terminal(input[0], output, clock);
    const ConsoleScope scope(terminal);
    GetParam().play(clock);
  }
  close(input[0]);
  close(output);
  EXPECT_EQ(clock.pausesMs, GetParam().pausesMs);
}

INSTANTIATE_TEST_SUITE_P(Passages, FirstPause,
                         ::testing::Values(
                             // Small delays are made up for; a lag of more than a whole pause (the
                             // game was stopped) is not rushed through.
                             PauseCase{"CatchUpWithinAPassage",
                                       "",
                                       [](VirtualClock& clock) {
                                         typeText("a", 40);
                                         clock.work(5);
                                         typeText("b", 40);
                                         clock.work(50);
                                         typeText("c", 40);
                                         typeText("d", 40);
                                       },
                                       {40, 35, 40, 40}},
                             // Both commands came in the first read; the second is answered from
                             // what the game already holds, without asking the terminal.
                             PauseCase{"ACommandTypedAhead",
                                       "go to hallway\nuse lamp\n",
                                       [](VirtualClock& clock) {
                                         char line[32];
                                         readLine(line, sizeof line);
                                         typeText("a", 40);
                                         typeText("b", 40);
                                         readLine(line, sizeof line);
                                         clock.work(3);
                                         typeText("c", 40);
                                         typeText("d", 40);
                                       },
                                       {40, 40, 40, 40}},
                             PauseCase{"AnEnterTypedAhead",
                                       "\n\n",
                                       [](VirtualClock& clock) {
                                         narrateAndWait("ab", 60);
                                         clock.work(2);
                                         narrateAndWait("cd", 60);
                                         clock.work(2);
                                         narrateAndWait("ef", 60);
                                       },
                                       {60, 60, 60, 60, 60, 60}},
                             // The lamp's passage, the clear, the checkpoint's write and fsync,
                             // then the next passage.
                             PauseCase{"ACheckpointAfterAClear",
                                       "",
                                       [](VirtualClock& clock) {
                                         typeText("a", 40);
                                         clearScreen();
                                         clock.work(4);
                                         typeText("b", 60);
                                         typeText("c", 60);
                                       },
                                       {40, 60, 60}},
                             PauseCase{"ALineWrittenAtOnce",
                                       "",
                                       [](VirtualClock& clock) {
                                         typeText("a", 40);
                                         printLine("You can't do that.");
                                         clock.work(2);
                                         typeText("b", 40);
                                       },
                                       {40, 40}},
                             PauseCase{"TwoNarrationsInARow",
                                       "",
                                       [](VirtualClock& clock) {
                                         narrate("ab", 40);
                                         clock.work(1);
                                         narrate("cd", 40);
                                       },
                                       {40, 40, 40, 40}}),
                         [](const ::testing::TestParamInfo<PauseCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tallowmere
