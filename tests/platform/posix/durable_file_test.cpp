// The durable replace on POSIX, where a save killed half-way can leave its
// temporary file behind: the next save clears it, and nothing else, not even
// the temporary file of another game saving in the same folder at that
// moment; and a save that cannot be made says why.
#include "files/durable_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

#include "platform/posix/durable_file.h"

#include "support/scratch_folder.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::readFile;
using testing::writeFile;

class LeftoverOfAKilledSave : public testing::InScratchFolder {};

TEST_F(LeftoverOfAKilledSave, IsRemovedByTheNextSaveAndNothingElseIs) {
  writeFile("savefile.txt", "1");
  writeFile("savefile.txt.saving-a1B2c3", "2");  // killed after its write
  writeFile("savefile.txt.saving-Zz9990", "");   // killed before it
  // Files not of the game's temporary name, or not of this file's.
  const std::set<std::string> keptFiles = {
      "savefile.txt.backup",       "savefile.txt.saving-abc", "savefile.txt.saving-abcdefg",
      "savefile.txt.saving-a.b-c", "other.txt.saving-a1B2c3", "elsewhere.txt"};
  for (const std::string& name : keptFiles) {
    writeFile(name, "kept");
  }
  // Of the temporary name, but not files; and one in another folder.
  std::filesystem::create_directory("savefile.txt.saving-FOLDER");
  std::filesystem::create_symlink("elsewhere.txt", "savefile.txt.saving-LINKED");
  std::filesystem::create_directory("sub");
  writeFile("sub/savefile.txt.saving-a1B2c3", "kept");

  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);

  std::set<std::string> expected = keptFiles;
  expected.insert(
      {"savefile.txt", "savefile.txt.saving-FOLDER", "savefile.txt.saving-LINKED", "sub"});
  EXPECT_EQ(folderContents(), expected);
  EXPECT_EQ(readFile("savefile.txt"), "3");
  EXPECT_EQ(readFile("elsewhere.txt"), "kept");
  EXPECT_EQ(readFile("sub/savefile.txt.saving-a1B2c3"), "kept");
}

// A save into another folder clears the leftovers there, not here.
TEST_F(LeftoverOfAKilledSave, IsLookedForInTheSavesOwnFolder) {
  std::filesystem::create_directory("sub");
  writeFile("sub/savefile.txt.saving-a1B2c3", "2");
  writeFile("savefile.txt.saving-a1B2c3", "2");
  EXPECT_TRUE(replaceFileDurably("sub/savefile.txt", "3").done);
  EXPECT_EQ(folderContents(), (std::set<std::string>{"savefile.txt.saving-a1B2c3", "sub"}));
  EXPECT_EQ(readFile("sub/savefile.txt"), "3");
  EXPECT_FALSE(std::filesystem::exists("sub/savefile.txt.saving-a1B2c3"));
}

// Another game, in a process of its own, that has begun a save and is held
// half-way, between creating its temporary file and renaming it, until told to
// go on; or killed there.
class SaveInAnotherProcess {
 public:
  SaveInAnotherProcess(const char* path, std::string_view content) {
    int toGame[2];
    int fromGame[2];
    if (pipe(toGame) != 0 || pipe(fromGame) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(toGame[1]);
      close(fromGame[0]);
      std::string tempName;
      const int fd = createTemporaryFile(path, &tempName);
      tempName += '\n';
      if (fd < 0 || write(fromGame[1], tempName.data(), tempName.size()) < 0) {
        _exit(3);
      }
      char go = 0;
      if (read(toGame[0], &go, 1) != 1) {
        _exit(2);
      }
      _exit(finishTemporaryFile(fd, tempName.substr(0, tempName.size() - 1), path, content) ==
                    Finished::SAVED
                ? 0
                : 1);
    }
    close(toGame[0]);
    close(fromGame[1]);
    toGame_ = toGame[1];
    fromGame_ = fromGame[0];
  }

  ~SaveInAnotherProcess() {
    if (pid_ > 0) {
      kill();
    }
    close(toGame_);
    close(fromGame_);
  }

  SaveInAnotherProcess(const SaveInAnotherProcess&) = delete;
  SaveInAnotherProcess& operator=(const SaveInAnotherProcess&) = delete;

  // The name of its temporary file, once it has made it.
  std::string temporaryName() const {
    std::string name;
    char c = 0;
    while (read(fromGame_, &c, 1) == 1 && c != '\n') {
      name += c;
    }
    return name;
  }

  // Lets it finish its save; its exit status: 0 when the save went through.
  int finish() {
    const char go = 'g';
    EXPECT_EQ(write(toGame_, &go, 1), 1);
    return wait();
  }

  void kill() {
    ::kill(pid_, SIGKILL);
    wait();
  }

 private:
  int wait() {
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
};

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

// The file another game is writing is no leftover: this game's save leaves
// it, and the other game's save then goes through too.
TEST_F(TwoGamesInOneFolder, ASaveHalfWayIsLeftToFinish) {
  writeFile("savefile.txt", "1");
  SaveInAnotherProcess other("savefile.txt", "2");
  const std::string otherTemporary = other.temporaryName();
  ASSERT_FALSE(otherTemporary.empty());

  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);
  EXPECT_TRUE(std::filesystem::exists(otherTemporary));
  EXPECT_EQ(readFile("savefile.txt"), "3");

  EXPECT_EQ(other.finish(), 0);
  EXPECT_EQ(readFile("savefile.txt"), "2");
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
}

// Once the game that was writing it is killed, its file is a leftover like
// any other.
TEST_F(TwoGamesInOneFolder, TheFileOfAKilledGameIsClearedByTheNextSave) {
  SaveInAnotherProcess other("savefile.txt", "2");
  const std::string otherTemporary = other.temporaryName();
  ASSERT_TRUE(std::filesystem::exists(otherTemporary));
  other.kill();

  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
  EXPECT_EQ(readFile("savefile.txt"), "3");
}

}  // namespace
}  // namespace tallowmere
