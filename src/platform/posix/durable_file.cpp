// The durable replace on POSIX: a temporary file in the same folder, written,
// fsynced and closed with every result checked, then renamed over the old one.
#include "files/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace tallowmere {
namespace {

// The mode a new file gets: that of the file it replaces, else the usual one
// for a new file.
mode_t replacementMode(const char* path) {
  struct stat existing {};
  if (stat(path, &existing) == 0 && S_ISREG(existing.st_mode)) {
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

bool replaceFileDurably(const char* path, std::string_view content) {
  // Never truncate the old file in place: a crash half-way would lose it. A
  // rename over a symbolic link replaces the link, never what it points to.
  std::string tempName = path;
  tempName += ".XXXXXX";
  const int fd = mkstemp(tempName.data());
  if (fd < 0) {
    return false;
  }
  const bool written =
      fchmod(fd, replacementMode(path)) == 0 && writeAll(fd, content) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || std::rename(tempName.c_str(), path) != 0) {
    unlink(tempName.c_str());
    return false;
  }
  return true;
}

}  // namespace tallowmere
