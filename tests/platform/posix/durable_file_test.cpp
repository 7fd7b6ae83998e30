// The durable replace on POSIX, where a save killed half-way can leave its
// temporary file behind: the next save clears it, and nothing else.
#include "files/durable_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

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

}  // namespace
}  // namespace tallowmere
