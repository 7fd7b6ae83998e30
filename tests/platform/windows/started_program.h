// A Windows program started for a test.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace tallowmere::testing {

// Starts `program` with `arguments` after its quoted name, and returns its
// process and thread, or null handles with GetLastError() telling why. Now
// and then Wine loses a new process while it is still starting it, before
// any of the program has run: CreateProcessW then says ERROR_INTERNAL_ERROR.
// Such a start is made again, a few times at the most, so a program that
// cannot start still fails every time.
inline PROCESS_INFORMATION startProgram(const std::filesystem::path& program,
                                        const std::wstring& arguments, STARTUPINFOW startup,
                                        BOOL inheritHandles) {
  constexpr int TRIES = 3;
  PROCESS_INFORMATION process{};
  for (int tried = 0; tried < TRIES; ++tried) {
    std::wstring commandLine = L"\"" + program.wstring() + L"\"" + arguments;
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, inheritHandles, 0,
                       nullptr, nullptr, &startup, &process) != 0 ||
        GetLastError() != ERROR_INTERNAL_ERROR) {
      break;
    }
  }
  return process;
}

}  // namespace tallowmere::testing
