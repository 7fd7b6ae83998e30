// The durable replace on POSIX: a temporary file beside the old one, written,
// fsynced and closed with every result checked, renamed over it, and the
// folder synced so that the rename itself survives a power cut.
#include "files/durable_file.h"

#include "platform/posix/write_all.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace tallowmere {
namespace {

// Takes the folder's lock, waiting a moment for another game's save to end.
// A game held still half-way (Ctrl-Z) does not hold this one up for ever:
// then this save fails, and says so. Where the folder cannot be locked (some
// network file systems), the save goes on unguarded.
bool lockFolder(int folderFd) {
  constexpr int TRIES = 200;
  for (int tries = 0; tries < TRIES; ++tries) {
    if (flock(folderFd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

Replaced replaceFileDurably(const char* path, std::string_view content) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // One temporary name per file: a save killed half-way leaves at most this
  // one file, which the next save empties and uses. Two games saving in one
  // folder take turns by a lock on the folder, which the system lets go
  // however a game ends; each leaves a whole checkpoint, the last one
  // winning.
  const std::string temporary = std::string(path) + ".saving";
  const int folderFd =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0 && !lockFolder(folderFd)) {
    close(folderFd);
    return {false, std::strerror(EWOULDBLOCK)};
  }
  // Never truncate the old file in place: a crash half-way would lose it. A
  // rename over a symbolic link replaces the link, never what it points to.
  // The new file takes the old one's permissions.
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  struct stat old {};
  bool saved = fd >= 0 && (stat(path, &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0) &&
               writeAll(fd, content) && fsync(fd) == 0;
  int error = errno;
  if (fd >= 0 && close(fd) != 0 && saved) {
    saved = false;
    error = errno;
  }
  if (saved && std::rename(temporary.c_str(), path) != 0) {
    saved = false;
    error = errno;
  }
  if (!saved && fd >= 0) {
    unlink(temporary.c_str());
  }
  // The rename is an entry of the folder: only once the folder is synced
  // does a power cut no longer bring the old checkpoint back. A file system
  // that cannot sync a folder keeps the file as safe as it can.
  if (folderFd >= 0) {
    if (saved) {
      fsync(folderFd);
    }
    flock(folderFd, LOCK_UN);
    close(folderFd);
  }
  return {saved, saved ? std::string() : std::strerror(error)};
}

}  // namespace tallowmere
