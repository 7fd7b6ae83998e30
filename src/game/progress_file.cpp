// The progress file: one number, read once at start-up and replaced whole
// after every finished stage.
#include "game/progress_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"

namespace tallowmere {
namespace {

constexpr const char* SAVE_FILE = "savefile.txt";
// A new checkpoint is written beside the old one first, then renamed over it.
constexpr const char* SAVE_TEMPLATE = "savefile.txt.XXXXXX";
constexpr std::string_view RESUME_QUESTION = "Would you like to load your progress? (Type Y or N)";
constexpr std::string_view RESUMED = "Loaded successfully";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads a number the way "%d" does: white space, a sign, digits, and the rest
// ignored. Nothing readable gives 0; a number too large for an int gives the
// nearest int, which is no checkpoint the game knows.
int readCheckpoint(std::FILE* file) {
  int c = std::getc(file);
  while (c != EOF && std::isspace(c) != 0) {
    c = std::getc(file);
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = std::getc(file);
  }
  long long magnitude = 0;
  bool outOfRange = false;
  while (c != EOF && std::isdigit(c) != 0) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) {
      outOfRange = true;
      magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    c = std::getc(file);
  }
  if (negative) {
    return static_cast<int>(-magnitude);  // INT_MIN at the most
  }
  return outOfRange || magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

// Asks until the player answers with Y, y, N or n; one character is one
// answer. Returns the answer, or 0 when the input has ended.
int askToResume() {
  while (true) {
    printLine(RESUME_QUESTION);
    const int answer = readChar();
    if (answer == END_OF_INPUT) {
      return 0;
    }
    clearScreen();
    if (answer == 'Y' || answer == 'y' || answer == 'N' || answer == 'n') {
      return answer;
    }
  }
}

// The mode a new save file gets: that of the file it replaces, else the
// usual one for a new file.
mode_t saveFileMode() {
  struct stat existing {};
  if (stat(SAVE_FILE, &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int loadLevel() {
  int level = 0;
  const File file(std::fopen(SAVE_FILE, "r"));
  if (!file) {
    return 0;
  }
  level = readCheckpoint(file.get());
  if (level == 0) {
    return 0;
  }
  const int answer = askToResume();
  if (answer == 0) {
    quitGame();
    return 0;
  }
  if (answer == 'Y' || answer == 'y') {
    printLine(RESUMED);
    return level;
  }
  return 0;
}

void saveLevel(int level) {
  // Never truncate the old checkpoint in place: a crash or a full disk
  // half-way would lose it. Write a new file, make sure it is on disk, then
  // swap it in with one rename; on any failure the old file stays as it was.
  std::string tempName = SAVE_TEMPLATE;
  const int fd = mkstemp(tempName.data());
  if (fd < 0) {
    return;
  }
  const bool written =
      fchmod(fd, saveFileMode()) == 0 && writeAll(fd, std::to_string(level)) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || std::rename(tempName.c_str(), SAVE_FILE) != 0) {
    unlink(tempName.c_str());
  }
}

}  // namespace tallowmere
