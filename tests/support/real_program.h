// Runs a real build of the game in a folder of its own, on a pseudo-terminal,
// on pipes or on files, and reads what it writes; every wait has a deadline.
// Shared by the end-to-end tests and the benchmarks, so it knows nothing of
// GoogleTest: a broken harness (no pseudo-terminal, no fork) throws.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/texts.h"

namespace tallowmere::e2e {

// A fresh working folder for one run, holding a copy of the title card;
// removed with everything in it at the end.
class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // The game's working folder.
  const std::filesystem::path& play() const { return play_; }
  // A path outside the game's folder, for the files its streams go to.
  std::filesystem::path beside(std::string_view name) const { return root_ / name; }

  void write(std::string_view name, std::string_view content) const;
  // The content of a file in the game's folder, if there is one.
  std::optional<std::string> read(std::string_view name) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path play_;
};

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces a file's content; throws when that fails.
void writeFile(const std::filesystem::path& path, std::string_view content);

// Where the program's standard streams are connected.
enum class Streams {
  // A new pseudo-terminal, which becomes the program's controlling terminal.
  TERMINAL,
  // Input from a pipe the test writes to; output into a pipe the test reads.
  PIPES,
  // Input from a file, output into a file read once the program has ended.
  FILES,
  // A new controlling terminal for the keys, output into a pipe (`| less`).
  TERMINAL_TO_PIPE,
  // Input from a file, output and errors on a new controlling terminal
  // (`< script`).
  FILE_TO_TERMINAL,
};

// A change to the child's environment; a null `value` removes the variable.
struct Variable {
  const char* name;
  const char* value;
};

// What runs in the child: a program with its arguments, or (with
// `inProcess`) a function of this very program, whose result is the exit
// status.
struct Command {
  std::vector<std::string> arguments;
  std::function<int()> inProcess;
  // Signals the child starts with ignored, as a parent such as nohup leaves
  // them; every other signal starts with its default action.
  std::vector<int> ignoredSignals;
  // The child has this program's environment, whatever the test runner put
  // in it, but for what the game's screen depends on, the same everywhere: a
  // colour terminal in TERM, and no NO_COLOR. These changes come after.
  std::vector<Variable> environment = {};
};

// How long a wait lasts at most unless the run is told otherwise: a program
// that hangs fails the test and is killed, it does not hold up the suite.
inline constexpr std::chrono::milliseconds DEFAULT_DEADLINE{5000};

// One run of a program. A run still going at the end is killed.
class GameProcess {
 public:
  // Starts `program` in `folder`. On a terminal, `input` is typed before the
  // program starts; on files, it is the whole of the input; on pipes it is
  // written before the program starts too, and more may follow.
  GameProcess(Streams streams, const char* program, const GameFolder& folder,
              std::string_view input = {});
  GameProcess(Streams streams, const Command& command, const GameFolder& folder,
              std::string_view input = {});
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }

  // How long each later wait lasts at most.
  void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
  // Called with each piece of output as it arrives, for timing it.
  void onOutput(std::function<void(std::string_view)> listener) { listener_ = std::move(listener); }

  // Types on the terminal, or writes into the input pipe.
  void type(std::string_view keys);
  // Gives the terminal a new width, as a player resizing the window does.
  void resize(unsigned short columns);
  // Closes the input pipe: the program then reads the end of its input.
  void endInput();

  // Reads output until `text` appears at or after `from`. Returns where the
  // text ends, or nothing when the deadline passes or the program ends first.
  std::optional<std::size_t> waitFor(std::string_view text, std::size_t from = 0);
  // Reads output until none has come for a while. False if it still flows
  // at the deadline.
  bool waitForQuiet();
  // Reads whatever comes for exactly `span` (or until the program ends).
  void readFor(std::chrono::milliseconds span);
  // Reads output until the program has written past `from` and then sleeps
  // in a read of its standard input, or in a poll of it with no time limit:
  // it waits for the player, and all it wrote before is in output(). False
  // at the deadline, or when it ends. Needs to see where it waits (see
  // waitsHidden).
  bool waitForRead(std::size_t from);
  // Waits for the program to end and returns its wait status, or nothing at
  // the deadline.
  std::optional<int> waitForExit();
  // What the ended program used, as the kernel counted it.
  const rusage& usage() const { return usage_; }

  // Stops the program where it is, as SIGSTOP does; signals sent to it
  // meanwhile wait. False when it has ended.
  bool hold();
  // Lets a held program go on (SIGCONT): the signals that waited come first.
  void release();

  // The terminal's modes as the program sees them, and as they were before
  // it started.
  termios modes() const;
  const termios& modesAtStart() const { return modesAtStart_; }

  // Everything the program wrote so far (on a terminal, with the echo of the
  // keys typed, and without the carriage returns the terminal adds before
  // each newline); on files, what it wrote once it has ended.
  const std::string& output() const { return output_; }
  // What went to standard error, when it was not the terminal.
  std::string errors() const;
  // The last part of the output with escapes made visible, for messages.
  std::string tail() const;

 private:
  bool pump(int timeoutMs);
  bool ended();
  // Reads output until `done` holds, and says whether it does: false once
  // `span` has passed, or when the program ends without it.
  bool readUntil(const std::function<bool()>& done, std::chrono::milliseconds span);

  Streams streams_;
  const GameFolder& folder_;
  pid_t pid_ = -1;
  int input_ = -1;     // terminal master or pipe, written by the test
  int outputFd_ = -1;  // terminal master or pipe, read by the test
  int terminal_ = -1;  // the terminal's own side, kept open to read its modes
  bool reaped_ = false;
  int status_ = 0;
  rusage usage_{};
  std::chrono::milliseconds deadline_ = DEFAULT_DEADLINE;
  std::function<void(std::string_view)> listener_;
  termios modesAtStart_{};
  std::string output_;
};

// True when this machine does not show a process where its child waits (a
// strict Yama setting): waitForRead cannot work there.
bool waitsHidden();

// Text with escape and other control bytes spelled out.
std::string visible(std::string_view text);
// Empty when the two are equal; else where they first differ, with context.
std::string firstDifference(std::string_view expected, std::string_view actual);
// "exited with 0", "killed by signal 2 (Interrupt)".
std::string describeStatus(int status);
using testing::countOf;

}  // namespace tallowmere::e2e
