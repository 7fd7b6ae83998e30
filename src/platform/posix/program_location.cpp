// Finding the running program's own folder on a POSIX system, and the title
// card's folders from it.
#include "platform/posix/program_location.h"

#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#elif defined(__FreeBSD__)
#include <sys/sysctl.h>
#include <sys/types.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tallowmere {
namespace {

// Set by the build: the installed data folder, seen from the program's folder.
#ifndef TALLOWMERE_DATA_FROM_PROGRAM
#error "TALLOWMERE_DATA_FROM_PROGRAM comes from the build"
#endif

constexpr std::string_view TITLE_CARD_HELP =
    "  title.txt     the title card, looked for in the folder the game runs in,\n"
    "                then beside the program, then in the installed data folder\n"
    "                (" TALLOWMERE_DATA_FROM_PROGRAM " from the program's folder)\n";

namespace fs = std::filesystem;

// The folder of an existing program file, links resolved; empty if none.
fs::path folderOf(const fs::path& program) {
  std::error_code error;
  const fs::path real = fs::canonical(program, error);
  if (error || !fs::is_regular_file(real, error)) {
    return {};
  }
  return real.parent_path();
}

// A bare name was found by the shell in PATH: the first folder in it that
// holds an executable of that name.
fs::path searchPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) {
    return {};
  }
  std::string_view folders = path;
  while (true) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    // An empty entry stands for the working folder.
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) {
      if (fs::path found = folderOf(candidate); !found.empty()) {
        return found;
      }
    }
    if (colon == std::string_view::npos) {
      return {};
    }
    folders.remove_prefix(colon + 1);
  }
}

// The running program's file as the system itself names it, where it does;
// elsewhere (or when it cannot), empty.
fs::path runningProgram() {
#if defined(__APPLE__)
  // The first call tells the size the path needs.
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0) {
    return {};
  }
  path.resize(std::strlen(path.c_str()));
  return path;
#elif defined(__FreeBSD__)
  // The first call tells the size the path needs; -1: this process.
  const int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
  std::size_t size = 0;
  if (sysctl(name, 4, nullptr, &size, nullptr, 0) != 0) {
    return {};
  }
  std::string path(size, '\0');
  if (sysctl(name, 4, path.data(), &size, nullptr, 0) != 0) {
    return {};
  }
  path.resize(std::strlen(path.c_str()));
  return path;
#else
  // Linux, and the systems with a /proc laid out as Linux's.
  return "/proc/self/exe";
#endif
}

}  // namespace

fs::path programFolder(const char* argv0) {
  if (const fs::path running = runningProgram(); !running.empty()) {
    if (fs::path found = folderOf(running); !found.empty()) {
      return found;
    }
  }
  return programFolderFromName(argv0);
}

fs::path programFolderFromName(const char* argv0) {
  if (argv0 == nullptr || *argv0 == '\0') {
    return {};
  }
  const std::string_view name = argv0;
  if (name.find('/') != std::string_view::npos) {
    return folderOf(name);
  }
  return searchPath(name);
}

std::vector<fs::path> titleCardFolders(const fs::path& programFolder) {
  if (programFolder.empty()) {
    return {fs::path()};
  }
  return {fs::path(), programFolder, programFolder / TALLOWMERE_DATA_FROM_PROGRAM};
}

std::string_view titleCardHelp() {
  return TITLE_CARD_HELP;
}

}  // namespace tallowmere
