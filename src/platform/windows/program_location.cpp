// Where the running program lies, from the module Windows loaded it from.
#include "platform/windows/program_location.h"

#include <windows.h>

#include <string>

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

}  // namespace tallowmere
