// Running the game as a separate process for the measurements: in its own
// folder, in a pseudo-terminal or on files, and reading what the kernel
// knows about it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::bench {

// A fresh temporary folder holding the title card and, if given, a save file;
// removed with everything in it when it goes.
class GameFolder {
 public:
  explicit GameFolder(std::optional<std::string_view> saveFile = std::nullopt);
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  ~GameFolder();

  const std::string& path() const { return path_; }
  // A path for a file of the measurement's own inside the folder.
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// Ends the measurements with a message: something around them failed, not
// the game's speed.
[[noreturn]] void fail(std::string_view what);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view content);

// A program running in a pseudo-terminal; the master side is ours.
struct PtyProcess {
  pid_t pid = -1;
  int master = -1;
};

// Forks a child whose standard streams are a new pseudo-terminal of 80 by 24;
// like fork, returns a pid of 0 in the child.
PtyProcess forkInPty();
// Starts `program` in `folder`, on a new pseudo-terminal.
PtyProcess startInPty(const std::string& program, const std::string& folder);
// Reads what the program printed until `limit` has passed, appending to
// `seen` when it is given.
void drainFor(int master, std::chrono::milliseconds limit, std::string* seen = nullptr);
// Reads until `seen` ends with `text` and nothing more arrives for a moment.
// False when it did not within `limit`.
bool drainUntilQuietAfter(int master, std::string_view text, std::chrono::milliseconds limit,
                          std::string* seen);
void typeInto(int master, std::string_view keys);
// Waits for the process to end and returns its resource use.
rusage waitFor(pid_t pid, int* status = nullptr);

// Runs `arguments` in `folder` with standard input from `inputFile` and
// standard output and error to /dev/null, and returns its resource use.
rusage runOnFiles(const std::vector<std::string>& arguments, const std::string& folder,
                  const std::string& inputFile, int* status = nullptr);

// CPU time the process has used so far, in nanoseconds.
long long cpuNanos(pid_t pid);
// How often the process has gone to sleep of its own accord so far.
long voluntarySwitches(pid_t pid);

}  // namespace tallowmere::bench
