// The durable replace on POSIX: a temporary file in the same folder, written,
// fsynced and closed with every result checked, then renamed over the old one,
// and the folder synced so that the rename itself survives a power cut.
#include "files/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace tallowmere {
namespace {

// A temporary file is the file's own name, this, and six letters or digits
// that mkstemp picks: a name no player gives a file by chance.
constexpr std::string_view TEMPORARY_INFIX = ".saving-";
constexpr std::size_t RANDOM_LETTERS = 6;

// The folder `path` is in, and its name within it.
struct Place {
  std::string folder;
  std::string name;
};

Place placeOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return {".", std::string(path)};
  }
  return {slash == 0 ? "/" : std::string(path.substr(0, slash)),
          std::string(path.substr(slash + 1))};
}

bool isTemporaryOf(std::string_view candidate, std::string_view name) {
  if (candidate.size() != name.size() + TEMPORARY_INFIX.size() + RANDOM_LETTERS ||
      !candidate.starts_with(name) ||
      candidate.substr(name.size(), TEMPORARY_INFIX.size()) != TEMPORARY_INFIX) {
    return false;
  }
  for (const char c : candidate.substr(name.size() + TEMPORARY_INFIX.size())) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) {
      return false;
    }
  }
  return true;
}

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

// A save killed between creating its temporary file and the rename leaves
// the file behind; the next save clears it. Only regular files of exactly
// the temporary name of this file, in its own folder, are touched.
void removeLeftovers(const Place& place) {
  const std::unique_ptr<DIR, FolderCloser> folder(opendir(place.folder.c_str()));
  if (!folder) {
    return;
  }
  while (const dirent* entry = readdir(folder.get())) {
    if (!isTemporaryOf(entry->d_name, place.name)) {
      continue;
    }
    struct stat found {};
    if (fstatat(dirfd(folder.get()), entry->d_name, &found, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(found.st_mode)) {
      unlinkat(dirfd(folder.get()), entry->d_name, 0);
    }
  }
}

// The rename is an entry of the folder: only once the folder is synced does
// a power cut no longer bring the old checkpoint back. A file system that
// cannot sync a folder keeps the file as safe as it can.
void syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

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
  const Place place = placeOf(path);
  removeLeftovers(place);
  // Never truncate the old file in place: a crash half-way would lose it. A
  // rename over a symbolic link replaces the link, never what it points to.
  std::string tempName = path;
  tempName += TEMPORARY_INFIX;
  tempName.append(RANDOM_LETTERS, 'X');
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
  syncFolder(place.folder);
  return true;
}

}  // namespace tallowmere
