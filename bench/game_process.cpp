// Starting the game for the measurements and asking the kernel about it.
#include "bench/game_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tallowmere::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The window size is fixed so that a program that wraps or lays out its text by the terminal's
// width does so alike on each run.
constexpr unsigned short PTY_ROWS = 24;
constexpr unsigned short PTY_COLUMNS = 80;
// How long a program must stay silent for its output to count as settled.
constexpr std::chrono::milliseconds QUIET = std::chrono::milliseconds(300);
constexpr long long NANOS_PER_SECOND = 1'000'000'000;

// Reads whatever is waiting, for at most `wait`. False once the program has
// closed its side.
bool readSome(int master, std::chrono::milliseconds wait, std::string* seen) {
  pollfd ready{master, POLLIN, 0};
  const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
  // A timeout also returns true and leaves `seen` as it was. drainUntilQuietAfter relies on this:
  // an unchanged size is its sign of silence.
  if (polled <= 0) {
    return true;
  }
  std::array<char, 4096> buffer{};
  const ssize_t got = ::read(master, buffer.data(), buffer.size());
  if (got <= 0) {
    return false;  // EIO: every copy of the terminal's other side is closed
  }
  if (seen != nullptr) {
    seen->append(buffer.data(), static_cast<std::size_t>(got));
  }
  return true;
}

[[noreturn]] void execIn(const std::string& folder, const std::vector<std::string>& arguments) {
  if (chdir(folder.c_str()) != 0) {
    _exit(126);
  }
  // The pointers borrow the text of `arguments`, which must stay alive until execvp replaces the
  // process. The closing null marks the end of the list for execvp.
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when execvp fails. _exit, unlike exit, leaves alone the stdio buffers and exit
  // handlers the child copied from its parent, so pending output is not printed twice.
  _exit(127);
}

}  // namespace

void fail(std::string_view what) {
  std::fprintf(stderr, "benchmark: %.*s\n", static_cast<int>(what.size()), what.data());
  std::exit(1);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    fail("cannot read " + path);
  }
  // Copying the stream until it ends needs no size beforehand, which matters for files under
  // /proc, as they report a size of 0.
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, std::string_view content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  // The stream buffers what it is given, so a full disk may show only at the flush.
  if (!file.flush()) {
    fail("cannot write " + path);
  }
}

GameFolder::GameFolder(std::optional<std::string_view> saveFile) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp needs the six X at the very end and overwrites them
  // in place, so path_ then holds the real name.
  path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tallowmere-bench-XXXXXX";
  if (mkdtemp(path_.data()) == nullptr) {
    fail("cannot make a folder for the game");
  }
  writeFile(file("title.txt"), readFile(TITLE_CARD_FILE));
  if (saveFile) {
    writeFile(file("savefile.txt"), *saveFile);
  }
}

GameFolder::~GameFolder() {
  // rmdir removes only an empty folder, so the files go first. unlink does not remove directories,
  // so the folder is meant to hold plain files only.
  if (DIR* folder = opendir(path_.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      const std::string_view name(entry->d_name);
      if (name != "." && name != "..") {
        unlink(file(name).c_str());
      }
    }
    closedir(folder);
  }
  rmdir(path_.c_str());
}

std::string GameFolder::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

PtyProcess forkInPty() {
  winsize size{};
  size.ws_row = PTY_ROWS;
  size.ws_col = PTY_COLUMNS;
  PtyProcess process;
  process.pid = forkpty(&process.master, nullptr, nullptr, &size);
  if (process.pid < 0) {
    fail("forkpty failed");
  }
  return process;
}

PtyProcess startInPty(const std::string& program, const std::string& folder) {
  const PtyProcess process = forkInPty();
  // Both processes return from forkInPty. The child goes into execIn and never comes back, so only
  // the parent reaches the return below.
  if (process.pid == 0) {
    execIn(folder, {program});
  }
  return process;
}

void drainFor(int master, std::chrono::milliseconds limit, std::string* seen) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    // The cast cuts fractions off: with 0.4 ms left it gives 0, and poll would return at once,
    // again and again. The minimum of 1 ms keeps the loop from spinning, and keeps a negative
    // wait, which means forever, away from poll.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (!readSome(master, std::max(left, std::chrono::milliseconds(1)), seen)) {
      return;
    }
  }
}

bool drainUntilQuietAfter(int master, std::string_view text, std::chrono::milliseconds limit,
                          std::string* seen) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    // Success takes a full QUIET without output while `seen` ends with `text`. Text followed by
    // more output does not count, and text already in `seen` at the call does. `seen` must not be
    // null here, and the last wait may run past `limit` by up to 300 ms.
    const std::size_t before = seen->size();
    if (!readSome(master, QUIET, seen)) {
      return false;
    }
    if (seen->size() == before && seen->ends_with(text)) {
      return true;
    }
  }
  return false;
}

void typeInto(int master, std::string_view keys) {
  if (::write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    fail("cannot type into the terminal");
  }
}

rusage waitFor(pid_t pid, int* status) {
  rusage usage{};
  int ended = 0;
  // wait4 reaps the child and reports the use of that child alone, where getrusage would add up
  // all children waited for. A signal can interrupt the wait, which then starts again.
  while (wait4(pid, &ended, 0, &usage) < 0) {
    if (errno != EINTR) {
      fail("wait4 failed");
    }
  }
  if (status != nullptr) {
    *status = ended;
  }
  return usage;
}

rusage runOnFiles(const std::vector<std::string>& arguments, const std::string& folder,
                  const std::string& inputFile, int* status) {
  const pid_t pid = fork();
  if (pid < 0) {
    fail("fork failed");
  }
  if (pid == 0) {
    // Opened before execIn changes the folder, so a relative `inputFile` is looked up from the
    // caller's folder.
    const int input = ::open(inputFile.c_str(), O_RDONLY);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    if (input < 0 || nowhere < 0 || dup2(input, STDIN_FILENO) < 0 ||
        dup2(nowhere, STDOUT_FILENO) < 0 || dup2(nowhere, STDERR_FILENO) < 0) {
      _exit(126);
    }
    execIn(folder, arguments);
  }
  return waitFor(pid, status);
}

long long cpuNanos(pid_t pid) {
  // The scheduler's own count, to the nanosecond, where the kernel keeps it.
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long onCpu = 0;
  if (schedstat >> onCpu) {
    return onCpu;
  }
  // Otherwise user and system time from stat, in clock ticks.
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  // The program's name stands in brackets and may hold spaces or brackets itself, so counting
  // starts behind the last one. In "7 (a b) S 1" the rest begins at "S", which is field 3; hence
  // the loop starts at 3.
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
  // Multiplying first keeps the fraction: 3 user and 2 system ticks at 100 a second give
  // 50,000,000 ns, where dividing first would give 0.
  return (userTicks + systemTicks) * NANOS_PER_SECOND / sysconf(_SC_CLK_TCK);
}

long voluntarySwitches(pid_t pid) {
  std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  constexpr std::string_view KEY = "voluntary_ctxt_switches:";
  while (std::getline(status, line)) {
    // Matching at the start of the line passes over "nonvoluntary_ctxt_switches:", which holds the
    // same words. stol skips the blank before the number.
    if (line.starts_with(KEY)) {
      return std::stol(line.substr(KEY.size()));
    }
  }
  return 0;
}

}  // namespace tallowmere::bench
