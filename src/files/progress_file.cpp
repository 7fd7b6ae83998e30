// The progress file: one number, read once at start-up and replaced whole
// after every finished stage.
#include "files/progress_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/file.h"

namespace tallowmere {
namespace {

constexpr const char* PROGRESS_FILE = "savefile.txt";

// Reads a number the way "%d" does: white space, a sign, digits, and the rest
// ignored. Nothing readable gives 0; a number too large for an int gives the
// nearest int, which is no checkpoint the game knows.
int readNumber(std::FILE* file) {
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

}  // namespace

Progress readProgress(const std::filesystem::path& folder) {
  // Only a file that is not there means a new game: any other failure, of
  // the open or of a read, may hide the player's progress.
  const File file(std::fopen((folder / PROGRESS_FILE).string().c_str(), "r"));
  if (!file) {
    return {0, errno == ENOENT ? std::string() : std::strerror(errno)};
  }
  const int level = readNumber(file.get());
  if (std::ferror(file.get()) != 0) {
    return {0, std::strerror(errno)};
  }
  return {level, {}};
}

bool isCheckpoint(int level) {
  return level >= FROM_THE_START && level <= CAR_DONE;
}

Replaced writeProgress(const std::filesystem::path& folder, int level) {
  return replaceFileDurably((folder / PROGRESS_FILE).string().c_str(), std::to_string(level));
}

}  // namespace tallowmere
