// The durable replace in the page: the new content goes to a temporary file
// renamed over the old one in the play folder, and the folder is then stored
// in the browser's IndexedDB in one transaction, which keeps either all of the
// new content or none of it. The game goes on only once the browser has it.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "files/durable_file.h"

namespace tallowmere {
namespace {

// clang-format off
// Stores the play folder in the browser; 0 once it has it, else the error
// (the file system's own, no space for a browser whose storage is full, an
// input or output error for anything else). Without IndexedDB the play
// folder is not the browser's store: nothing is kept, as the page said
// before play, and there is nothing more to tell.
EM_ASYNC_JS(int, storeKeptFiles, (int noSpace, int inputOutput), {
  if (FS.lookupPath(FS.cwd()).node.mount.type !== IDBFS) {
    return 0;
  }
  return await new Promise(function(resolve) {
    FS.syncfs(false, function(error) {
      if (!error) {
        resolve(0);
      } else if (typeof error.errno === 'number') {
        resolve(error.errno);
      } else {
        resolve(error.name === 'QuotaExceededError' ? noSpace : inputOutput);
      }
    });
  });
});
// clang-format on

// On the page the one place things are kept is the browser's storage, and
// its reasons are the player's words for it: full, or failed. (The C
// library's texts for every system error would weigh more than the page's
// own script.)
Replaced failed(int error) {
  return {false,
          error == ENOSPC ? "the browser's storage is full" : "the browser's storage failed"};
}

}  // namespace

Replaced replaceFileDurably(const char* path, std::string_view content) {
  const std::string tempName = std::string(path) + ".new";
  std::FILE* file = std::fopen(tempName.c_str(), "wb");
  if (file == nullptr) {
    return failed(errno);
  }
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0;
  int error = written ? 0 : errno;
  const bool closed = std::fclose(file) == 0;
  if (written && !closed) {
    error = errno;
  }
  if (written && closed) {
    if (std::rename(tempName.c_str(), path) == 0) {
      const int stored = storeKeptFiles(ENOSPC, EIO);
      return stored == 0 ? Replaced{true, {}} : failed(stored);
    }
    error = errno;
  }
  std::remove(tempName.c_str());
  return failed(error);
}

}  // namespace tallowmere
