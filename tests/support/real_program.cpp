// Starting the program on a pseudo-terminal, pipes or files, and reading
// its output against deadlines.
#include "support/real_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/posix/write_all.h"

namespace tallowmere::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Output that has not grown for this long has stopped.
constexpr auto QUIET = std::chrono::milliseconds(300);
constexpr int SLICE_MS = 10;
constexpr std::size_t TAIL_SIZE = 400;
constexpr unsigned short TERMINAL_ROWS = 24;
constexpr unsigned short TERMINAL_COLUMNS = 80;
constexpr char ESCAPE = '\x1b';

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

int checked(int result, const char* what) {
  if (result < 0) {
    fail(what);
  }
  return result;
}

void setNonBlocking(int fd) {
  const int flags = checked(fcntl(fd, F_GETFL), "fcntl");
  checked(fcntl(fd, F_SETFL, flags | O_NONBLOCK), "fcntl");
}

int openForWriting(const std::filesystem::path& path) {
  return checked(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), "open");
}

// A test runner may start the tests with a standard stream closed; the
// streams made for the game must then not land on 0, 1 or 2, where handing
// them over to the game would keep them marked to close on exec.
void keepStandardStreamsTaken() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) < 0) {
      fail("open /dev/null");
    }
  }
}

// What the child does between fork and exec (the tests run on one thread).
struct Launch {
  const Command* command;
  const char* folder;
  int input = -1;
  int output = -1;
  int errors = -1;
  int terminal = -1;  // becomes the controlling terminal when there is one
};

[[noreturn]] void becomeGame(const Launch& how) {
  if (how.terminal >= 0) {
    // A session of its own with the terminal as its controlling terminal.
    if (setsid() < 0 || ioctl(how.terminal, TIOCSCTTY, 0) < 0) {
      _exit(126);
    }
  }
  if (dup2(how.input, STDIN_FILENO) < 0 || dup2(how.output, STDOUT_FILENO) < 0 ||
      dup2(how.errors, STDERR_FILENO) < 0) {
    _exit(126);
  }
  if (close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd < 1024; ++fd) {
      close(fd);
    }
  }
  if (chdir(how.folder) != 0) {
    _exit(126);
  }
  // The game must see the signals as a player's shell gives them, whatever
  // the test runner ignores or blocks: each with its default action, but for
  // those the command asks to start ignored.
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    const std::vector<int>& ignored = how.command->ignoredSignals;
    action.sa_handler =
        std::find(ignored.begin(), ignored.end(), signal) == ignored.end() ? SIG_DFL : SIG_IGN;
    sigaction(signal, &action, nullptr);  // fails harmlessly for KILL and STOP
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("NO_COLOR");
  // No session bus: a screen reader on the tester's own desktop would give
  // the game plain lines.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallowmere-test-bus", 1);
  for (const Variable& variable : how.command->environment) {
    if (variable.value != nullptr) {
      setenv(variable.name, variable.value, 1);
    } else {
      unsetenv(variable.name);
    }
  }
  // A game killed by SIGQUIT leaves no core file behind.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (how.command->inProcess) {
    _exit(how.command->inProcess());
  }
  std::vector<char*> argv;
  for (const std::string& argument : how.command->arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  if (argv.front() != nullptr) {
    execvp(argv.front(), argv.data());
  }
  _exit(127);
}

bool fromTerminal(Streams streams) {
  return streams == Streams::TERMINAL || streams == Streams::FILE_TO_TERMINAL;
}

}  // namespace

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!file.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

GameFolder::GameFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "tallowmere-e2e-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) {
    fail("mkdtemp");
  }
  root_ = name;
  play_ = root_ / "play";
  std::filesystem::create_directory(play_);
  std::filesystem::copy_file(TITLE_CARD_FILE, play_ / "title.txt");
}

GameFolder::~GameFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void GameFolder::write(std::string_view name, std::string_view content) const {
  writeFile(play_ / name, content);
}

std::optional<std::string> GameFolder::read(std::string_view name) const {
  const std::filesystem::path path = play_ / name;
  if (!std::filesystem::exists(path)) {
    return std::nullopt;
  }
  return readFile(path);
}

GameProcess::GameProcess(Streams streams, const char* program, const GameFolder& folder,
                         std::string_view input)
    : GameProcess(streams, Command{{program}, {}, {}, {}}, folder, input) {}

GameProcess::GameProcess(Streams streams, const Command& command, const GameFolder& folder,
                         std::string_view input)
    : streams_(streams), folder_(folder) {
  // A write to the pipe of a game that has already ended must fail, not end
  // the test run.
  std::signal(SIGPIPE, SIG_IGN);
  keepStandardStreamsTaken();
  const std::string playFolder = folder.play().string();
  Launch how{&command, playFolder.c_str()};
  // Every descriptor the child is given, closed here once it has them.
  std::vector<int> handedOver;
  const bool onTerminal = streams != Streams::PIPES && streams != Streams::FILES;
  const bool inputFromFile = streams == Streams::FILES || streams == Streams::FILE_TO_TERMINAL;

  if (onTerminal) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = TERMINAL_ROWS;
    size.ws_col = TERMINAL_COLUMNS;
    // The terminal starts with the system's usual modes: line mode, echo,
    // signal keys, a newline shown as carriage return and line feed.
    checked(openpty(&master, &slave, nullptr, nullptr, &size), "openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    terminal_ = slave;
    setNonBlocking(master);
    modesAtStart_ = modes();
    how.terminal = slave;
    how.input = slave;
    how.output = slave;
    how.errors = slave;
    input_ = master;
    outputFd_ = master;
  }
  if (streams == Streams::PIPES || streams == Streams::TERMINAL_TO_PIPE) {
    int fromGame[2];
    checked(pipe2(fromGame, O_CLOEXEC), "pipe2");
    how.output = fromGame[1];
    handedOver.push_back(fromGame[1]);
    outputFd_ = fromGame[0];
    setNonBlocking(outputFd_);
  }
  if (streams == Streams::PIPES) {
    int toGame[2];
    checked(pipe2(toGame, O_CLOEXEC), "pipe2");
    how.input = toGame[0];
    handedOver.push_back(toGame[0]);
    input_ = toGame[1];
    // Written before the program starts, so the input is there at its first
    // look: a title screen that finds no key yet would draw its frames.
    if (std::cmp_greater(input.size(), fcntl(input_, F_GETPIPE_SZ))) {
      throw std::runtime_error("the input does not fit in the pipe before the game starts");
    }
    type(input);
  }
  if (inputFromFile) {
    const std::filesystem::path inputPath = folder.beside("input.txt");
    writeFile(inputPath, input);
    how.input = checked(open(inputPath.c_str(), O_RDONLY | O_CLOEXEC), "open");
    handedOver.push_back(how.input);
    input_ = -1;  // a keyboard, if there is one, is not the game's input
  }
  if (streams == Streams::FILES) {
    how.output = openForWriting(folder.beside("output.txt"));
    handedOver.push_back(how.output);
  }
  if (!fromTerminal(streams)) {
    how.errors = openForWriting(folder.beside("errors.txt"));
    handedOver.push_back(how.errors);
  }

  if (onTerminal && !inputFromFile && !input.empty()) {
    // Typed ahead: once the terminal echoes the keys, they wait in its input
    // queue for whatever reads them first.
    type(input);
    const auto until = deadline();
    pollfd echoed{input_, POLLIN, 0};
    while (::poll(&echoed, 1, SLICE_MS) <= 0 && Clock::now() < until) {
    }
    if ((echoed.revents & POLLIN) == 0) {
      throw std::runtime_error("the terminal did not echo the keys typed ahead");
    }
    if (streams == Streams::TERMINAL) {
      pump(0);
    }
  }
  pid_ = checked(fork(), "fork");
  if (pid_ == 0) {
    becomeGame(how);
  }
  for (const int fd : handedOver) {
    close(fd);
  }
}

GameProcess::~GameProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int ignored = 0;
    while (waitpid(pid_, &ignored, 0) < 0 && errno == EINTR) {
    }
  }
  if (input_ >= 0) {
    close(input_);
  }
  if (outputFd_ >= 0 && outputFd_ != input_) {
    close(outputFd_);
  }
  if (terminal_ >= 0) {
    close(terminal_);
  }
}

Clock::time_point GameProcess::deadline() const {
  return Clock::now() + deadline_;
}

void GameProcess::type(std::string_view keys) {
  if (input_ >= 0 && !writeAll(input_, keys)) {
    fail("write");
  }
}

void GameProcess::endInput() {
  if (streams_ == Streams::PIPES && input_ >= 0) {
    close(input_);
    input_ = -1;
  }
}

// Reads whatever output is waiting, after waiting up to `timeoutMs` for some.
// Returns whether anything came.
bool GameProcess::pump(int timeoutMs) {
  if (outputFd_ < 0) {
    ::poll(nullptr, 0, timeoutMs);  // nothing to read: only the child to watch
    return false;
  }
  pollfd ready{outputFd_, POLLIN, 0};
  if (::poll(&ready, 1, timeoutMs) <= 0) {
    return false;
  }
  bool got = false;
  char chunk[65536];
  while (true) {
    const ssize_t count = ::read(outputFd_, chunk, sizeof chunk);
    if (count > 0) {
      got = true;
      const std::string_view bytes(chunk, static_cast<std::size_t>(count));
      if (listener_) {
        listener_(bytes);
      }
      if (fromTerminal(streams_)) {
        std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(output_),
                     [](char c) { return c != '\r'; });
      } else {
        output_ += bytes;
      }
      continue;
    }
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count == 0 || errno == EIO) {
      // The pipe's writers are all gone: nothing more will ever come.
      if (outputFd_ != input_) {
        close(outputFd_);
      }
      outputFd_ = -1;
    }
    return got;
  }
}

// After the end: takes what is left. A terminal may still be moving the last
// bytes across when the program is already gone, which a read waits out.
void GameProcess::drain() {
  while (outputFd_ >= 0 && pump(0)) {
  }
  if (outputFd_ >= 0 && fromTerminal(streams_)) {
    pump(SLICE_MS);
    while (outputFd_ >= 0 && pump(0)) {
    }
  }
  if (streams_ == Streams::FILES) {
    output_ = readFile(folder_.beside("output.txt"));
  }
}

bool GameProcess::ended() {
  if (reaped_) {
    return true;
  }
  const pid_t result = wait4(pid_, &status_, WNOHANG, &usage_);
  if (result == pid_) {
    reaped_ = true;
    drain();
  }
  return reaped_;
}

std::optional<std::size_t> GameProcess::waitFor(std::string_view text, std::size_t from) {
  const auto until = deadline();
  std::size_t searchFrom = from;
  while (true) {
    const std::size_t found = output_.find(text, searchFrom);
    if (found != std::string::npos) {
      return found + text.size();
    }
    if (output_.size() >= text.size()) {
      searchFrom = std::max(searchFrom, output_.size() - text.size() + 1);
    }
    if (Clock::now() >= until || (ended() && output_.find(text, searchFrom) == std::string::npos)) {
      return std::nullopt;
    }
    pump(SLICE_MS);
  }
}

bool GameProcess::waitForQuiet() {
  const auto until = deadline();
  auto lastOutput = Clock::now();
  while (Clock::now() < until) {
    if (pump(SLICE_MS)) {
      lastOutput = Clock::now();
    } else if (Clock::now() - lastOutput >= QUIET) {
      return true;
    }
  }
  return false;
}

void GameProcess::readFor(std::chrono::milliseconds span) {
  const auto until = Clock::now() + span;
  while (Clock::now() < until && !(outputFd_ < 0 && ended())) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    pump(static_cast<int>(std::clamp<long long>(left.count(), 1, SLICE_MS * 10LL)));
  }
}

namespace {

// Whether the process `pid` sleeps waiting for its standard input: in a read
// of it, or in a poll of it beside other descriptors (as the game's terminal
// waits for keys and a resized window together) with no time limit. The
// kernel names the call a sleeping process is in: its number, then its
// arguments in hexadecimal; a poll's descriptors are read from the
// process's memory.
bool waitsForInput(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  std::ifstream call(proc + "/syscall");
  long number = -1;
  std::string first;
  std::string second;
  std::string third;
  if (!(call >> number >> first >> second >> third)) {
    return false;
  }
  if (number == SYS_read) {
    return first == "0x0";
  }
  const bool unlimited =
      (number == SYS_poll && third == "0xffffffff") || (number == SYS_ppoll && third == "0x0");
  if (!unlimited) {
    return false;
  }
  const std::uint64_t at = std::stoull(first, nullptr, 16);
  const std::uint64_t count = std::min<std::uint64_t>(std::stoull(second, nullptr, 16), 16);
  std::array<pollfd, 16> polled{};
  const int memory = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) {
    return false;
  }
  const ssize_t got = pread(memory, polled.data(), count * sizeof(pollfd), static_cast<off_t>(at));
  close(memory);
  return got == static_cast<ssize_t>(count * sizeof(pollfd)) &&
         std::any_of(polled.begin(), polled.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const pollfd& fd) { return fd.fd == 0 && (fd.events & POLLIN) != 0; });
}

}  // namespace

bool GameProcess::waitForRead(std::size_t from) {
  const auto until = deadline();
  while (Clock::now() < until && !ended()) {
    pump(1);
    if (output_.size() <= from) {
      continue;  // it has not yet taken what was typed last
    }
    if (waitsForInput(pid_)) {
      // Asleep, so all it wrote is on its way; the terminal hands it over.
      while (Clock::now() < until && pump(SLICE_MS)) {
      }
      return true;
    }
  }
  return false;
}

void GameProcess::resize(unsigned short columns) {
  winsize size{};
  size.ws_row = TERMINAL_ROWS;
  size.ws_col = columns;
  checked(ioctl(input_, TIOCSWINSZ, &size), "ioctl");
}

std::optional<int> GameProcess::waitForExit() {
  const auto until = deadline();
  while (!ended()) {
    if (Clock::now() >= until) {
      return std::nullopt;
    }
    pump(SLICE_MS);
  }
  return status_;
}

bool GameProcess::holdWhen(const std::function<bool()>& reached) {
  const auto options = static_cast<std::uintptr_t>(PTRACE_O_TRACESYSGOOD);
  if (reaped_) {
    return false;
  }
  // ptrace takes its options and signals in the place of a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  checked(static_cast<int>(ptrace(PTRACE_SEIZE, pid_, nullptr, reinterpret_cast<void*>(options))),
          "ptrace");
  traced_ = true;
  ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr);
  const auto until = deadline();
  while (Clock::now() < until) {
    int status = 0;
    const pid_t result = wait4(pid_, &status, WNOHANG | __WALL, &usage_);
    if (result == 0) {
      pump(1);  // a program that cannot write on never comes to its next call
      continue;
    }
    if (result != pid_ || !WIFSTOPPED(status)) {
      if (result == pid_) {
        status_ = status;
        reaped_ = true;
        traced_ = false;
        drain();
      }
      return false;
    }
    // Stopped between two system calls (or by the first interrupt), or on
    // the way to receiving a signal, which it then gets as usual.
    const int stopSignal = WSTOPSIG(status);
    const bool betweenCalls = stopSignal == (SIGTRAP | 0x80) || (status >> 16) == PTRACE_EVENT_STOP;
    if (betweenCalls && reached()) {
      return true;
    }
    const auto passOn = static_cast<std::uintptr_t>(betweenCalls ? 0 : stopSignal);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(passOn));
  }
  return false;
}

void GameProcess::release() {
  if (traced_) {
    ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
    traced_ = false;
  }
}

termios GameProcess::modes() const {
  termios modes{};
  if (terminal_ >= 0) {
    checked(tcgetattr(terminal_, &modes), "tcgetattr");
  }
  return modes;
}

std::string GameProcess::errors() const {
  return fromTerminal(streams_) ? std::string() : readFile(folder_.beside("errors.txt"));
}

std::string GameProcess::tail() const {
  const std::size_t start = output_.size() > TAIL_SIZE ? output_.size() - TAIL_SIZE : 0;
  return "...output ends: \"" + visible(std::string_view(output_).substr(start)) + "\"";
}

bool tracingRefused() {
  static const bool refused = [] {
    const pid_t child = fork();
    if (child == 0) {
      while (true) {
        pause();
      }
    }
    checked(child, "fork");
    const long seized = ptrace(PTRACE_SEIZE, child, nullptr, nullptr);
    const bool denied = seized < 0 && errno == EPERM;
    if (seized == 0) {
      ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    }
    kill(child, SIGKILL);
    int ignored = 0;
    while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
    }
    return denied;
  }();
  return refused;
}

std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n\n";
    } else if (c == ESCAPE) {
      shown += "\\e";
    } else if (byte < 0x20 || byte == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", byte);
      shown += code;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string firstDifference(std::string_view expected, std::string_view actual) {
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  if (e == expected.end() && a == actual.end()) {
    return {};
  }
  const auto at = static_cast<std::size_t>(e - expected.begin());
  const std::size_t start = at > 80 ? at - 80 : 0;
  std::ostringstream message;
  message << "first difference at byte " << at << " of " << expected.size() << " expected and "
          << actual.size() << " shown\nexpected: \"" << visible(expected.substr(start, 160))
          << "\"\nshown:    \"" << visible(actual.substr(start, 160)) << "\"";
  return message.str();
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) {
    return "exited with " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "wait status " + std::to_string(status);
}

std::size_t countOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace tallowmere::e2e
