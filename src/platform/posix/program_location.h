// Where the running program lies, so the game can find the title card that
// was installed with it: the folders a POSIX system looks for the card in.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tallowmere {

// The folder holding the running program, with every symbolic link resolved:
// from what the system says of the running program where it says so (Linux's
// /proc/self/exe, macOS's _NSGetExecutablePath, FreeBSD's sysctl), else from
// `argv0`. Empty when it cannot be told.
std::filesystem::path programFolder(const char* argv0);

// The same from `argv0` alone, as on a system that says nothing of the
// running program: a path (from the working folder when relative), or a bare
// name looked up in PATH as the shell did.
std::filesystem::path programFolderFromName(const char* argv0);

// The folders the title card is looked for in, in order: a player's own card
// in the working folder (an empty path, so the card is opened by its bare
// name), the one beside the program in `programFolder`, and the installed
// data folder found from it, so that a moved install still finds its card.
// With `programFolder` unknown (empty), the working folder alone.
std::vector<std::filesystem::path> titleCardFolders(const std::filesystem::path& programFolder);

// The help's title.txt entry, naming those folders.
std::string_view titleCardHelp();

}  // namespace tallowmere
