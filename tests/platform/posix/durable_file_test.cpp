// The durable replace on POSIX, where a save killed half-way can leave its
// temporary file behind: the next save uses it and leaves nothing else; two
// games saving in one folder at once each leave a whole checkpoint; and a
// save that cannot be made says why.
#include "files/durable_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "support/scratch_folder.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::readFile;
using testing::writeFile;

class LeftoverOfAKilledSave : public testing::InScratchFolder {};

// Killed after its write, or before it: the next save takes the file over,
// and files of other names are left alone.
TEST_F(LeftoverOfAKilledSave, IsUsedByTheNextSaveAndNothingElseIs) {
  const std::set<std::string> keptFiles = {"savefile.txt.backup", "other.txt.saving",
                                           "savefile.txt.saving-a1B2c3"};
  for (const std::string& name : keptFiles) {
    writeFile(name, "kept");
  }
  for (const char* leftover : {"2", ""}) {
    writeFile("savefile.txt", "1");
    writeFile("savefile.txt.saving", leftover);
    EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);
    std::set<std::string> expected = keptFiles;
    expected.insert("savefile.txt");
    EXPECT_EQ(folderContents(), expected);
    EXPECT_EQ(readFile("savefile.txt"), "3");
  }
}

// A save into another folder puts its temporary file there, not here.
TEST_F(LeftoverOfAKilledSave, IsLookedForInTheSavesOwnFolder) {
  std::filesystem::create_directory("sub");
  writeFile("sub/savefile.txt.saving", "2");
  writeFile("savefile.txt.saving", "2");
  EXPECT_TRUE(replaceFileDurably("sub/savefile.txt", "3").done);
  EXPECT_EQ(folderContents(), (std::set<std::string>{"savefile.txt.saving", "sub"}));
  EXPECT_EQ(readFile("sub/savefile.txt"), "3");
  EXPECT_FALSE(std::filesystem::exists("sub/savefile.txt.saving"));
}

// What stands in the way of a save, as a player meets it.
enum class Obstacle {
  FOLDER_WHERE_THE_FILE_GOES,
  NO_FOLDER,
  FOLDER_NOT_WRITABLE,  // to a player other than root
  READ_ONLY_FILE_SYSTEM,
  FULL_FILE_SYSTEM,
};

// A file system of its own for the save, in a mount namespace of the child's
// own, so nothing of it is seen outside; false where the system refuses one
// (not root, or not Linux).
bool mountScratchFileSystem(const char* folder, unsigned long flags) {
#ifdef __linux__
  return mkdir(folder, 0755) == 0 && unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", folder, "tmpfs", flags, "size=4k") == 0;
#else
  static_cast<void>(folder);
  static_cast<void>(flags);
  return false;
#endif
}

// Sets up `obstacle` and returns where the save goes, or nothing when it
// cannot be set up here. Runs in a child: it may drop its rights.
std::optional<std::string> setUp(Obstacle obstacle) {
  switch (obstacle) {
    case Obstacle::FOLDER_WHERE_THE_FILE_GOES:
      std::filesystem::create_directory("savefile.txt");
      return "savefile.txt";
    case Obstacle::NO_FOLDER:
      return "missing/savefile.txt";
    case Obstacle::FOLDER_NOT_WRITABLE: {
      constexpr uid_t NOBODY = 65534;
      if (mkdir("locked", 0555) != 0 ||
          (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0))) {
        return std::nullopt;
      }
      return "locked/savefile.txt";
    }
    case Obstacle::READ_ONLY_FILE_SYSTEM:
      if (!mountScratchFileSystem("mounted", MS_RDONLY)) {
        return std::nullopt;
      }
      return "mounted/savefile.txt";
    case Obstacle::FULL_FILE_SYSTEM: {
      if (!mountScratchFileSystem("mounted", 0)) {
        return std::nullopt;
      }
      // Every block taken: a new file can still be named, but holds nothing.
      const int filler = open("mounted/filler", O_WRONLY | O_CREAT, 0644);
      const std::array<char, 512> bytes{};
      while (filler >= 0 && write(filler, bytes.data(), bytes.size()) > 0) {
      }
      return "mounted/savefile.txt";
    }
  }
  return std::nullopt;
}

// What a save in a child process past `obstacle` is told: the failure, or
// "saved"; nothing when the obstacle cannot be set up on this machine.
std::optional<std::string> saveInAChild(Obstacle obstacle) {
  constexpr int NOT_HERE = 77;
  int fromChild[2];
  if (pipe(fromChild) != 0) {
    ADD_FAILURE() << "no pipe";
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fromChild[0]);
    const std::optional<std::string> path = setUp(obstacle);
    if (!path) {
      _exit(NOT_HERE);
    }
    const Replaced replaced = replaceFileDurably(path->c_str(), "3");
    const std::string told = replaced.done ? "saved" : replaced.failure;
    _exit(write(fromChild[1], told.data(), told.size()) == static_cast<ssize_t>(told.size()) ? 0
                                                                                             : 1);
  }
  close(fromChild[1]);
  std::string told;
  std::array<char, 256> chunk{};
  ssize_t got = 0;
  while ((got = read(fromChild[0], chunk.data(), chunk.size())) > 0) {
    told.append(chunk.data(), static_cast<std::size_t>(got));
  }
  close(fromChild[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == NOT_HERE) {
    return std::nullopt;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return told;
}

struct FailureCase {
  const char* name;
  Obstacle obstacle;
  const char* told;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class FailedSave : public testing::InScratchFolder,
                   public ::testing::WithParamInterface<FailureCase> {};

// A save that cannot be made says why, in the system's own words: what the
// player is told.
TEST_P(FailedSave, SaysWhyInTheSystemsWords) {
  const FailureCase& c = GetParam();
  const std::optional<std::string> told = saveInAChild(c.obstacle);
  if (!told) {
    GTEST_SKIP() << "this machine does not let a test set this up";
  }
  EXPECT_EQ(*told, c.told);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, FailedSave,
    ::testing::Values(
        FailureCase{"folderWhereTheFileGoes", Obstacle::FOLDER_WHERE_THE_FILE_GOES,
                    "Is a directory"},
        FailureCase{"noFolder", Obstacle::NO_FOLDER, "No such file or directory"},
        FailureCase{"folderNotWritable", Obstacle::FOLDER_NOT_WRITABLE, "Permission denied"},
        FailureCase{"readOnlyFileSystem", Obstacle::READ_ONLY_FILE_SYSTEM, "Read-only file system"},
        FailureCase{"fullFileSystem", Obstacle::FULL_FILE_SYSTEM, "No space left on device"}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

class TwoGamesInOneFolder : public testing::InScratchFolder {};

// Two games in processes of their own save over and over in one folder at
// the same time, while the file is read all along: every save goes through,
// every read finds a whole checkpoint, and the last save stays.
TEST_F(TwoGamesInOneFolder, EachLeavesAWholeCheckpointAndTheLastOneWins) {
  constexpr int SAVES = 200;
  writeFile("savefile.txt", "1");
  std::array<pid_t, 2> games{};
  for (std::size_t game = 0; game < games.size(); ++game) {
    games[game] = fork();
    if (games[game] == 0) {
      const std::string mine = std::to_string(game + 2);
      for (int save = 0; save < SAVES; ++save) {
        if (!replaceFileDurably("savefile.txt", mine).done) {
          _exit(1);
        }
      }
      _exit(0);
    }
    ASSERT_GT(games[game], 0);
  }
  std::set<std::string> seen;
  int running = 2;
  while (running > 0) {
    seen.insert(readFile("savefile.txt"));
    int status = 0;
    const pid_t ended = waitpid(-1, &status, WNOHANG);
    if (ended > 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
      --running;
    }
  }
  seen.erase("1");
  EXPECT_TRUE(seen.empty() || seen == std::set<std::string>{"2"} ||
              seen == std::set<std::string>{"3"} || seen == (std::set<std::string>{"2", "3"}))
      << ::testing::PrintToString(seen);
  // The last save of the two stays, and then the next one.
  const std::string last = readFile("savefile.txt");
  EXPECT_TRUE(last == "2" || last == "3") << last;
  EXPECT_TRUE(replaceFileDurably("savefile.txt", "0").done);
  EXPECT_EQ(readFile("savefile.txt"), "0");
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
}

}  // namespace
}  // namespace tallowmere
