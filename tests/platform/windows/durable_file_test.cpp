// The durable replace on Windows: a save replaces the old file whole, and a
// save that cannot be made keeps the old file and leaves nothing behind.
#include "files/durable_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "support/scratch_folder.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::readFile;
using testing::writeFile;

// Closes a handle at the end of the scope.
struct OpenFile {
  HANDLE handle;
  ~OpenFile() {
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    }
  }
};

// Another program has the file open and shares it with no one, as an editor
// or a virus scanner may: it can be neither read, written, replaced nor
// deleted until it is closed.
HANDLE holdWithoutSharing(const char* name) {
  return CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The system's message for `error`, as this system words it (Windows and
// Wine differ), without the full stop and line end it closes with.
std::string systemWords(DWORD error) {
  std::array<char, 512> message{};
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     message.data(), static_cast<DWORD>(message.size()), nullptr);
  while (length > 0 && std::string_view(".\r\n ").find(message[length - 1]) != std::string::npos) {
    --length;
  }
  return std::string(message.data(), length);
}

struct ReplaceCase {
  const char* name;
  std::optional<std::string> before;  // none: there is no savefile.txt
  bool held;                          // held open without sharing during the save
  bool replaced;
  std::string after;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
  *out << c.name;
}

class DurableFile : public testing::InScratchFolder,
                    public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(DurableFile, ReplacesTheWholeFileOrNothing) {
  const ReplaceCase& c = GetParam();
  if (c.before) {
    writeFile("savefile.txt", *c.before);
  }
  {
    const OpenFile holder{c.held ? holdWithoutSharing("savefile.txt") : INVALID_HANDLE_VALUE};
    ASSERT_TRUE(!c.held || holder.handle != INVALID_HANDLE_VALUE);
    const Replaced replaced = replaceFileDurably("savefile.txt", "3");
    EXPECT_EQ(replaced.done, c.replaced);
    // A file another program holds is a sharing violation to Windows, and
    // refused access to Wine: the system's words either way.
    EXPECT_TRUE(c.replaced ? replaced.failure.empty()
                           : replaced.failure == systemWords(ERROR_SHARING_VIOLATION) ||
                                 replaced.failure == systemWords(ERROR_ACCESS_DENIED))
        << replaced.failure;
  }
  EXPECT_EQ(readFile("savefile.txt"), c.after);
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
}

INSTANTIATE_TEST_SUITE_P(Saves, DurableFile,
                         ::testing::Values(ReplaceCase{"newFile", std::nullopt, false, true, "3"},
                                           ReplaceCase{"longerFile", "12345\nand more\n", false,
                                                       true, "3"},
                                           ReplaceCase{"fileHeldOpen", "2", true, false, "2"}),
                         [](const auto& row) { return std::string(row.param.name); });

class FailedSave : public testing::InScratchFolder {};

// What the player is told is the system's own message, without its full
// stop and line end.
TEST_F(FailedSave, AFolderInTheWayStaysAndNothingIsLeft) {
  std::filesystem::create_directory("savefile.txt");
  writeFile("savefile.txt/inside", "kept");
  const Replaced replaced = replaceFileDurably("savefile.txt", "1");
  EXPECT_FALSE(replaced.done);
  EXPECT_EQ(replaced.failure, systemWords(ERROR_ACCESS_DENIED));
  EXPECT_EQ(readFile("savefile.txt/inside"), "kept");
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
}

// A save killed before its move leaves its temporary file behind: the next
// save clears it, and nothing that is not one.
class LeftoverOfAKilledSave : public testing::InScratchFolder {};

TEST_F(LeftoverOfAKilledSave, IsRemovedByTheNextSaveAndNothingElseIs) {
  writeFile("savefile.txt", "1");
  writeFile("savefile.txt.412.0.tmp", "2");
  writeFile("savefile.txt.7.13.tmp", "");
  const std::set<std::string> kept = {"savefile.txt.backup", "savefile.txt.412.tmp",
                                      "savefile.txt.4a.0.tmp", "other.txt.412.0.tmp",
                                      "savefile.txt.412.0.tmp.old"};
  for (const std::string& name : kept) {
    writeFile(name, "kept");
  }
  std::filesystem::create_directory("savefile.txt.9.9.tmp");
  std::filesystem::create_directory("sub");
  writeFile("sub\\savefile.txt.412.0.tmp", "kept");

  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);

  std::set<std::string> expected = kept;
  expected.insert({"savefile.txt", "savefile.txt.9.9.tmp", "sub"});
  EXPECT_EQ(folderContents(), expected);
  EXPECT_EQ(readFile("savefile.txt"), "3");
  EXPECT_EQ(readFile("sub\\savefile.txt.412.0.tmp"), "kept");
}

// Another game saving in the same folder has its temporary file open, shared
// with no one, until it closes it just before the move: this save leaves it,
// and once it is closed (its game killed there) the next save clears it.
TEST_F(LeftoverOfAKilledSave, TheFileOfAGameStillWritingStays) {
  writeFile("savefile.txt.412.0.tmp", "2");
  {
    const OpenFile otherGame{holdWithoutSharing("savefile.txt.412.0.tmp")};
    ASSERT_NE(otherGame.handle, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);
    EXPECT_EQ(folderContents(), (std::set<std::string>{"savefile.txt", "savefile.txt.412.0.tmp"}));
  }
  EXPECT_TRUE(replaceFileDurably("savefile.txt", "4").done);
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
  EXPECT_EQ(readFile("savefile.txt"), "4");
}

TEST_F(FailedSave, AMissingFolderIsAFailure) {
  const Replaced replaced = replaceFileDurably("missing\\savefile.txt", "1");
  EXPECT_FALSE(replaced.done);
  EXPECT_EQ(replaced.failure, systemWords(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(folderContents().empty());
}

}  // namespace
}  // namespace tallowmere
