// Where a POSIX program finds itself, and the folders it looks for the title
// card in.
#include "platform/posix/program_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using Folders = std::vector<std::filesystem::path>;

TEST(TitleCardFolders, WorkingFolderThenBesideTheProgramThenTheInstalledData) {
  EXPECT_EQ(titleCardFolders("/opt/games"),
            (Folders{std::filesystem::path(), "/opt/games",
                     std::filesystem::path("/opt/games") / DATA_FROM_PROGRAM}));
}

TEST(TitleCardFolders, AnUnknownProgramFolderLeavesTheWorkingFolderAlone) {
  EXPECT_EQ(titleCardFolders({}), Folders{std::filesystem::path()});
}

TEST(TitleCardFolders, TheHelpNamesTheInstalledFolderAsThisBuildLaysItOut) {
  EXPECT_NE(std::string(titleCardHelp()).find("(" DATA_FROM_PROGRAM " from the program's folder)"),
            std::string::npos);
}

// A system that says nothing of the running program (no /proc, say) leaves
// the program's name as it was started: a path, or a name the shell found in
// PATH. A scratch folder holds a program in bin/, a link to it, and a folder.
class ProgramFromItsName : public testing::InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    std::filesystem::create_directories("bin");
    std::filesystem::create_directories("links");
    std::filesystem::create_directories("notes/game");
    testing::writeFile("bin/game", "#!/bin/sh\n");
    std::filesystem::permissions("bin/game", std::filesystem::perms::owner_all);
    testing::writeFile("bin/text", "not a program");
    std::filesystem::create_symlink("../bin/game", "links/game");
    if (const char* path = std::getenv("PATH")) {
      savedPath_ = path;
    }
  }

  void TearDown() override {
    if (savedPath_) {
      setenv("PATH", savedPath_->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    InScratchFolder::TearDown();
  }

  std::filesystem::path bin() const { return std::filesystem::canonical(folder()) / "bin"; }

 private:
  std::optional<std::string> savedPath_;
};

TEST_F(ProgramFromItsName, IsFoundByPathByLinkAndInPath) {
  struct Case {
    const char* name;
    std::string argv0;
    std::string path;  // PATH
    bool found;        // in bin/
  };
  const std::string scratch = folder().string();
  const Case cases[] = {
      {"absolutePath", scratch + "/bin/game", "/nowhere", true},
      {"relativePath", "./bin/game", "/nowhere", true},
      {"linkResolved", "links/game", "/nowhere", true},
      {"bareNameInPath", "game", "/nowhere:" + scratch + "/bin", true},
      {"emptyPathEntryIsTheWorkingFolder", "game", "/nowhere:", false},
      {"bareNameNotInPath", "game", "/nowhere:" + scratch + "/notes", false},
      {"notAProgramInPath", "text", scratch + "/bin", false},
      {"aFolderIsNoProgram", "notes/game", "/nowhere", false},
      {"noName", "", scratch + "/bin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(programFolderFromName(c.argv0.c_str()), c.found ? bin() : std::filesystem::path());
  }
  EXPECT_EQ(programFolderFromName(nullptr), std::filesystem::path());
  // The working folder, when PATH names it by an empty entry, holds no game.
  std::filesystem::current_path("bin");
  setenv("PATH", "/nowhere:", 1);
  EXPECT_EQ(programFolderFromName("game"), bin());
}

#ifdef __linux__
// Where the system says what the running program is, its word comes first:
// a name that leads nowhere still finds this test's own folder.
TEST(ProgramFolder, TakesTheSystemsWordBeforeTheName) {
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(programFolder("no-such-program"), self.parent_path());
}
#endif

}  // namespace
}  // namespace tallowmere
