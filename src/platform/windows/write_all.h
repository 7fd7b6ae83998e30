// Writing every byte of a text to a handle, once for the Windows front end:
// the console's output and the progress file's both need it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tallowmere {

// Writes all of `text`; false when the handle takes no more.
inline bool writeAll(HANDLE handle, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    if (WriteFile(handle, text.data(), chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace tallowmere
