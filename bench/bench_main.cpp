// Measures how the game spends time, system calls, CPU and memory, and prints
// the figures. It never judges them: the goals are printed beside them.
//
// Usage: tallowmere_bench [--short] [pacing] [writes] [cpu] [memory]   (all when none)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/paced_text.h"
#include "platform/posix/terminal_console.h"
#include "program/driver.h"
#include "story/story.h"
#include "support/real_program.h"
#include "support/scripted_console.h"

namespace tallowmere::bench {
namespace {

using e2e::GameFolder;
using e2e::GameProcess;
using e2e::Streams;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::size_t PASSAGE_LENGTH = 1000;
// The pacing and CPU watches last most of the run; "--short", for CI, makes
// them a quarter, a third and less as long, which still shows the goals met.
constexpr std::size_t SHORT_PASSAGE_LENGTH = 250;
constexpr seconds SHORT_TITLE_WATCH = seconds(10);
constexpr seconds SHORT_IDLE_WATCH = seconds(2);
constexpr int PACE_MS = 40;
constexpr seconds TITLE_WATCH = seconds(30);
constexpr seconds IDLE_WATCH = seconds(5);
constexpr milliseconds SETTLE = milliseconds(1000);
// No single step of a measurement waits longer than this: on a slow machine
// the game's prompts may take a while, but a hung game ends the run.
constexpr milliseconds STEP_LIMIT = milliseconds(30'000);
// A whole measured run, such as the pacing passage or 100,000 moves.
constexpr milliseconds RUN_LIMIT = milliseconds(180'000);
constexpr int SHORT_WALK = 1'000;
constexpr int LONG_WALK = 100'000;
// The game writes each checkpoint to its save file with one write of its own.
constexpr long CHECKPOINT_WRITES = 4;
constexpr double NANOS_PER_MS = 1e6;
constexpr double KB_PER_MB = 1024.0;
constexpr long long NANOS_PER_SECOND = 1'000'000'000;

// Ends the measurements with a message: something around them failed, not
// the game's speed.
[[noreturn]] void fail(std::string_view what) {
  std::fprintf(stderr, "benchmark: %.*s\n", static_cast<int>(what.size()), what.data());
  std::exit(1);
}

// CPU time the process has used so far, in nanoseconds.
long long cpuNanos(pid_t pid) {
  // The scheduler's own count, to the nanosecond, where the kernel keeps it.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long onCpu = 0;
  if (schedstat >> onCpu) {
    return onCpu;
  }
  // Otherwise user and system time from stat, in clock ticks.
  const std::string stat = e2e::readFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long long userTicks = 0;
  long long systemTicks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) {
      userTicks = std::stoll(field);
    } else if (i == 15) {
      systemTicks = std::stoll(field);
    }
  }
  return (userTicks + systemTicks) * NANOS_PER_SECOND / sysconf(_SC_CLK_TCK);
}

// How often the process has gone to sleep of its own accord so far.
long voluntarySwitches(pid_t pid) {
  std::istringstream status(e2e::readFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  constexpr std::string_view KEY = "voluntary_ctxt_switches:";
  while (std::getline(status, line)) {
    if (line.starts_with(KEY)) {
      return std::stol(line.substr(KEY.size()));
    }
  }
  return 0;
}

// Waits for a run to end, or gives up on the measurements.
int endOf(GameProcess& game, std::string_view what) {
  const auto status = game.waitForExit();
  if (!status) {
    fail(std::string(what) + " did not end in time; " + game.tail());
  }
  return *status;
}

// A passage of ordinary words, so that the wrap rule has spaces to break at.
std::string passage(std::size_t length = PASSAGE_LENGTH) {
  constexpr std::string_view WORDS =
      "The lamp flickers as the shadow on the far wall leans closer and the old house creaks. ";
  std::string text;
  while (text.size() < length) {
    text += WORDS;
  }
  text.resize(length);
  text.back() = '.';
  return text;
}

// The whole story from the title screen to the credits, with no save file.
std::string winningInput() {
  std::vector<std::string> lines(1 + 7, "");  // the title, the opening passages
  for (const char* command : {"go to hallway", "shoot tile", "go to room", "read book",
                              "read to dresser", "pry lock", "go to hallway", "use lamp"}) {
    lines.emplace_back(command);
  }
  lines.insert(lines.end(), 6, "");  // the fall and the title card
  for (const char* command : {"use radio", "", "", "shift gear", "open glovebox", "switch airbag",
                              "unbuckle dad", "shift gear"}) {
    lines.emplace_back(command);
  }
  lines.insert(lines.end(), 6, "");  // the crash
  for (const int passages : {3, 2, 2, 2, 3, 3, 1, 1, 6, 7}) {
    lines.insert(lines.end(), static_cast<std::size_t>(passages), "");
    lines.emplace_back("fish");
  }
  std::string input;
  for (const std::string& line : lines) {
    input += line + "\n";
  }
  return input;
}

// The title, a resume at the house, then walking between the two rooms.
std::string walkInput(int moves) {
  std::string input = "\ny\n";
  for (int i = 0; i < moves; ++i) {
    input += i % 2 == 0 ? "go to hallway\n" : "go to room\n";
  }
  return input;
}

double millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::string megabytes(long kilobytes) {
  std::ostringstream text;
  text.precision(1);
  text << std::fixed << static_cast<double>(kilobytes) / KB_PER_MB << " MB";
  return text.str();
}

void heading(const char* title) {
  std::printf("\n%s\n", title);
}

// Types the passage on the real terminal back end, in a child on a
// pseudo-terminal, and times each character as it arrives on our side.
// How long the watches last.
struct Spans {
  std::size_t passageLength = PASSAGE_LENGTH;
  seconds titleWatch = TITLE_WATCH;
  seconds idleWatch = IDLE_WATCH;
};

void measurePacing(const Spans& spans) {
  std::printf(
      "\nPacing: %zu characters typed at 40 ms on the real terminal, into a "
      "pseudo-terminal\n",
      spans.passageLength);
  const std::string text = passage(spans.passageLength);
  const GameFolder folder;
  // The child types the passage and leaves the time it took in its folder.
  e2e::Command typing;
  typing.inProcess = [&text] {
    TerminalConsole terminal(Pacing::REAL_TIME);
    Console console(terminal);
    long long nanos = 0;
    {
      const auto start = Clock::now();
      narrate(console, text, PACE_MS);
      nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    }
    std::ofstream("typed-ns") << nanos;
    return 0;
  };
  GameProcess typist(Streams::TERMINAL, typing, folder);
  typist.setDeadline(RUN_LIMIT);
  std::vector<Clock::time_point> arrivals;
  typist.onOutput([&arrivals](std::string_view) { arrivals.push_back(Clock::now()); });
  endOf(typist, "the typing child");
  const long long nanos = std::atoll(folder.read("typed-ns").value_or("0").c_str());
  if (nanos <= 0) {
    fail("the typing child sent no time");
  }

  std::vector<double> gaps;
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    gaps.push_back(millis(arrivals[i] - arrivals[i - 1]));
  }
  std::sort(gaps.begin(), gaps.end());
  if (gaps.empty()) {
    fail("nothing arrived from the typing child");
  }
  const double nominalMs = static_cast<double>(spans.passageLength * PACE_MS);
  const double actualMs = static_cast<double>(nanos) / NANOS_PER_MS;
  double sum = 0;
  for (const double gap : gaps) {
    sum += gap;
  }
  const double worst = gaps.back();
  std::printf("  typed in %.1f ms for %.0f ms nominal: actual / nominal %.5f  (goal <= 1.005)\n",
              actualMs, nominalMs, actualMs / nominalMs);
  std::printf("  pauses seen by the reader (%zu): mean %.2f ms, median %.2f ms, 99th %.2f ms\n",
              gaps.size(), sum / static_cast<double>(gaps.size()), gaps[gaps.size() / 2],
              gaps[gaps.size() * 99 / 100]);
  std::printf("  latest single pause: %.2f ms, %.2f ms over the nominal %d ms\n", worst,
              worst - PACE_MS, PACE_MS);
}

// How many writes the console layer asks for while `play` runs.
template <typename Play>
long consoleWrites(const std::string& input, Play play) {
  testing::ScriptedConsole console(input);
  play(console);
  return console.writes();
}

// The number of write calls in a summary of `strace -c`.
long straceWriteCalls(const std::string& summary) {
  std::istringstream lines(summary);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    std::string word;
    while (fields >> word) {
      words.push_back(word);
    }
    if (words.size() >= 5 && words.back() == "write") {
      return std::stol(words[3]);
    }
  }
  return -1;
}

bool haveStrace() {
  return std::system("strace -V >/dev/null 2>&1") == 0;
}

void measureWrites() {
  heading("Write calls: what the console layer asks for, and what the real program makes");
  const std::string text = passage();
  std::printf(
      "  narrate, 1,000 characters:      %ld writes (each character, then the closing space)\n",
      consoleWrites("", [&](Console& console) { narrate(console, text, PACE_MS); }));
  std::printf("  printWrapped, 1,000 characters: %ld write\n",
              consoleWrites("", [&](Console& console) { printWrapped(console, text); }));
  std::printf(
      "  a plain line:                   %ld write\n",
      consoleWrites("", [](Console& console) { printLine(console, "You can't go there."); }));
  std::printf("  a title frame of 8 lines:       %ld write\n",
              consoleWrites("", [](Console& console) {
                Game game{console};
                drawTitleFrame(game, 3);
              }));

  // The whole story once on the scripted console, in a folder of its own
  // since the game reads its title card and keeps its save file there.
  const std::string input = winningInput();
  long storyWrites = 0;
  {
    const GameFolder folder;
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(folder.play());
    storyWrites = consoleWrites(input, [](Console& console) { runGame(GameSetup(console)); });
    std::filesystem::current_path(home);
  }
  std::printf("  the whole story, on the scripted console: %ld writes\n", storyWrites);

  if (!haveStrace()) {
    std::printf("  the real program under strace: skipped, strace is not installed\n");
    return;
  }
  const GameFolder folder;
  const std::string summaryFile = folder.beside("strace").string();
  e2e::Command underStrace;
  underStrace.arguments = {STRACE,        "-f", "-c",        "-e",
                           "trace=write", "-o", summaryFile, INSTANT_GAME};
  GameProcess traced(Streams::FILES, underStrace, folder, input);
  traced.setDeadline(RUN_LIMIT);
  const int status = endOf(traced, "the story under strace");
  const long calls = straceWriteCalls(e2e::readFile(summaryFile));
  if (calls < 0) {
    std::printf("  the real program under strace: no count (strace ended with status %d)\n",
                status);
    return;
  }
  std::printf(
      "  the whole story, real program, output to a file: %ld write system calls\n"
      "    = %ld console writes + %ld checkpoint writes: %s\n",
      calls, storyWrites, CHECKPOINT_WRITES,
      calls == storyWrites + CHECKPOINT_WRITES ? "one system call per console write"
                                               : "DIFFERS from one call per console write");
}

// CPU used by a running process over `watch`, in nanoseconds, and how often
// it woke up in that time.
struct CpuUse {
  long long nanos = 0;
  long wakeups = 0;
};

CpuUse watchCpu(GameProcess& game, std::chrono::milliseconds watch) {
  const long long cpuBefore = cpuNanos(game.pid());
  const long switchesBefore = voluntarySwitches(game.pid());
  game.readFor(watch);
  return {cpuNanos(game.pid()) - cpuBefore, voluntarySwitches(game.pid()) - switchesBefore};
}

// Reads until `text` has come and the game has gone quiet after it.
void waitForQuietAfter(GameProcess& game, std::string_view text) {
  if (!game.waitFor(text) || !game.waitForQuiet()) {
    fail("\"" + std::string(text) + "\" did not come; " + game.tail());
  }
}

void measureCpu(const Spans& spans) {
  heading("CPU: the real program in a pseudo-terminal");
  {
    const GameFolder folder;
    GameProcess game(Streams::TERMINAL, REAL_GAME, folder);
    game.setDeadline(STEP_LIMIT);
    game.readFor(SETTLE);
    const CpuUse use = watchCpu(game, spans.titleWatch);
    kill(game.pid(), SIGTERM);
    endOf(game, "the title screen");
    const double watched = std::chrono::duration<double>(spans.titleWatch).count();
    std::printf(
        "  title animation, %.0f s: %.2f ms of CPU, %.4f %% of a core  (goal <= 0.1 %%); "
        "%.1f wake-ups a second\n",
        watched, static_cast<double>(use.nanos) / NANOS_PER_MS,
        static_cast<double>(use.nanos) / (watched * 1e9) * 100.0,
        static_cast<double>(use.wakeups) / watched);
  }
  {
    // Resumed at the house, so the first prompt comes without the opening.
    const GameFolder folder;
    folder.write("savefile.txt", "1");
    GameProcess game(Streams::TERMINAL, REAL_GAME, folder);
    game.setDeadline(STEP_LIMIT);
    game.type("\n");
    waitForQuietAfter(game, "(Type Y or N)\n");
    game.type("y\n");
    waitForQuietAfter(game, "\n>");
    const CpuUse use = watchCpu(game, spans.idleWatch);
    game.type("\x04");  // end of input: the game quits
    endOf(game, "the game at its prompt");
    std::printf("  waiting at the \">\" prompt, %lld s: %.3f ms of CPU, %ld wake-ups\n",
                static_cast<long long>(spans.idleWatch.count()),
                static_cast<double>(use.nanos) / NANOS_PER_MS, use.wakeups);
  }
}

// One run of the real program, with instant pacing, fed `input`.
struct Run {
  long peakKilobytes = 0;
  double cpuMs = 0;
  std::string saved;  // the save file it leaves
};

double toMs(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

Run runInstant(const std::string& input, std::optional<std::string_view> saveFile) {
  const GameFolder folder;
  if (saveFile) {
    folder.write("savefile.txt", *saveFile);
  }
  GameProcess game(Streams::FILES, INSTANT_GAME, folder, input);
  game.setDeadline(RUN_LIMIT);
  endOf(game, "the instant game");
  const rusage& usage = game.usage();
  return {usage.ru_maxrss, toMs(usage.ru_utime) + toMs(usage.ru_stime),
          folder.read("savefile.txt").value_or("")};
}

void measureMemory() {
  heading("Memory: peak resident size of the real program with instant pacing, input from a file");
  const GameFolder folder;
  GameProcess nothing(Streams::FILES, "/bin/true", folder);
  endOf(nothing, "/bin/true");
  const long floor = nothing.usage().ru_maxrss;
  const Run story = runInstant(winningInput(), std::nullopt);
  if (story.saved != "0") {
    fail("the story did not reach the credits: the save file holds " + story.saved);
  }
  const Run shortWalk = runInstant(walkInput(SHORT_WALK), "1");
  const Run longWalk = runInstant(walkInput(LONG_WALK), "1");
  std::printf("  the whole story, title to credits:     %s\n",
              megabytes(story.peakKilobytes).c_str());
  std::printf("    1,000 moves between bedroom and hallway: %s  (%.0f ms of CPU)\n",
              megabytes(shortWalk.peakKilobytes).c_str(), shortWalk.cpuMs);
  std::printf("  100,000 moves between bedroom and hallway: %s  (%.0f ms of CPU), %+ld kB\n",
              megabytes(longWalk.peakKilobytes).c_str(), longWalk.cpuMs,
              longWalk.peakKilobytes - shortWalk.peakKilobytes);
  std::printf("  for scale, /bin/true measured the same way: %s\n", megabytes(floor).c_str());
}

void measureChosen(const std::set<std::string_view>& chosen, const Spans& spans) {
  if (chosen.count("pacing") != 0) {
    measurePacing(spans);
  }
  if (chosen.count("writes") != 0) {
    measureWrites();
  }
  if (chosen.count("cpu") != 0) {
    measureCpu(spans);
  }
  if (chosen.count("memory") != 0) {
    measureMemory();
  }
}

}  // namespace
}  // namespace tallowmere::bench

int main(int argc, char** argv) {
  using namespace tallowmere::bench;
  const std::set<std::string_view> all = {"pacing", "writes", "cpu", "memory"};
  std::set<std::string_view> chosen(argv + 1, argv + argc);
  Spans spans;
  if (chosen.erase("--short") != 0) {
    spans = {SHORT_PASSAGE_LENGTH, SHORT_TITLE_WATCH, SHORT_IDLE_WATCH};
  }
  for (const std::string_view name : chosen) {
    if (all.count(name) == 0) {
      std::fprintf(stderr, "usage: %s [--short] [pacing] [writes] [cpu] [memory]\n", argv[0]);
      return 2;
    }
  }
  if (chosen.empty()) {
    chosen = all;
  }
  // Each figure shows as soon as it is measured, also through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto start = Clock::now();
  std::printf("Tallowmere performance figures (goals are shown, never enforced)\n");
  try {
    measureChosen(chosen, spans);
  } catch (const std::exception& broken) {
    fail(broken.what());
  }
  std::printf("\nMeasured in %.0f s.\n",
              std::chrono::duration<double>(Clock::now() - start).count());
  return 0;
}
