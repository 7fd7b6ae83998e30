// Where the running program lies, so the game can find the title card that
// came with it.
#pragma once

#include <filesystem>

namespace tallowmere {

// The folder holding the running program, as Windows loaded it; empty when
// it cannot be told.
std::filesystem::path programFolder();

}  // namespace tallowmere
