// Where the running program lies, from the module Windows loaded it from,
// and the title card's folders from it.
#include "platform/windows/program_location.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tallowmere {

std::filesystem::path programFolder() {
  // A long path may not fit at first: GetModuleFileNameW fills the buffer
  // to the brim then, and a bigger one is tried.
  for (DWORD size = MAX_PATH; size <= 32'768; size *= 2) {
    std::wstring name(size, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), size);
    if (length == 0) {
      return {};
    }
    if (length < size) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
  }
  return {};
}

std::vector<std::filesystem::path> titleCardFolders(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) {
    return {std::filesystem::path()};
  }
  return {std::filesystem::path(), programFolder};
}

}  // namespace tallowmere
