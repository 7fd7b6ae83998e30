// The durable replace on POSIX, where a save killed half-way can leave its
// temporary file behind: the next save clears it, and nothing else, not even
// the temporary file of another game saving in the same folder at that moment.
#include "files/durable_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3"));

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
  EXPECT_TRUE(replaceFileDurably("sub/savefile.txt", "3"));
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

class TwoGamesInOneFolder : public testing::InScratchFolder {};

// The file another game is writing is no leftover: this game's save leaves
// it, and the other game's save then goes through too.
TEST_F(TwoGamesInOneFolder, ASaveHalfWayIsLeftToFinish) {
  writeFile("savefile.txt", "1");
  SaveInAnotherProcess other("savefile.txt", "2");
  const std::string otherTemporary = other.temporaryName();
  ASSERT_FALSE(otherTemporary.empty());

  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3"));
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

  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3"));
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
  EXPECT_EQ(readFile("savefile.txt"), "3");
}

}  // namespace
}  // namespace tallowmere
