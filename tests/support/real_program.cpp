// Starting the program on a pseudo-terminal, pipes or files, and reading
// its output against deadlines.
#include "support/real_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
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
  // On a terminal, a session of its own with it as its controlling terminal.
  if ((how.terminal >= 0 && (setsid() < 0 || ioctl(how.terminal, TIOCSCTTY, 0) < 0)) ||
      dup2(how.input, STDIN_FILENO) < 0 || dup2(how.output, STDOUT_FILENO) < 0 ||
      dup2(how.errors, STDERR_FILENO) < 0 || chdir(how.folder) != 0) {
    _exit(126);
  }
  if (close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd < 1024; ++fd) {
      close(fd);
    }
  }
  // The game must see the signals as a player's shell gives them, whatever
  // the test runner ignores or blocks: each with its default action, but for
  // those the command asks to start ignored.
  const std::vector<int>& ignored = how.command->ignoredSignals;
  for (int signal = 1; signal < NSIG; ++signal) {
    // Fails harmlessly for KILL and STOP.
    std::signal(signal, std::find(ignored.begin(), ignored.end(), signal) == ignored.end()
                            ? SIG_DFL
                            : SIG_IGN);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // The screen the tests expect (see Command), and no session bus: a screen
  // reader on the tester's own desktop would give the game plain lines.
  std::vector<Variable> variables = {
      {"TERM", "xterm-256color"},
      {"NO_COLOR", nullptr},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tallowmere-test-bus"}};
  variables.insert(variables.end(), how.command->environment.begin(),
                   how.command->environment.end());
  for (const Variable& variable : variables) {
    variable.value != nullptr ? setenv(variable.name, variable.value, 1) : unsetenv(variable.name);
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
  return std::filesystem::exists(path) ? std::optional(readFile(path)) : std::nullopt;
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
  const auto handOver = [&handedOver](int fd) {
    handedOver.push_back(fd);
    return fd;
  };
  const bool onTerminal = streams != Streams::PIPES && streams != Streams::FILES;
  const bool inputFromFile = streams == Streams::FILES || streams == Streams::FILE_TO_TERMINAL;

  if (onTerminal) {
    int master = -1;
    const winsize size{TERMINAL_ROWS, TERMINAL_COLUMNS, 0, 0};
    // The terminal starts with the system's usual modes: line mode, echo,
    // signal keys, a newline shown as carriage return and line feed.
    checked(openpty(&master, &terminal_, nullptr, nullptr, &size), "openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    setNonBlocking(master);
    modesAtStart_ = modes();
    how.terminal = how.input = how.output = how.errors = terminal_;
    input_ = outputFd_ = master;
  }
  if (streams == Streams::PIPES || streams == Streams::TERMINAL_TO_PIPE) {
    int fromGame[2];
    checked(pipe2(fromGame, O_CLOEXEC), "pipe2");
    how.output = handOver(fromGame[1]);
    outputFd_ = fromGame[0];
    setNonBlocking(outputFd_);
  }
  if (streams == Streams::PIPES) {
    int toGame[2];
    checked(pipe2(toGame, O_CLOEXEC), "pipe2");
    how.input = handOver(toGame[0]);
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
    how.input = handOver(checked(open(inputPath.c_str(), O_RDONLY | O_CLOEXEC), "open"));
    input_ = -1;  // a keyboard, if there is one, is not the game's input
  }
  if (streams == Streams::FILES) {
    how.output = handOver(openForWriting(folder.beside("output.txt")));
  }
  if (!fromTerminal(streams)) {
    how.errors = handOver(openForWriting(folder.beside("errors.txt")));
  }

  if (onTerminal && !inputFromFile && !input.empty()) {
    // Typed ahead: once the terminal echoes the keys, they wait in its input
    // queue for whatever reads them first.
    type(input);
    pollfd echoed{input_, POLLIN, 0};
    if (::poll(&echoed, 1, static_cast<int>(deadline_.count())) <= 0) {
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
    waitpid(pid_, nullptr, 0);  // no handler here, so no signal cuts it short
  }
  for (const int fd : {input_, outputFd_ != input_ ? outputFd_ : -1, terminal_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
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

// Reads whatever output is waiting, after waiting up to `timeoutMs` for some
// (poll passes over a closed output, and only waits). Returns whether
// anything came.
bool GameProcess::pump(int timeoutMs) {
  pollfd ready{outputFd_, POLLIN, 0};
  if (::poll(&ready, 1, timeoutMs) <= 0) {
    return false;
  }
  bool got = false;
  char chunk[65536];
  while (true) {
    // The descriptor does not block, so no signal cuts a read short.
    const ssize_t count = ::read(outputFd_, chunk, sizeof chunk);
    if (count <= 0) {
      if (count == 0 || errno == EIO) {
        // The pipe's writers are all gone: nothing more will ever come.
        if (outputFd_ != input_) {
          close(outputFd_);
        }
        outputFd_ = -1;
      }
      return got;
    }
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
  }
}

bool GameProcess::ended() {
  if (!reaped_ && wait4(pid_, &status_, WNOHANG, &usage_) == pid_) {
    reaped_ = true;
    // What is left. A terminal may still be moving the last bytes across
    // when the program is already gone, which one short wait takes in.
    while (pump(0)) {
    }
    if (fromTerminal(streams_) && pump(SLICE_MS)) {
      while (pump(0)) {
      }
    }
    if (streams_ == Streams::FILES) {
      output_ = readFile(folder_.beside("output.txt"));
    }
  }
  return reaped_;
}

bool GameProcess::readUntil(const std::function<bool()>& done, std::chrono::milliseconds span) {
  const auto limit = Clock::now() + span;
  while (!done()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - Clock::now()).count();
    if (left <= 0 || ended()) {
      return done();
    }
    pump(static_cast<int>(std::min<long long>(left, SLICE_MS)));
  }
  return true;
}

std::optional<std::size_t> GameProcess::waitFor(std::string_view text, std::size_t from) {
  std::size_t found = std::string::npos;
  const auto seen = [&] {
    found = output_.find(text, from);
    return found != std::string::npos;
  };
  return readUntil(seen, deadline_) ? std::optional(found + text.size()) : std::nullopt;
}

bool GameProcess::waitForQuiet() {
  std::size_t seen = output_.size();
  auto lastOutput = Clock::now();
  return readUntil(
      [&] {
        if (output_.size() != seen) {
          seen = output_.size();
          lastOutput = Clock::now();
        }
        return reaped_ || Clock::now() - lastOutput >= QUIET;
      },
      deadline_);
}

void GameProcess::readFor(std::chrono::milliseconds span) {
  readUntil([] { return false; }, span);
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
  // Once asleep, all it wrote is on its way; the terminal hands it over.
  const bool waits =
      readUntil([&] { return output_.size() > from && waitsForInput(pid_); }, deadline_);
  while (waits && pump(SLICE_MS)) {
  }
  return waits;
}

void GameProcess::resize(unsigned short columns) {
  const winsize size{TERMINAL_ROWS, columns, 0, 0};
  checked(ioctl(input_, TIOCSWINSZ, &size), "ioctl");
}

std::optional<int> GameProcess::waitForExit() {
  return readUntil([this] { return reaped_; }, deadline_) ? std::optional(status_) : std::nullopt;
}

bool GameProcess::hold() {
  // A stop comes at once: SIGSTOP cannot be caught. WNOWAIT leaves an end
  // that came first for ended() to take.
  siginfo_t info{};
  return !reaped_ && kill(pid_, SIGSTOP) == 0 &&
         waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED | WEXITED | WNOWAIT) == 0 &&
         info.si_code == CLD_STOPPED;
}

void GameProcess::release() {
  kill(pid_, SIGCONT);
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

bool waitsHidden() {
  static const bool hidden = [] {
    // A program that waits for input until it is killed.
    const GameFolder folder;
    const GameProcess child(Streams::PIPES, "cat", folder);
    std::ifstream call("/proc/" + std::to_string(child.pid()) + "/syscall");
    std::string first;
    return !(call >> first);
  }();
  return hidden;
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

}  // namespace tallowmere::e2e
