// The durable replace on POSIX: a temporary file in the same folder, written,
// fsynced and closed with every result checked, then renamed over the old one,
// and the folder synced so that the rename itself survives a power cut.
#include "files/durable_file.h"

#include "platform/posix/durable_file.h"
#include "platform/posix/write_all.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// A lock on a whole file, of the kind fcntl sets: the system lets it go when
// the process that holds it ends, however it ends, and a network file system
// shares it through its lock service.
struct flock wholeFileLock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however long it grows
  return lock;
}

// Removes the temporary file `name` in `folder` if no game is writing it: a
// game holds a write lock on its temporary file from just after creating it
// until it closes it, just before the rename, so a file that can be locked
// here is one whose game was killed (or one in that last moment, which its
// save meets by saving again). A lock, not the file's age, because a game
// stopped with Ctrl-Z or slowed down mid-save keeps its lock however long it
// waits, and the clocks of a shared folder's machines need not agree. A file
// that cannot be locked (being written, or on a file system without locks)
// stays: a stray file is better than another game's lost save.
void removeIfAbandoned(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  struct flock lock = wholeFileLock(F_RDLCK);
  struct stat opened {};
  struct stat named {};
  // Still the same file under that name once locked: it was not renamed into
  // place, and its name was not given to a new one, in the meantime.
  if (fcntl(fd, F_SETLK, &lock) == 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
      fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
      named.st_ino == opened.st_ino) {
    unlinkat(folder, name, 0);
  }
  close(fd);  // lets the lock go
}

// A save killed between creating its temporary file and the rename leaves
// the file behind; the next save clears it. Only regular files of exactly
// the temporary name of this file, in its own folder, are touched, and only
// those no running game is writing: two games may save in one folder at once.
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
      removeIfAbandoned(dirfd(folder.get()), entry->d_name);
    }
  }
}

// Takes the write lock on a new temporary file, waiting while another game's
// cleanup holds it for a moment. That cleanup may have removed the file
// between its creation and the lock, which the lock cannot prevent: then the
// file has no name any more, and the caller makes another. Without locks on
// this file system the save goes on unlocked.
enum class Locked { YES, REMOVED_MEANWHILE, FAILED };

Locked lockTemporary(int fd) {
  struct flock lock = wholeFileLock(F_WRLCK);
  while (fcntl(fd, F_SETLKW, &lock) != 0) {
    if (errno != EINTR) {
      return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP ? Locked::YES
                                                                       : Locked::FAILED;
    }
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0) {
    return Locked::FAILED;
  }
  return opened.st_nlink == 0 ? Locked::REMOVED_MEANWHILE : Locked::YES;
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

}  // namespace

int createTemporaryFile(const char* path, std::string* tempName) {
  // Never truncate the old file in place: a crash half-way would lose it. A
  // rename over a symbolic link replaces the link, never what it points to.
  constexpr int ATTEMPTS = 10;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    *tempName = path;
    *tempName += TEMPORARY_INFIX;
    tempName->append(RANDOM_LETTERS, 'X');
    const int fd = mkstemp(tempName->data());
    if (fd < 0) {
      return -1;
    }
    const Locked locked = lockTemporary(fd);
    if (locked == Locked::YES) {
      return fd;
    }
    if (locked == Locked::FAILED) {
      const int error = errno;
      unlink(tempName->c_str());
      close(fd);
      errno = error;
      return -1;
    }
    close(fd);  // removed meanwhile: another name
  }
  // Another game's cleanup took every one: the folder is too busy to save in.
  errno = EAGAIN;
  return -1;
}

Finished finishTemporaryFile(int fd, const std::string& tempName, const char* path,
                             std::string_view content) {
  const Place place = placeOf(path);
  const bool written =
      fchmod(fd, replacementMode(path)) == 0 && writeAll(fd, content) && fsync(fd) == 0;
  int error = written ? 0 : errno;
  const bool closed = close(fd) == 0;
  if (written && !closed) {
    error = errno;
  }
  if (written && closed) {
    if (std::rename(tempName.c_str(), path) == 0) {
      syncFolder(place.folder);
      return Finished::SAVED;
    }
    error = errno;
  }
  // The close let the lock go: in the moment before the rename, another
  // game's cleanup may have taken the file for a leftover.
  const bool gone = written && closed && error == ENOENT;
  unlink(tempName.c_str());
  errno = error;
  return gone ? Finished::TEMPORARY_GONE : Finished::FAILED;
}

Replaced replaceFileDurably(const char* path, std::string_view content) {
  removeLeftovers(placeOf(path));
  // A temporary file taken by another game's cleanup is made and written
  // again; that cleanup has nothing more to take the second time but by the
  // same narrow chance.
  constexpr int ATTEMPTS = 10;
  int error = EAGAIN;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    std::string tempName;
    const int fd = createTemporaryFile(path, &tempName);
    if (fd < 0) {
      error = errno;
      break;
    }
    const Finished finished = finishTemporaryFile(fd, tempName, path, content);
    if (finished == Finished::SAVED) {
      return {true, {}};
    }
    error = errno;
    if (finished == Finished::FAILED) {
      break;
    }
  }
  return {false, std::strerror(error)};
}

}  // namespace tallowmere
