// The real console: standard input and output of a POSIX terminal, a pipe or
// a file.
#pragma once

#include <cstddef>
#include <ctime>
#include <string_view>

#include "console/console.h"

namespace tallowmere {

// Owns the terminal's state for as long as the game runs. It records the
// terminal's modes once, and puts modes and colours back on every way out:
// when it ends, at exit, and on SIGINT, SIGTERM, SIGHUP and SIGQUIT (after
// which the signal is raised again, so the game dies of it as usual). While
// Ctrl-Z has the game stopped, the shell gets its own colours back.
class TerminalConsole final : public ConsoleBackend {
 public:
  explicit TerminalConsole(Pacing pacing = Pacing::REAL_TIME);
  ~TerminalConsole() override;

  void write(std::string_view text) override;
  void writePaced(char c, int delayMs) override;
  void clear() override;
  void setColours() override;
  void sleep(int ms) override;
  int screenColumns() override;
  bool echoesInput() override;

 protected:
  std::size_t readInput(char* buffer, std::size_t size) override;
  bool pollKey() override;

 private:
  void pauseUntilNextDeadline(int ms);
  void flushClear();

  Pacing pacing_;
  bool outputIsTerminal_;
  bool inputIsTerminal_;
  // Pauses run against deadlines, so small delays in waking up do not add up
  // over a long passage. A read starts a fresh count.
  timespec deadline_{};
  bool deadlineValid_ = false;
  bool clearPending_ = false;
};

// Puts the terminal back as it was found. Safe to call any number of times,
// and from a signal handler.
void restoreTerminal();

}  // namespace tallowmere
