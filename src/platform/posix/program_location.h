// Where the running program lies, so the game can find the title card that
// was installed with it.
#pragma once

#include <filesystem>

namespace tallowmere {

// The folder holding the running program, with every symbolic link resolved:
// from /proc/self/exe where the system has it, else from `argv0` (a path, or
// a name looked up in PATH as the shell did). Empty when it cannot be told.
std::filesystem::path programFolder(const char* argv0);

}  // namespace tallowmere
