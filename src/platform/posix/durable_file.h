// The two halves of the durable replace on POSIX, apart so that a test can
// hold a save between them, where a game is while it writes its file.
#pragma once

#include <string>
#include <string_view>

namespace tallowmere {

// Creates a temporary file beside `path` and takes the lock that keeps other
// games' cleanups off it while it is written; returns its descriptor and sets
// `tempName`, or returns -1 with errno saying why.
int createTemporaryFile(const char* path, std::string* tempName);

enum class Finished {
  SAVED,           // `path` has the content
  FAILED,          // `path` is as it was
  TEMPORARY_GONE,  // as it was: another game's cleanup took the temporary file
};

// Writes `content` to the temporary file, syncs and closes it, and renames it
// over `path`; the temporary file is removed on any failure, and errno then
// says what failed.
Finished finishTemporaryFile(int fd, const std::string& tempName, const char* path,
                             std::string_view content);

}  // namespace tallowmere
