// The durable replace in the page: the new content goes to a temporary file
// renamed over the old one in the play folder, and the folder is then stored
// in the browser's IndexedDB in one transaction, which keeps either all of the
// new content or none of it. The game goes on only once the browser has it.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "files/durable_file.h"

namespace tallowmere {
namespace {

// clang-format off
// Without IndexedDB the play folder is not the browser's store, and nothing
// is kept.
EM_ASYNC_JS(int, storeKeptFiles, (), {
  if (FS.lookupPath(FS.cwd()).node.mount.type !== IDBFS) {
    return 0;
  }
  return await new Promise(function(resolve) {
    FS.syncfs(false, function(error) { resolve(error ? 0 : 1); });
  });
});
// clang-format on

}  // namespace

bool replaceFileDurably(const char* path, std::string_view content) {
  const std::string tempName = std::string(path) + ".new";
  std::FILE* file = std::fopen(tempName.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(tempName.c_str(), path) != 0) {
    std::remove(tempName.c_str());
    return false;
  }
  return storeKeptFiles() != 0;
}

}  // namespace tallowmere
